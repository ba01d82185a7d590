#pragma once

#include "synthetic_library.h"

#include <QString>

#include <vector>

// Fills a thumbnail cache folder for a synthetic library: one small JPEG per item, in the
// item's proportions, under the name the app looks it up by. False, with the reason, when a
// file cannot be written.
bool writeSyntheticThumbnails(const QString &folder,
                              const std::vector<SyntheticThumbnail> &thumbnails, QString *error);
