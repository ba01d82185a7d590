/*
 * Builds the category order in three passes over the given counts: pinned keys first, the rest
 * sorted by count, then hidden keys removed. The library overload only fetches the counts and
 * hands them on.
 */
#include "ui/ordered_categories.h"

#include "data/library.h"
#include "data/prefs.h"

#include <QSet>

#include <algorithm>

QStringList orderedCategories(const Library &library, const Prefs &prefs, bool includeHidden)
{
    return orderedCategories(library.categoryCounts(), prefs, includeHidden);
}

QStringList orderedCategories(const std::vector<std::pair<QString, int>> &counts,
                              const Prefs &prefs, bool includeHidden)
{
    QHash<QString, int> countOf;
    countOf.reserve(qsizetype(counts.size()));
    for (const auto &[key, n] : counts)
        countOf.insert(key, n);

    QStringList result;
    QSet<QString> taken;
    // A pin without an entry in the counts is skipped, and a key pinned twice is listed once, at
    // its first place.
    for (const QString &key : prefs.pinnedCategories()) {
        if (countOf.contains(key) && !taken.contains(key)) {
            taken.insert(key);
            result.append(key);
        }
    }

    std::vector<std::pair<QString, int>> rest;
    for (const auto &entry : counts)
        if (!taken.contains(entry.first))
            rest.push_back(entry);
    // Must be a stable sort to keep ties in order: a 2, b 5, c 2 becomes b, a, c.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &entry : rest)
        result.append(entry.first);

    // Filtering last means that hiding wins over pinning.
    if (!includeHidden) {
        const QStringList hidden = prefs.hiddenCategories();
        if (!hidden.isEmpty()) {
            const QSet<QString> hiddenSet(hidden.begin(), hidden.end());
            result.removeIf([&](const QString &key) { return hiddenSet.contains(key); });
        }
    }
    return result;
}
