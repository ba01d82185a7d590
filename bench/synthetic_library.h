#pragma once

#include <QByteArray>

// A realistic library file: Russian and English titles, authors, descriptions of
// 0–3 KB, tags, notes, ten folders with rules, links of every service.
QByteArray syntheticLibrary(int items, unsigned seed = 7);
