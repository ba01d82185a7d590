#include "app/cli/cli_links.h"
