/*
 * Turns the library's counts and the navigation state into one flat list of sidebar rows. A
 * library change goes through recount() and tallySlice(), which may take several turns of the
 * event loop, while a prefs or navigation change goes straight to rebuild() and reuses the last
 * finished counts. rebuild() compares the rows from build() with _rows by key and signals just the
 * differences. activate() reads the same keys back to steer the navigation, so build() and
 * activate() must agree on them.
 */
#include "ui/sidebar_model.h"

#include "core/category.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/prefs.h"
#include "data/turn_budget.h"
#include "ui/nav.h"
#include "ui/ordered_categories.h"
#include "ui/services.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QQmlEngine>

namespace {
const QString sound = QStringLiteral("sound");
// build() puts these prefixes before an id and activate() strips them again. The colon keeps
// "folder:" apart from the plain key "folders".
const QString categoryPrefix = QStringLiteral("category:");
const QString folderPrefix = QStringLiteral("folder:");

} // namespace

SidebarModel::SidebarModel(QObject *parent) : QAbstractListModel(parent) {}

SidebarModel::SidebarModel(Library &library, Prefs &prefs, Nav &nav, QObject *parent)
    : SidebarModel(parent)
{
    attach(library, prefs, nav);
}

// Defined here because the header only declares Tally, and destroying the unique_ptr needs the
// complete type.
SidebarModel::~SidebarModel() = default;

// One count of the library, taken a slice at a time. Folders are read when it starts; a
// change during the count is taken by a count after it.
struct SidebarModel::Tally {
    explicit Tally(const Library &library)
    {
        // The size is read before the insert, so the first folder gets slot 0, the next slot 1;
        // folderCount is then sized to match.
        for (const auto &f : library.folders())
            folderIndex.insert(f->id, int(folderIndex.size()));
        folderCount.resize(size_t(folderIndex.size()));
    }

    // Counts on until the end or until the deadline has passed; true at the end.
    bool step(const Library &library, const QDeadlineTimer &deadline)
    {
        return library.walkFrom(next, deadline, [this](const Video &v) { add(v); });
    }

    // Counts one item under its category and under each known folder. For the category keys a, b,
    // a the result is (a, 2), (b, 1), with categoryIndex holding a at 0 and b at 1. An item
    // without a category still counts for its folders, and folder ids unknown at the start of the
    // count are passed over.
    void add(const Video &v)
    {
        const QString key = v.categoryKey();
        if (!key.isEmpty()) {
            const auto it = categoryIndex.constFind(key);
            if (it == categoryIndex.cend()) {
                // Inserted before the vector grows, so the size is the index the new pair is about
                // to get.
                categoryIndex.insert(key, categories.size());
                categories.emplace_back(key, 1);
            } else {
                ++categories[*it].second;
            }
        }
        const QStringList &ids = v.folderIds;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const auto it = folderIndex.constFind(ids[i]);
            // An id listed twice still counts the item once.
            if (it != folderIndex.cend() && ids.indexOf(ids[i]) == i)
                ++folderCount[size_t(*it)];
        }
    }

    // Folders with no items are left out; build() reads a missing id as 0.
    QHash<QString, int> folderCounts() const
    {
        QHash<QString, int> out;
        out.reserve(folderIndex.size());
        for (auto it = folderIndex.cbegin(); it != folderIndex.cend(); ++it)
            if (const int n = folderCount[size_t(it.value())])
                out.insert(it.key(), n);
        return out;
    }

    // Where the next slice goes on, kept between calls of step().
    size_t next = 0;
    QHash<QString, int> folderIndex;
    std::vector<int> folderCount;
    QHash<QString, size_t> categoryIndex;
    std::vector<std::pair<QString, int>> categories; // in the order the library first names them
};

void SidebarModel::componentComplete()
{
    // Already attached by the other constructor; attaching again would connect every signal twice.
    if (_library)
        return;
    Services *services = Services::of(this);
    if (!services) {
        qWarning() << "Mivora: the sidebar has no services";
        return;
    }
    // attach() fills _rows without row signals, so the reset tells views that may already be bound
    // to read everything anew.
    beginResetModel();
    attach(*services->library(), *services->prefs(), *services->nav());
    endResetModel();
}

void SidebarModel::attach(Library &library, Prefs &prefs, Nav &nav)
{
    _library = &library;
    _prefs = &prefs;
    _nav = &nav;
    // Prefs also notify on a language switch, which changes the titles.
    // Counting walks every item, so it runs only when the library changes; a tab switch or
    // a new filter only moves the highlight.
    connect(&library, &Library::libraryChanged, this, [this] {
        // The rows that need no count (the library's total, a renamed or new folder) follow
        // at once; the counts follow when the count ends, at once in a small library.
        recount();
        // A tally still present means the count is unfinished, so the rows are rebuilt with the
        // old counts for now. When it finished at once, tallySlice() has already rebuilt them.
        if (_tally)
            rebuild();
    });
    connect(&prefs, &Prefs::prefsChanged, this, &SidebarModel::rebuild);
    connect(&nav, &Nav::navChanged, this, &SidebarModel::rebuild);
    _tally = std::make_unique<Tally>(library);
    // The first count has no deadline and ends within this call, so the model has its counts and
    // rows from the start.
    _tally->step(library, QDeadlineTimer(QDeadlineTimer::Forever));
    _categoryCounts = std::move(_tally->categories);
    _folderCounts = _tally->folderCounts();
    _tally.reset();
    _rows = build();
}

