#pragma once

#include <QString>

// The computer's name as the system reports it, or "Mivora" when it reports none.
QString defaultDeviceName();
