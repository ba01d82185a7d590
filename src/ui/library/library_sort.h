#pragma once

#include "data/prefs.h"

#include <QList>

class Video;

// A new list in the chosen order; the input is left as it is. Equal items keep their order.
QList<Video *> sortVideos(const QList<Video *> &list, LibrarySort sort);