void SidebarModel::recount()
{
    // A running count is not restarted. However many changes arrive meanwhile, the flag leads to
    // one further count after it.
    if (_tally) {
        _tallyAgain = true;
        return;
    }
    _tally = std::make_unique<Tally>(*_library);
    // A change heard inside a queued job (the end of a rule run) is not counted in that
    // job's turn.
    TurnBudget &budget = TurnBudget::here();
    if (budget.serving())
        budget.later(this, [this] { tallySlice(); });
    else
        tallySlice();
}

void SidebarModel::tallySlice()
{
    // A queued slice can run after the library is destroyed, when the QPointer reads null.
    if (!_tally || !_library)
        return;
    TurnBudget &budget = TurnBudget::here();
    // The stored counts stay untouched until the walk ends, so a rebuild between two slices never
    // shows half-counted numbers.
    if (!_tally->step(*_library, budget.slice(_tallySliceMs))) {
        budget.later(this, [this] { tallySlice(); });
        return;
    }
    _categoryCounts = std::move(_tally->categories);
    _folderCounts = _tally->folderCounts();
    // Must come before recount(), which takes an existing tally for a running count and would only
    // set the flag again.
    _tally.reset();
    // The flag is cleared before the new count starts, so a change during that count can set it
    // once more.
    if (std::exchange(_tallyAgain, false)) {
        recount(); // rebuilds when it ends
        return;
    }
    rebuild();
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    const Row &row = _rows[size_t(index.row())];
    switch (role) {
    case KindRole:
        return int(row.kind);
    case TitleRole:
    case Qt::DisplayRole:
        return row.title;
    case IconRole:
        return row.icon;
    case CountRole:
        return row.count;
    case HighlightedRole:
        return row.highlighted;
    case KeyRole:
        return row.key;
    }
    return {};
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return {{KindRole, "kind"},
            {TitleRole, "title"},
            {IconRole, "icon"},
            {CountRole, "count"},
            {HighlightedRole, "highlighted"},
            {KeyRole, "key"}};
}

// Makes the whole list from the current state without touching _rows or sending signals, which
// lets rebuild() compare old and new. Keys depend on neither titles nor counts, so a renamed
// folder or a language switch keeps its row.
std::vector<SidebarModel::Row> SidebarModel::build() const
{
    std::vector<Row> rows;
    if (!_library || !_prefs || !_nav)
        return rows;
    const Library &library = *_library;
    const Nav &nav = *_nav;
    const bool onLibrary = nav.tab() == AppTab::Library;

    auto entry = [&](const QString &title, const QString &icon, int count, bool highlighted,
                     const QString &key) {
        rows.push_back({RowKind::Entry, title, icon, count, highlighted, key});
    };
    auto section = [&](const QString &title, const QString &key) {
        rows.push_back({RowKind::Section, title, {}, -1, false, key});
    };

    entry(L10n::tr(QStringLiteral("Библиотека")), QStringLiteral("tray.fill"), library.count(),
          onLibrary && nav.category().isEmpty() && nav.folderId().isEmpty(),
          QStringLiteral("library"));
    entry(L10n::tr(QStringLiteral("Папки")), QStringLiteral("folder.fill"), -1,
          nav.tab() == AppTab::Folders, QStringLiteral("folders"));
    entry(L10n::tr(QStringLiteral("Поиск")), QStringLiteral("magnifyingglass"), -1,
          nav.tab() == AppTab::Search, QStringLiteral("search"));

    QHash<QString, int> countOf;
    for (const auto &[key, n] : _categoryCounts)
        countOf.insert(key, n);
    const int soundCount = countOf.value(sound);

    // The music entry is always there; only its count waits for music items.
    section(L10n::tr(QStringLiteral("Медиатека")), QStringLiteral("section:media"));
    // A count of 0 becomes -1, which shows no number; 12 stays 12.
    entry(L10n::tr(QStringLiteral("Музыка")), QStringLiteral("music.note"),
          soundCount > 0 ? soundCount : -1, onLibrary && nav.category() == sound,
          QStringLiteral("music"));
    entry(L10n::tr(QStringLiteral("Избранное")), QStringLiteral("heart"), -1,
          onLibrary && nav.smart() == SmartFilter::favorites, QStringLiteral("favorites"));

    // The heading is added with the first category that passes the checks below, so it never
    // stands over an empty group. The sound category is skipped because the music entry covers it.
    bool categoriesLabelled = false;
    for (const QString &key : orderedCategories(_categoryCounts, *_prefs)) {
        if (key == sound)
            continue;
        const std::optional<CategoryInfo> info = CategoryInfo::of(key);
        if (!info)
            continue;
        if (!categoriesLabelled) {
            section(L10n::tr(QStringLiteral("Категории")), QStringLiteral("section:categories"));
            categoriesLabelled = true;
        }
        entry(info->title, info->icon, countOf.value(key), onLibrary && nav.category() == key,
              categoryPrefix + key);
    }

    const auto &folders = library.folders();
    if (!folders.empty()) {
        section(L10n::tr(QStringLiteral("Мои папки")), QStringLiteral("section:folders"));
        // A folder created since the last finished count has no entry in _folderCounts and shows 0
        // until the next count ends.
        for (const auto &folder : folders)
            entry(folder->name, folder->symbol, _folderCounts.value(folder->id),
                  onLibrary && nav.folderId() == folder->id, folderPrefix + folder->id);
    }
    return rows;
}

