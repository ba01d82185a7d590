#include "ui/folders/folders_overview.h"

#include "core/category.h"
#include "core/fmt.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/prefs.h"
#include "ui/folders/collection_ref.h"
#include "ui/nav.h"
#include "ui/ordered_categories.h"

#include <QHash>

namespace {
constexpr int previewSize = 3;
constexpr qreal groupGap = 10;

void collect(QVariantList &preview, const Video &v)
{
    if (preview.size() < previewSize)
        preview.append(FoldersOverview::previewOf(v));
}
} // namespace

FoldersOverview::FoldersOverview(Library &library, Prefs &prefs, QObject *parent)
    : QObject(parent), _library(library), _prefs(prefs)
{
    // Bursts of changes (the sorter at work) are taken once, on the next turn.
    _rebuild.setSingleShot(true);
    _rebuild.setInterval(0);
    connect(&_rebuild, &QTimer::timeout, this, &FoldersOverview::rebuild);
    connect(&library, &Library::libraryChanged, this, &FoldersOverview::schedule);
    connect(&prefs, &Prefs::prefsChanged, this, &FoldersOverview::schedule);
}

int FoldersOverview::columns(qreal windowWidth)
{
    if (windowWidth < 560)
        return 2;
    if (windowWidth < 1100)
        return 3;
    return 4;
}

QVariantMap FoldersOverview::previewOf(const Video &v)
{
    return {{QStringLiteral("videoId"), v.id},
            {QStringLiteral("thumbnailUrl"), v.thumbnailUrl.value_or(QString())},
            {QStringLiteral("url"), v.url},
            {QStringLiteral("aspectRatio"), v.aspectRatio},
            {QStringLiteral("metadataState"), MetadataStates::name(v.metadataState)},
            {QStringLiteral("category"), v.categoryKey()},
            {QStringLiteral("source"), Sources::name(v.source)}};
}

FoldersOverview::Content FoldersOverview::build(const Library &library, const Prefs &prefs,
                                                const QDateTime &now)
{
    constexpr SmartFilter smarts[] = {SmartFilter::favorites, SmartFilter::unwatched,
                                      SmartFilter::recent};
    // In local time every comparison converts through the time zone database.
    const QDateTime nowUtc = now.toUTC();
    int smartCount[3] = {};
    QVariantList smartPreview[3];

    const auto &folders = library.folders();
    QHash<QString, int> folderIndex;
    folderIndex.reserve(qsizetype(folders.size()));
    for (size_t i = 0; i < folders.size(); ++i)
        folderIndex.insert(folders[i]->id, int(i));
    std::vector<int> folderCount(folders.size());
    std::vector<QVariantList> folderPreview(folders.size());
    int inAnyFolder = 0;

    // One slot per category key (the empty one too) in the order of its first item, as the
    // library counts them.
    std::vector<std::pair<QString, int>> perKey;
    QHash<QString, size_t> categoryIndex;
    std::vector<QVariantList> categoryPreview;
    // Whether an item is music depends only on its category key, so it is asked once per key.
    std::vector<bool> categoryIsMusic;
    int musicCount = 0;
    QVariantList musicPreview;

    for (const auto &ptr : library.videos()) {
        const Video &v = *ptr;
        for (int i = 0; i < 3; ++i) {
            if (SmartFilters::matches(smarts[i], v, nowUtc)) {
                ++smartCount[i];
                collect(smartPreview[i], v);
            }
        }
        bool inFolder = false;
        for (const QString &id : v.folderIds) {
            const auto it = folderIndex.constFind(id);
            if (it == folderIndex.cend())
                continue;
            inFolder = true;
            ++folderCount[size_t(*it)];
            collect(folderPreview[size_t(*it)], v);
        }
        if (inFolder)
            ++inAnyFolder;
        const QString key = v.categoryKey();
        auto it = categoryIndex.find(key);
        if (it == categoryIndex.end()) {
            it = categoryIndex.insert(key, perKey.size());
            perKey.emplace_back(key, 0);
            categoryPreview.emplace_back();
            categoryIsMusic.push_back(v.isMusic());
        }
        if (categoryIsMusic[*it]) {
            ++musicCount;
            collect(musicPreview, v);
        }
        ++perKey[*it].second;
        collect(categoryPreview[*it], v);
    }
    std::vector<std::pair<QString, int>> counts;
    counts.reserve(perKey.size());
    for (const auto &slot : perKey) {
        if (!slot.first.isEmpty())
            counts.push_back(slot);
    }

    Content out;
    out.subtitle =
        Fmt::folders(qint64(folders.size())) + QStringLiteral(" · ") + Fmt::videos(inAnyFolder);
    out.hasFolders = !folders.empty();
    for (int i = 0; i < 3; ++i) {
        out.rows.push_back({.ref = CollectionRef::ofSmart(smarts[i]).token(),
                            .icon = SmartFilters::icon(smarts[i]),
                            .title = SmartFilters::title(smarts[i]),
                            .subtitle = Fmt::videos(smartCount[i]),
                            .count = smartCount[i],
                            .preview = smartPreview[i]});
    }
    out.rows.push_back({.ref = CollectionRef::music().token(),
                        .icon = QStringLiteral("music.note"),
                        .title = L10n::tr(QStringLiteral("Музыка")),
                        .subtitle = Fmt::links(musicCount),
                        .count = musicCount,
                        .gapAbove = groupGap,
                        .preview = musicPreview});
    for (size_t i = 0; i < folders.size(); ++i) {
        const Folder &f = *folders[i];
        out.rows.push_back({.ref = CollectionRef::ofFolder(f.id).token(),
                            .icon = f.symbol,
                            .title = f.name,
                            .subtitle = Fmt::videos(folderCount[i]),
                            .count = folderCount[i],
                            .folderId = f.id,
                            .gapAbove = i == 0 ? groupGap : 0,
                            .preview = folderPreview[i]});
    }
    for (const QString &key : orderedCategories(counts, prefs, true)) {
        const size_t at = categoryIndex.value(key);
        const std::optional<CategoryInfo> info = CategoryInfo::of(key);
        if (!info) {
            // An empty cell keeps the grid's order.
            out.tiles.push_back({.count = perKey[at].second});
            continue;
        }
        out.tiles.push_back({.ref = CollectionRef::ofCategory(key).token(),
                             .icon = info->icon,
                             .title = info->title,
                             .subtitle = Fmt::items(perKey[at].second),
                             .count = perKey[at].second,
                             .preview = categoryPreview[at]});
    }
    return out;
}

void FoldersOverview::setActive(bool active)
{
    if (_active == active)
        return;
    _active = active;
    Q_EMIT activeChanged();
    if (_active && _stale)
        rebuild();
}

void FoldersOverview::schedule()
{
    _stale = true;
    if (_active)
        _rebuild.start();
}

void FoldersOverview::flush()
{
    if (_rebuild.isActive() || (_active && _stale))
        rebuild();
}

void FoldersOverview::rebuild()
{
    _rebuild.stop();
    _stale = false;
    Content content = build(_library, _prefs, QDateTime::currentDateTimeUtc());
    _subtitle = content.subtitle;
    _hasFolders = content.hasFolders;
    _rows.setRows(std::move(content.rows));
    _tiles.setRows(std::move(content.tiles));
    Q_EMIT changed();
}
