/*
 * Counts the library's items into the figures a QML sheet binds to. When the component is
 * complete, StatsModel looks up the services and passes their library to load, which stores the
 * result of LibraryStats::of and then signals the change. The getters read that stored copy, so
 * later library changes show only after another load. Bars are counted first and ranked
 * afterwards, because ranking also fills in their ratios.
 */
#include "ui/settings/stats_model.h"

#include "core/category.h"
#include "data/library.h"
#include "data/video.h"
#include "ui/services.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {
// Largest first; equal counts keep the order in which they were first met.
void rank(std::vector<LibraryStats::Bar> &bars)
{
    std::stable_sort(bars.begin(), bars.end(),
                     [](const auto &a, const auto &b) { return a.count > b.count; });
    // Sorting has put the largest count in front. Counts 8, 4 and 2 give ratios 1, 0.5 and 0.25.
    const int largest = bars.empty() ? 0 : bars.front().count;
    for (auto &bar : bars)
        bar.ratio = largest > 0 ? double(bar.count) / largest : 0;
}

QVariantList toList(const std::vector<LibraryStats::Bar> &bars)
{
    QVariantList out;
    for (const auto &bar : bars)
        out.append(QVariantMap{{QStringLiteral("label"), bar.label},
                               {QStringLiteral("icon"), bar.icon},
                               {QStringLiteral("count"), bar.count},
                               {QStringLiteral("ratio"), bar.ratio}});
    return out;
}
} // namespace

LibraryStats LibraryStats::of(const Library &library, const QDateTime &now)
{
    LibraryStats s;
    s.total = library.count();
    int watched = 0;
    QHash<QString, size_t> sourceIndex;
    const QDateTime weekAgo = now.addDays(-7);
    for (const auto &v : library.videos()) {
        // The bound itself is excluded: with now at noon on the 15th, an item from noon on the 8th
        // is not counted, one from a second later is.
        if (v->createdAt > weekAgo)
            ++s.week;
        if (v->isWatched)
            ++watched;
        const QString name = Sources::displayName(v->source);
        const auto it = sourceIndex.constFind(name);
        if (it == sourceIndex.constEnd()) {
            // The hash holds a position in s.sources rather than a pointer, since push_back may
            // move the bars. Sources with the same display name share one bar.
            sourceIndex.insert(name, s.sources.size());
            s.sources.push_back({name, {}, 1, 0});
        } else {
            ++s.sources[*it].count;
        }
    }
    // 3 watched of 7 is 42.86, shown as 43%; an empty library gives 0% instead of dividing by
    // zero.
    s.watched = QString::number(s.total > 0 ? qRound(100.0 * watched / s.total) : 0) + u'%';
    rank(s.sources);

    for (const auto &[key, count] : library.categoryCounts()) {
        const std::optional<CategoryInfo> info = CategoryInfo::of(key);
        const std::optional<ItemCategory> builtIn = ItemCategories::fromName(key);
        // A key without category info is shown as it is, and one that is not built in gets no
        // icon.
        s.categories.push_back({info ? info->title : key,
                                builtIn ? ItemCategories::icon(*builtIn) : QString(), count, 0});
    }
    rank(s.categories);
    // Cutting after ranking drops the smallest bars and leaves the ratios right, as the largest
    // bar stays.
    if (s.categories.size() > size_t(maxCategories))
        s.categories.resize(maxCategories);
    return s;
}

StatsModel::StatsModel(QObject *parent) : QObject(parent) {}

void StatsModel::componentComplete()
{
    if (Services *services = Services::of(this))
        load(*services->library());
}

void StatsModel::load(const Library &library)
{
    _stats = LibraryStats::of(library);
    Q_EMIT changed();
}

QVariantList StatsModel::sources() const
{
    return toList(_stats.sources);
}

QVariantList StatsModel::categories() const
{
    return toList(_stats.categories);
}
