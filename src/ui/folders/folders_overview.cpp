#include "ui/folders/folders_overview.h"

#include "core/category.h"
#include "core/fmt.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/prefs.h"
#include "data/turn_budget.h"
#include "ui/folders/collection_ref.h"
#include "ui/nav.h"
#include "ui/ordered_categories.h"

#include <QDeadlineTimer>
#include <QHash>

#include <utility>

namespace {
constexpr int previewSize = 3;
constexpr qreal groupGap = 10;
// How long one slice of a walk may run.
constexpr int sliceMs = 4;
// While the page is hidden, how long changes may settle before a walk.
constexpr int hiddenDelayMs = 300;

void collect(QVariantList &preview, const Video &v)
{
    if (preview.size() < previewSize)
        preview.append(FoldersOverview::previewOf(v));
}
} // namespace

FoldersOverview::FoldersOverview(Library &library, Prefs &prefs, QObject *parent)
    : QObject(parent), _library(library), _prefs(prefs)
{
    _start.setSingleShot(true);
    // The first slice waits in the turns' queue like the others, so that it does not add
    // to a turn that other jobs have spent.
    connect(&_start, &QTimer::timeout, this,
            [this] { TurnBudget::here().later(this, [this] { walkSlice(); }); });
    connect(&library, &Library::libraryChanged, this, [this] { schedule(true); });
    // The screens may outlive the library as the program ends: no walk of what is gone.
    connect(&library, &QObject::destroyed, this, [this] {
        _libraryGone = true;
        _start.stop();
        TurnBudget::here().cancel(this);
        _walk.reset();
        _last.reset();
    });
    connect(&prefs, &Prefs::prefsChanged, this, &FoldersOverview::prefsChanged);
    // Ready before the tab is first opened.
    schedule(false);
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

// One walk of the library, taken a slice at a time. Folders are read when it starts; a
// change during the walk is taken by the walk after it.
struct FoldersOverview::Walk {
    static constexpr SmartFilter smarts[] = {SmartFilter::favorites, SmartFilter::unwatched,
                                             SmartFilter::recent};

    explicit Walk(const Library &library, const QDateTime &now)
        // In local time every comparison converts through the time zone database.
        : now(now.toUTC())
    {
        for (const auto &f : library.folders())
            folders.push_back({f->id, f->name, f->symbol});
        folderIndex.reserve(qsizetype(folders.size()));
        for (size_t i = 0; i < folders.size(); ++i)
            folderIndex.insert(folders[i].id, int(i));
        folderCount.resize(folders.size());
        folderPreview.resize(folders.size());
    }

    // Walks on until the end or until the deadline has passed; true at the end.
    bool step(const Library &library, const QDeadlineTimer &deadline)
    {
        return library.walkFrom(next, deadline, [this](const Video &v) { add(v); });
    }

    void add(const Video &v)
    {
        for (int i = 0; i < 3; ++i) {
            if (SmartFilters::matches(smarts[i], v, now)) {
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

    Content content(const Prefs &prefs) const
    {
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
            const FolderInfo &f = folders[i];
            out.rows.push_back({.ref = CollectionRef::ofFolder(f.id).token(),
                                .icon = f.symbol,
                                .title = f.name,
                                .subtitle = Fmt::videos(folderCount[i]),
                                .count = folderCount[i],
                                .folderId = f.id,
                                .gapAbove = i == 0 ? groupGap : 0,
                                .preview = folderPreview[i]});
        }
        // Category counts in the order of their first item, as the library counts them.
        std::vector<std::pair<QString, int>> counts;
        counts.reserve(perKey.size());
        for (const auto &key : perKey) {
            if (!key.first.isEmpty())
                counts.push_back(key);
        }
        for (const QString &key : orderedCategories(counts, prefs, true)) {
            const size_t at = categoryIndex.value(key);
            const int count = perKey[at].second;
            const std::optional<CategoryInfo> info = CategoryInfo::of(key);
            if (!info) {
                // An empty cell keeps the grid's order.
                out.tiles.push_back({.count = count});
                continue;
            }
            out.tiles.push_back({.ref = CollectionRef::ofCategory(key).token(),
                                 .icon = info->icon,
                                 .title = info->title,
                                 .subtitle = Fmt::items(count),
                                 .count = count,
                                 .preview = categoryPreview[at]});
        }
        return out;
    }

    struct FolderInfo {
        QString id;
        QString name;
        QString symbol;
    };
    const QDateTime now;
    size_t next = 0;
    int smartCount[3] = {};
    QVariantList smartPreview[3];
    std::vector<FolderInfo> folders;
    QHash<QString, int> folderIndex;
    std::vector<int> folderCount;
    std::vector<QVariantList> folderPreview;
    int inAnyFolder = 0;
    // One entry per category key (the empty one too), in the order of its first item.
    std::vector<std::pair<QString, int>> perKey;
    QHash<QString, size_t> categoryIndex;
    std::vector<QVariantList> categoryPreview;
    // Whether an item is music depends only on its category key, so it is asked once per key.
    std::vector<bool> categoryIsMusic;
    int musicCount = 0;
    QVariantList musicPreview;
};

FoldersOverview::Content FoldersOverview::build(const Library &library, const Prefs &prefs,
                                                const QDateTime &now)
{
    Walk walk(library, now);
    walk.step(library, QDeadlineTimer(QDeadlineTimer::Forever));
    return walk.content(prefs);
}

void FoldersOverview::setActive(bool active)
{
    if (_active == active)
        return;
    _active = active;
    Q_EMIT activeChanged();
    // The first showing cannot wait for slices; later ones show what the last walk found
    // while the next one runs.
    if (_active && !_built)
        flush();
    else
        schedule(false);
}

void FoldersOverview::schedule(bool changed)
{
    if (changed) {
        _stale = true;
        if (_walk)
            _again = true;
    }
    if (!_stale || _walk || _libraryGone)
        return;
    // While hidden, bursts of changes (the sorter at work) are let settle first; showing the
    // page ends the wait.
    if (_start.isActive() && (!_active || _start.interval() == 0))
        return;
    _start.start(_active ? 0 : hiddenDelayMs);
}

void FoldersOverview::flush()
{
    if ((_walk || _stale) && !_libraryGone) {
        TurnBudget::here().cancel(this);
        _again = false;
        if (!_walk || _stale)
            _walk = std::make_unique<Walk>(_library, QDateTime::currentDateTimeUtc());
        _stale = false;
        _walk->step(_library, QDeadlineTimer(QDeadlineTimer::Forever));
        finishWalk();
    }
}

void FoldersOverview::walkSlice()
{
    if (!_walk) {
        if (!_stale)
            return;
        _stale = false;
        _walk = std::make_unique<Walk>(_library, QDateTime::currentDateTimeUtc());
    }
    TurnBudget &budget = TurnBudget::here();
    if (!_walk->step(_library, budget.slice(sliceMs))) {
        budget.later(this, [this] { walkSlice(); });
        return;
    }
    finishWalk();
}

void FoldersOverview::finishWalk()
{
    show(_walk->content(_prefs));
    _last = std::move(_walk);
    _built = true;
    if (std::exchange(_again, false))
        _stale = true;
    schedule(false);
}

// The preferences only order and name what a walk counted: the last walk's counts are shown
// again in the new order, without walking the library (a recent search is a preference too).
void FoldersOverview::prefsChanged()
{
    if (_walk || _stale)
        return; // the walk to come reads the preferences as they are then
    if (_last)
        show(_last->content(_prefs));
    else
        schedule(true);
}

void FoldersOverview::show(Content content)
{
    _subtitle = content.subtitle;
    _hasFolders = content.hasFolders;
    _rows.setRows(std::move(content.rows));
    _tiles.setRows(std::move(content.tiles));
    Q_EMIT changed();
}

FoldersOverview::~FoldersOverview() = default;
