#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class Library;
class Prefs;

// The categories that have items, as the chip bar and the sidebar list them: the pinned ones
// in pinned order, then the rest by count, highest first (equal counts keep the order of
// the counts); hidden ones are left out unless includeHidden.
QStringList orderedCategories(const Library &library, const Prefs &prefs,
                              bool includeHidden = false);
// The same from counts already taken (Library::categoryCounts), so a caller that needs the
// counts too walks the items once.
QStringList orderedCategories(const std::vector<std::pair<QString, int>> &counts,
                              const Prefs &prefs, bool includeHidden = false);