// For the old keys a, b, c, d and the new keys a, x, c, d, head is 1 and tail is 2: row 1 is
// removed, x is inserted at row 1, and the other three are only checked for changed values.
void SidebarModel::rebuild()
{
    std::vector<Row> next = build();
    const size_t oldN = _rows.size();
    const size_t newN = next.size();

    // Rows are matched by key: the common head and tail stay (and report what changed in
    // them), the differing middle is removed and inserted. Every common change (a highlight,
    // a count, one category or folder appearing) is one contiguous run.
    size_t head = 0;
    while (head < oldN && head < newN && _rows[head].key == next[head].key)
        ++head;
    size_t tail = 0;
    // The bounds leave out the rows already in the head, so no row is matched twice and the middle
    // never gets a negative length.
    while (tail < oldN - head && tail < newN - head &&
           _rows[oldN - 1 - tail].key == next[newN - 1 - tail].key)
        ++tail;

    // The old values are needed for the comparison at the end, after _rows has been shifted and
    // overwritten.
    std::vector<Row> before = _rows;
    if (oldN - tail > head) {
        // Qt takes the last row inclusively, hence the -1, and wants the data changed between the
        // begin and end calls.
        beginRemoveRows({}, int(head), int(oldN - tail - 1));
        _rows.erase(_rows.begin() + qsizetype(head), _rows.begin() + qsizetype(oldN - tail));
        endRemoveRows();
    }
    if (newN - tail > head) {
        beginInsertRows({}, int(head), int(newN - tail - 1));
        _rows.insert(_rows.begin() + qsizetype(head), next.begin() + qsizetype(head),
                     next.begin() + qsizetype(newN - tail));
        endInsertRows();
    }
    for (size_t i = 0; i < head; ++i) {
        // Stored before the signal, because a view may call data() while handling it.
        _rows[i] = next[i];
        emitChanged(int(i), before[i], next[i]);
    }
    for (size_t j = 0; j < tail; ++j) {
        // A tail row's index moves when the middle changes length: with 5 old rows, 6 new ones and
        // a tail of 2, old row 3 is now row 4.
        const size_t at = newN - tail + j;
        _rows[at] = next[at];
        emitChanged(int(at), before[oldN - tail + j], next[at]);
    }
}

// Names just the roles that differ and stays silent when none do. The key is not compared, since
// rebuild() pairs rows with equal keys.
void SidebarModel::emitChanged(int row, const Row &before, const Row &after)
{
    QList<int> roles;
    if (before.kind != after.kind)
        roles.append(KindRole);
    if (before.title != after.title)
        roles << TitleRole << Qt::DisplayRole;
    if (before.icon != after.icon)
        roles.append(IconRole);
    if (before.count != after.count)
        roles.append(CountRole);
    if (before.highlighted != after.highlighted)
        roles.append(HighlightedRole);
    if (!roles.isEmpty())
        Q_EMIT dataChanged(index(row), index(row), roles);
}

void SidebarModel::activate(int row)
{
    if (row < 0 || row >= int(_rows.size()) || !_nav)
        return;
    // A copy, because the navigation call can signal a change that runs rebuild() and replaces the
    // row. Section keys match no branch below, so a tap on a heading does nothing.
    const QString key = _rows[size_t(row)].key;
    Nav &nav = *_nav;
    if (key == u"library")
        nav.filter();
    else if (key == u"folders")
        nav.go(AppTab::Folders);
    else if (key == u"search")
        nav.go(AppTab::Search);
    else if (key == u"music")
        nav.filter(sound);
    else if (key == u"favorites")
        nav.filter(SmartFilter::favorites);
    else if (key.startsWith(categoryPrefix))
        nav.filter(key.mid(categoryPrefix.size()));
    else if (key.startsWith(folderPrefix))
        nav.filter(QString(), key.mid(folderPrefix.size()));
}
