/*
 * Keeps an ordered list of rows, each an id with a pointer to its Video, and serves it to Qt views
 * by role. New lists come in through setItems, which works out removes, moves and inserts, or
 * through resetItems and resetRows, which swap everything at once. The library's signals drop or
 * refresh rows, and the navigation's signal refreshes only the selection and active marks. A hash
 * from id to row speeds up lookups; resets leave it stale and rowIndex rebuilds it on demand, so
 * code that changes the rows must either call reindex or mark it invalid.
 */
#include "ui/library/video_list_model.h"

#include "core/fmt.h"
#include "core/source.h"
#include "data/library.h"
#include "ui/cards/card_rules.h"
#include "ui/nav.h"

#include <algorithm>

// Both the library and the navigation may be null: the list then simply gets no updates from that
// side.
VideoListModel::VideoListModel(Library *library, Nav *nav, QObject *parent)
    : QAbstractListModel(parent), _library(library), _nav(nav)
{
    if (library) {
        // Removed items are dropped at once: their records are already gone.
        connect(library, &Library::itemsRemoved, this, &VideoListModel::dropRemoved);
        connect(library, &Library::itemsUpdated, this, &VideoListModel::updateRows);
        // A library reset empties this list; whoever fills it has to supply the items again.
        connect(library, &Library::itemsReset, this, [this] { resetItems({}); });
    }
    // Takes a first copy of the navigation state, because navChanged compares against it to find
    // the rows whose marks differ.
    if (nav) {
        _selecting = nav->selecting();
        _active = nav->pane();
        const QStringList sel = nav->selected();
        _selected = QSet<QString>(sel.begin(), sel.end());
        connect(nav, &Nav::navChanged, this, &VideoListModel::navChanged);
    }
}

int VideoListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : int(_rows.size());
}

QHash<int, QByteArray> VideoListModel::roleNames() const
{
    return {
        {IdRole, "videoId"},
        {UrlRole, "url"},
        {SourceRole, "source"},
        {SourceNameRole, "sourceName"},
        {TitleRole, "title"},
        {DisplayTitleRole, "displayTitle"},
        {AuthorRole, "author"},
        {HasNoteRole, "hasNote"},
        {AiSummaryRole, "aiSummary"},
        {DurationTextRole, "durationText"},
        {AspectRatioRole, "aspectRatio"},
        {GridAspectRole, "gridAspect"},
        {ThumbnailUrlRole, "thumbnailUrl"},
        {CreatedAtRole, "createdAt"},
        {ShortDateRole, "shortDate"},
        {IsFavoriteRole, "isFavorite"},
        {IsWatchedRole, "isWatched"},
        {MetadataStateRole, "metadataState"},
        {CategoryRole, "category"},
        {IsMusicRole, "isMusic"},
        {SelectedRole, "selected"},
        {SelectingRole, "selecting"},
        {ActiveRole, "active"},
        {FaceRole, "face"},
    };
}

QVariant VideoListModel::data(const QModelIndex &index, int role) const
{
    // An index that is out of range, belongs to another model or has a parent yields an empty
    // QVariant instead of reading past the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows[index.row()];
    // The pointer is followed without a check, so a row must not outlive its Video or hold null
    // while a view can still ask for it.
    const Video &v = *row.video;
    switch (role) {
    case Qt::DisplayRole:
    case DisplayTitleRole:
        return v.displayTitle();
    case IdRole:
        return row.id;
    case UrlRole:
        return v.url;
    case SourceRole:
        return Sources::name(v.source);
    case SourceNameRole:
        return Sources::displayName(v.source);
    case TitleRole:
        return v.title;
    case AuthorRole:
        return v.author;
    case HasNoteRole:
        return !v.note.isEmpty();
    case AiSummaryRole:
        return v.aiSummary;
    case DurationTextRole:
        // A duration that cannot be formatted gives an empty string, so the role has the same type
        // for every row.
        return Fmt::duration(v.duration).value_or(QString());
    case AspectRatioRole:
        return v.aspectRatio;
    case GridAspectRole:
        return v.gridAspect();
    case ThumbnailUrlRole:
        return v.thumbnailUrl.value_or(QString());
    case CreatedAtRole:
        return v.createdAt;
    case ShortDateRole:
        return Fmt::shortDate(v.createdAt);
    case IsFavoriteRole:
        return v.isFavorite;
    case IsWatchedRole:
        return v.isWatched;
    case MetadataStateRole:
        return MetadataStates::name(v.metadataState);
    case CategoryRole:
        return v.categoryKey();
    case IsMusicRole:
        return v.isMusic();
    case SelectedRole:
        // Answered from the copied state, not from the navigation, so a row reads the same until
        // navChanged has stored the new state and signalled it.
        return _selected.contains(row.id);
    case SelectingRole:
        return _selecting;
    case ActiveRole:
        // An empty id means no open pane, and the first test keeps it from matching a row whose
        // own id is empty.
        return !_active.isEmpty() && _active == row.id;
    // Bundles the texts that the single roles also give, so a card can fetch them in one read.
    case FaceRole: {
        const QString shortDate = Fmt::shortDate(v.createdAt);
        return QVariant::fromValue(CardRules::face(v.displayTitle(), v.isWatched, v.author,
                                                   shortDate, Sources::displayName(v.source),
                                                   Fmt::duration(v.duration).value_or(QString())));
    }
    default:
        return {};
    }
}

Video *VideoListModel::at(int row) const
{
    // Rows outside 0 to count() - 1 give null; idAt gives an empty string for them.
    return row >= 0 && row < count() ? _rows[row].video : nullptr;
}

QString VideoListModel::idAt(int row) const
{
    return row >= 0 && row < count() ? _rows[row].id : QString();
}

int VideoListModel::indexOf(const QString &id) const
{
    // Gives -1 for an id that is not in the list. The first call after a reset pays for building
    // the whole hash.
    return rowIndex().value(id, -1);
}

QStringList VideoListModel::ids() const
{
    QStringList out;
    out.reserve(count());
    for (const Row &r : _rows)
        out.append(r.id);
    return out;
}

QList<Video *> VideoListModel::items() const
{
    QList<Video *> out;
    out.reserve(count());
    for (const Row &r : _rows)
        out.append(r.video);
    return out;
}

// Returns one flag per input position. For {2, 0, 1, 3} the 0 replaces the 2 as the best run of
// length one, then 1 and 3 extend it; walking back from 3 marks {0, 1, 1, 1}, so only the first
// row would have to move.
std::vector<char> VideoListModel::longestIncreasing(const std::vector<int> &values)
{
    // Patience sorting: O(n log n), with links back to rebuild one longest run.
    std::vector<int> tails; // index of the smallest last value of a run of each length
    std::vector<int> previous(values.size(), -1);
    for (int i = 0; i < int(values.size()); ++i) {
        // The tails hold positions, not values, so the comparison looks each one up. Using
        // lower_bound makes an equal value replace a tail rather than lengthen the run, which
        // keeps the run strictly increasing.
        const auto it = std::lower_bound(tails.begin(), tails.end(), values[size_t(i)],
                                         [&values](int t, int v) { return values[size_t(t)] < v; });
        // Links to the tail of the run one shorter, which is the element this value extends.
        if (it != tails.begin())
            previous[size_t(i)] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<char> in(values.size(), 0);
    // Starts at the end of the longest run and follows the links until -1. Empty input starts at
    // -1 and marks nothing.
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
        in[size_t(i)] = 1;
    return in;
}

// Renumbers rows from the given one to the end. A partial call relies on the entries before it
// being right and does not drop ids that have left, so it suits inserts; after removals or moves
// call it with 0, which clears the hash first. A stale hash is always rebuilt in full.
void VideoListModel::reindex(int from)
{
    if (from == 0 || !_rowOfValid) {
        _rowOf.clear();
        from = 0;
    }
    _rowOf.reserve(count());
    for (int i = from; i < count(); ++i)
        _rowOf.insert(_rows[i].id, i);
    _rowOfValid = true;
}

// Const readers such as indexOf come through here, hence the cast: the rebuild changes only the
// cached hash, not what the model contains.
const QHash<QString, int> &VideoListModel::rowIndex() const
{
    // After a reset the index is built on first use: a new sort of a large library is laid
    // out without waiting for it.
    if (!_rowOfValid)
        const_cast<VideoListModel *>(this)->reindex();
    return _rowOf;
}

// Costs the views their per-row state but needs no diff. The pointers must be non-null, since each
// id is read here and stored beside its pointer; later lookups and removals then work on the id
// alone.
void VideoListModel::resetItems(const QList<Video *> &items)
{
    const int before = count();
    beginResetModel();
    _rows.clear();
    _rows.reserve(items.size());
    for (Video *v : items)
        _rows.push_back({v->id, v});
    // Invalidated before endResetModel, because a listener may call indexOf while handling that
    // signal and must not get rows of the old list.
    _rowOf.clear();
    _rowOfValid = false;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

// Swapping makes the change itself cheap however long the lists are; the old rows leave through
// the return value, so their release is up to the caller.
VideoListModel::Rows VideoListModel::resetRows(Rows rows)
{
    const int before = count();
    beginResetModel();
    std::swap(_rows, rows);
    _rowOf.clear();
    _rowOfValid = false;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
    return rows;
}

// Works in three steps: remove what is not wanted, reorder what stays, insert what is new. After
// each begin/end pair the rows match what the views were told. Ids are expected to be unique,
// since both the target positions and the row hash are keyed by them.
void VideoListModel::setItems(const QList<Video *> &items)
{
    // The same list again (an item changed, not the list) needs no diff.
    if (items.size() == _rows.size() &&
        std::equal(items.begin(), items.end(), _rows.cbegin(),
                   [](const Video *v, const Row &r) { return v == r.video && v->id == r.id; }))
        return;
    // Brings the hash up to date if a reset left it stale, as the removals below take ids out of
    // it directly.
    rowIndex();
    const int before = count();
    // Maps each id to its position in the new list: it decides both who stays and where they go.
    QHash<QString, int> wanted;
    wanted.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        wanted.insert(items[i]->id, i);

    // 1. Rows that leave, in runs from the back so the indices ahead stay valid.
    for (int end = count(); end > 0;) {
        if (wanted.contains(_rows[end - 1].id)) {
            --end;
            continue;
        }
        // Grows the run towards the front. With rows a b c d e and only a and d wanted, e goes
        // first as rows 4 to 4, then b and c together as rows 1 to 2.
        int first = end - 1;
        while (first > 0 && !wanted.contains(_rows[first - 1].id))
            --first;
        beginRemoveRows({}, first, end - 1);
        for (int i = first; i < end; ++i)
            _rowOf.remove(_rows[i].id);
        _rows.erase(_rows.begin() + first, _rows.begin() + end);
        endRemoveRows();
        end = first;
    }
    // Rows behind a removed run have shifted, so the numbers are rebuilt before later steps and
    // listeners use them.
    reindex();

    // 2. The staying rows in their new order. The longest run already in order stays put;
    // the few others (a renamed item under the title sort) are moved, one scan each. Many
    // rows out of place make a new order altogether: a new layout.
    std::vector<int> order; // new positions of the staying rows, in current row order
    order.reserve(_rows.size());
    for (const Row &r : _rows)
        order.push_back(wanted.value(r.id));
    const std::vector<char> inOrder = longestIncreasing(order);
    std::vector<int> misplaced; // new positions of the rows that must move
    for (size_t i = 0; i < order.size(); ++i) {
        if (!inOrder[i])
            misplaced.push_back(order[i]);
    }
    if (misplaced.size() > 16) {
        // The count after the removals, which is what resetItems will compare the new count with.
        const int removed = count();
        resetItems(items); // tells of a change of count from here on
        // Covers the one case resetItems stays silent about: going from 50 rows to 45 by removal
        // and then resetting to 45 looks like no change to it, though the count did drop. If the
        // reset ends at 48 it signals by itself.
        if (before != removed && count() == removed)
            Q_EMIT countChanged();
        return;
    }
    std::sort(misplaced.begin(), misplaced.end());
    // Rows that are where they belong: in the run, or moved already.
    QSet<int> settled;
    for (size_t i = 0; i < order.size(); ++i) {
        if (inOrder[i])
            settled.insert(order[i]);
    }
    // Places one row per turn among the settled ones, which are in correct relative order at every
    // point; once all are settled, the whole list is.
    for (const int target : misplaced) {
        int from = -1;
        // Stays at the end of the list when no settled row belongs after this one.
        int to = count();
        for (int i = 0; i < count(); ++i) {
            // Unsettled rows are ignored as landmarks, because their present place says nothing
            // about the final order.
            const int at = wanted.value(_rows[i].id);
            if (at == target)
                from = i;
            else if (to == count() && at > target && settled.contains(at))
                to = i;
        }
        // Before the first settled row that comes after it; moving down, that place shifts.
        if (from != to && from + 1 != to) {
            // Qt wants the destination in numbering from before the move and refuses one equal to
            // the row or just after it, which is why those cases are skipped above. With targets
            // {2, 0, 1, 3}, the first row moves from 0 to 3, before the last row.
            beginMoveRows({}, from, from, {}, to);
            // Copied out first, since the erase would destroy the element.
            const Row moved = _rows[from];
            _rows.erase(_rows.begin() + from);
            // After the erase, everything behind the old place is one lower: moving from 0 to 3
            // inserts at 2.
            _rows.insert(_rows.begin() + (to > from ? to - 1 : to), moved);
            endMoveRows();
        }
        settled.insert(target);
    }
    if (!misplaced.empty())
        reindex();

    // 3. New rows, in runs, at their places.
    for (int i = 0; i < items.size();) {
        // The row is already in place, but the same id may now come with another Video object, so
        // the pointer is refreshed.
        if (i < count() && _rows[i].id == items[i]->id) {
            _rows[i].video = items[i];
            ++i;
            continue;
        }
        // Collects neighbouring new items up to the next one that already has a row, so they are
        // announced as one insert.
        int end = i;
        while (end < items.size() && !_rowOf.contains(items[end]->id))
            ++end;
        if (end == i) { // cannot happen with unique ids; keep going rather than loop
            ++i;
            continue;
        }
        beginInsertRows({}, i, end - 1);
        for (int k = i; k < end; ++k)
            _rows.insert(_rows.begin() + k, Row{items[k]->id, items[k]});
        // Done before endInsertRows so that listeners can look up the new rows, and so that the
        // scan for the next run sees the shifted numbers. Rows ahead of the insert keep theirs.
        reindex(i);
        endInsertRows();
        i = end;
    }
    if (before != count())
        Q_EMIT countChanged();
}

// Works on stored ids only and must not follow the Video pointers of the leaving rows. As in
// setItems, runs are taken from the back so that the row numbers still to be visited stay valid.
void VideoListModel::dropRemoved(const QStringList &ids)
{
    QSet<QString> gone;
    for (const QString &id : ids) {
        // The library may report ids that this list never showed; if none is shown here, nothing
        // is signalled.
        if (rowIndex().contains(id))
            gone.insert(id);
    }
    if (gone.isEmpty())
        return;
    for (int end = count(); end > 0;) {
        if (!gone.contains(_rows[end - 1].id)) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && gone.contains(_rows[first - 1].id))
            --first;
        beginRemoveRows({}, first, end - 1);
        _rows.erase(_rows.begin() + first, _rows.begin() + end);
        endRemoveRows();
        end = first;
    }
    reindex();
    // Needs no comparison: at least one known row has gone by now.
    Q_EMIT countChanged();
}

// An empty id list means that any row may have changed, so all are announced. Ids without a row
// here are skipped.
void VideoListModel::updateRows(const QStringList &ids)
{
    if (_rows.empty())
        return;
    if (ids.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(count() - 1));
        return;
    }
    std::vector<int> rows;
    rows.reserve(size_t(std::min(ids.size(), _rows.size())));
    for (const QString &id : ids) {
        const int row = rowIndex().value(id, -1);
        if (row >= 0)
            rows.push_back(row);
    }
    if (rows.empty())
        return;
    // Sorting brings neighbours together and the duplicates go, since a repeated row would break a
    // run in two.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Each signal costs every view and proxy a pass of its own: runs of neighbouring rows go
    // together, and rows scattered in many runs go as one span, whose unchanged rows read
    // the same again.
    std::vector<std::pair<int, int>> runs;
    // Rows 3, 4, 5 and 9 become the runs 3 to 5 and 9 to 9.
    for (const int row : rows) {
        if (!runs.empty() && runs.back().second + 1 == row)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    if (runs.size() > maxChangedRuns)
        runs = {{rows.front(), rows.back()}};
    for (const auto &[first, last] : runs)
        Q_EMIT dataChanged(index(first), index(last));
}

// Runs on the navigation's one signal for every kind of change, so it works out what matters here;
// a change of tab or filter alone signals no row.
void VideoListModel::navChanged()
{
    const QStringList sel = _nav->selected();
    const QSet<QString> selected(sel.begin(), sel.end());
    const bool selecting = _nav->selecting();
    const QString active = _nav->pane();
    // Entering or leaving selection mode changes a role of every row, so the whole list is
    // announced and no per-row difference is needed.
    if (selecting != _selecting) {
        _selecting = selecting;
        _selected = selected;
        _active = active;
        if (!_rows.empty())
            Q_EMIT dataChanged(index(0), index(count() - 1),
                               {SelectedRole, SelectingRole, ActiveRole});
        return;
    }
    // Only the rows whose marks change.
    QSet<QString> touched;
    // The two loops together find the ids that are in just one of the old and new selections.
    for (const QString &id : selected) {
        if (!_selected.contains(id))
            touched.insert(id);
    }
    for (const QString &id : std::as_const(_selected)) {
        if (!selected.contains(id))
            touched.insert(id);
    }
    // Both the row that loses the mark and the one that gains it need a redraw. An empty id, for a
    // closed pane, normally finds no row and drops out below.
    if (active != _active) {
        touched.insert(active);
        touched.insert(_active);
    }
    // Stored before any signal goes out, because views answer dataChanged by calling data(), which
    // reads these fields.
    _selected = selected;
    _active = active;
    for (const QString &id : std::as_const(touched)) {
        const int row = rowIndex().value(id, -1);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole, ActiveRole});
    }
}
