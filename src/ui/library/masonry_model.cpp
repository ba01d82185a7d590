/*
 * Turns changes of a source list and of the viewport into a small set of exposed rows whose
 * delegates are reused. Source signals that touch the known prefix of aspect ratios, _aspects,
 * correct it first and then lay it out again; scrolling leaves placed cards alone. Both paths end
 * in refresh(), which extends the layout, diffs the window against it and announces the height.
 * _aspects and _layout must hold the same number of rows whenever refresh() runs, because
 * layoutTo() goes on reading the source from that count. listChanged() has to come before the
 * refresh it is meant to affect.
 */
#include "ui/library/masonry_model.h"

#include "data/video.h"
#include "ui/library/video_list_model.h"

#include <QSet>

#include <algorithm>
#include <utility>

MasonryModel::MasonryModel(QObject *parent) : QAbstractListModel(parent)
{
    // Both timers fire once per start. A list change starts _margins; updateWindow() starts _grow
    // again on each pass that still leaves rows out.
    _margins.setSingleShot(true);
    connect(&_margins, &QTimer::timeout, this, &MasonryModel::fillMargins);
    _grow.setSingleShot(true);
    _grow.setInterval(16);
    connect(&_grow, &QTimer::timeout, this, &MasonryModel::refresh);
}

void MasonryModel::setGrowthStep(int rows)
{
    // Everything below 1 is stored as -1, so setting 0 and then -5 announces one change at most.
    rows = rows < 1 ? -1 : rows;
    if (rows == _growthStep)
        return;
    _growthStep = rows;
    // Stopping the timer cancels the pending step, so the missing rows are taken here. _growthStep
    // is already -1 by now, which makes updateWindow() take them all.
    if (rows < 0 && _grow.isActive()) {
        _grow.stop();
        refresh();
    }
    Q_EMIT growthStepChanged();
}

void MasonryModel::setMarginDelay(int ms)
{
    if (ms == _marginDelay)
        return;
    _marginDelay = ms;
    if (ms < 0)
        fillMargins();
    Q_EMIT marginDelayChanged();
}

void MasonryModel::listChanged()
{
    if (_marginDelay < 0)
        return;
    _tight = true;
    // Starting a running timer restarts it: list changes that follow each other faster than the
    // delay fill the margins once, after the last of them, unless a scroll does so sooner.
    _margins.start(_marginDelay);
}

void MasonryModel::fillMargins()
{
    _margins.stop();
    if (!_tight)
        return;
    // Cleared before the refresh, because windowRows() reads the flag to decide which margin rows
    // to leave out.
    _tight = false;
    refresh();
}

int MasonryModel::gridColumns(qreal usableWidth)
{
    return ::gridColumns(usableWidth);
}

int MasonryModel::rowCount(const QModelIndex &parent) const
{
    // Parked rows count too, since their delegates stay alive. A valid parent has no rows, as this
    // is a flat list.
    return parent.isValid() ? 0 : int(_window.size());
}

QHash<int, QByteArray> MasonryModel::roleNames() const
{
    return _roleNames;
}

QVariant MasonryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &e = _window[size_t(index.row())];
    // Own roles are consecutive, so the offset picks the field: with _firstOwnRole at 300, role
    // 303 gives 3, the height. Source roles lie below _firstOwnRole, give a negative offset and go
    // on to the source.
    switch (role - _firstOwnRole) {
    case 0:
        return e.x;
    case 1:
        return e.y;
    case 2:
    case 4:
        return _layout.tileWidth();
    case 3:
        return e.height;
    case 5:
        return e.sourceRow;
    default:
        break;
    }
    // Parked rows, and rows that are leaving while updateWindow() runs, have a sourceRow of -1 and
    // answer source roles with an empty value.
    if (!_source || e.sourceRow < 0)
        return {};
    return _source->data(_source->index(e.sourceRow, 0), role);
}

void MasonryModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == _source)
        return;
    for (const auto &c : std::as_const(_connections))
        disconnect(c);
    _connections.clear();
    // One reset covers the whole exchange. The roles are read before layoutTo(), which needs them
    // in aspectAt(). The window is filled in full here, without regard to growthStep, and no
    // parked rows carry over.
    beginResetModel();
    _source = source;
    connectSource();
    readRoles();
    _aspects.clear();
    _layout.layout(_aspects);
    layoutTo(neededBottom());
    _window = windowRows();
    _live = _window.size();
    endResetModel();
    Q_EMIT sourceModelChanged();
    updateHeight();
}

void MasonryModel::connectSource()
{
    QAbstractItemModel *s = _source;
    if (!s)
        return;
    _connections = {
        // A new filter or order resets the source; the cards that stay near the viewport keep
        // their delegates (rows are known by id), so only the others are made again.
        connect(s, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { _sourceResetting = true; }),
        connect(s, &QAbstractItemModel::modelReset, this, &MasonryModel::sourceReset),
        connect(s, &QAbstractItemModel::rowsInserted, this, &MasonryModel::sourceRowsInserted),
        connect(s, &QAbstractItemModel::rowsRemoved, this, &MasonryModel::sourceRowsRemoved),
        connect(s, &QAbstractItemModel::rowsMoved, this, &MasonryModel::sourceRowsMoved),
        connect(s, &QAbstractItemModel::layoutChanged, this,
                [this] {
                    listChanged();
                    // The handler does not work out which row went where, so the known ratios are
                    // dropped and read again in the new order.
                    _aspects.clear();
                    relayout();
                }),
        connect(s, &QAbstractItemModel::dataChanged, this, &MasonryModel::sourceDataChanged),
        // The pointer is already cleared when the source goes away: drop what came from it.
        connect(s, &QObject::destroyed, this,
                [this] {
                    _sourceResetting = false;
                    beginResetModel();
                    _connections.clear();
                    // With the source gone this leaves just the own roles and sets _items to null,
                    // so nothing refers to the destroyed model any more.
                    readRoles();
                    _aspects.clear();
                    _layout.layout(_aspects);
                    _window.clear();
                    _live = 0;
                    endResetModel();
                    Q_EMIT sourceModelChanged();
                    updateHeight();
                }),
    };
}

void MasonryModel::readRoles()
{
    _idRole = _aspectRole = -1;
    _roleNames.clear();
    // Own roles start above Qt::UserRole even if the source has only built-in roles. If the
    // source's highest role is 260, x becomes 261 and sourceRow 266.
    int highest = Qt::UserRole;
    if (_source) {
        _roleNames = _source->roleNames();
        for (auto it = _roleNames.cbegin(); it != _roleNames.cend(); ++it) {
            highest = std::max(highest, it.key());
            if (it.value() == "videoId")
                _idRole = it.key();
            else if (it.value() == "gridAspect")
                _aspectRole = it.key();
        }
    }
    _firstOwnRole = highest + 1;
    _items = qobject_cast<VideoListModel *>(_source);
    _roleNames.insert(xRole(), "x");
    _roleNames.insert(yRole(), "y");
    _roleNames.insert(widthRole(), "width");
    _roleNames.insert(heightRole(), "height");
    _roleNames.insert(tileWidthRole(), "tileWidth");
    _roleNames.insert(sourceRowRole(), "sourceRow");
}

double MasonryModel::aspectAt(int row) const
{
    // The item list's records directly: a new sort of 100,000 items reads every one.
    if (_items)
        return _items->at(row)->gridAspect();
    if (_aspectRole < 0)
        return 16.0 / 9.0;
    bool ok = false;
    const double a = _source->data(_source->index(row, 0), _aspectRole).toDouble(&ok);
    return ok ? a : 16.0 / 9.0;
}

QString MasonryModel::idAt(int row) const
{
    // Without ids a row is known by its position.
    if (_items)
        return _items->idAt(row);
    if (_idRole < 0)
        return QString::number(row);
    return _source->data(_source->index(row, 0), _idRole).toString();
}

// The viewport's bottom plus one viewport of margin: 2600 for a top of 1000 and a height of 800.
// This must not be less than the lower edge windowRows() asks for, or rows not yet placed would be
// missing from the window.
double MasonryModel::neededBottom() const
{
    return _viewportTop + 2 * _viewportHeight;
}

void MasonryModel::layoutTo(double bottom)
{
    const int n = _source ? _source->rowCount() : 0;
    if (_layout.count() >= n || _layout.frontier() >= bottom)
        return;
    // A viewport more than asked for: scrolling then extends the layout now and then rather
    // than on every frame.
    const double target = bottom + std::max(qreal(400), _viewportHeight);
    std::vector<double> batch;
    // With a viewport of 800 at the top, bottom is 1600 and target 2400. The frontier is tested
    // once per batch of eight rows per column (32 rows for 4 columns), so the layout may run
    // somewhat past the target.
    while (_layout.count() < n && _layout.frontier() < target) {
        const int from = _layout.count();
        const int upto = std::min(n, from + 8 * _layout.columns());
        batch.clear();
        for (int r = from; r < upto; ++r)
            batch.push_back(aspectAt(r));
        // Recorded as well as placed, so that relayout() can place these rows again without
        // reading the source.
        _aspects.insert(_aspects.end(), batch.begin(), batch.end());
        _layout.append(batch);
    }
}

void MasonryModel::updateHeight()
{
    // Takes the full row count of the source, so rows added or removed below the laid-out ones
    // change the estimate too.
    const double height = _layout.estimatedHeight(_source ? _source->rowCount() : 0);
    if (height == _contentHeight)
        return;
    _contentHeight = height;
    Q_EMIT contentHeightChanged();
}

// The order matters: the window can only pick rows that are placed, and the height estimate rests
// on the cards placed so far.
void MasonryModel::refresh()
{
    layoutTo(neededBottom());
    updateWindow();
    updateHeight();
}

// Callers correct _aspects first. A card's column depends on the cards before it, so a change in
// the middle is not patched: the known rows are placed again from the top.
void MasonryModel::relayout()
{
    _layout.layout(_aspects);
    refresh();
}

void MasonryModel::sourceReset()
{
    _sourceResetting = false;
    // Copied because readRoles() overwrites it. The comparison covers numbers as well as names, so
    // own roles that shifted count as a difference.
    const QHash<int, QByteArray> before = _roleNames;
    readRoles();
    _aspects.clear();
    if (_roleNames != before) {
        // Other roles: the delegates must be made again.
        beginResetModel();
        _layout.layout(_aspects);
        layoutTo(neededBottom());
        _window = windowRows();
        _live = _window.size();
        endResetModel();
        updateHeight();
    } else {
        listChanged();
        relayout();
    }
}

void MasonryModel::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    listChanged();
    // Rows below the laid-out ones are placed when the viewport gets near them.
    if (first >= int(_aspects.size())) {
        // Still needed: in a short list the new rows may already fall near the viewport, and the
        // estimated height counts them.
        refresh();
        return;
    }
    std::vector<double> added;
    added.reserve(size_t(last - first + 1));
    for (int r = first; r <= last; ++r)
        added.push_back(aspectAt(r));
    // With 40 known ratios and rows 10 to 12 inserted, the prefix grows to 43 and stays aligned
    // with the source.
    _aspects.insert(_aspects.begin() + first, added.begin(), added.end());
    relayout();
}

void MasonryModel::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    listChanged();
    const int known = int(_aspects.size());
    if (first >= known) {
        refresh();
        return;
    }
    // The removed range may reach past the prefix. With 40 known and rows 35 to 60 removed, only
    // 35 to 39 are erased here.
    _aspects.erase(_aspects.begin() + first, _aspects.begin() + std::min(last + 1, known));
    relayout();
}

void MasonryModel::sourceRowsMoved(const QModelIndex &parent, int first, int last,
                                   const QModelIndex &destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    listChanged();
    const int known = int(_aspects.size());
    // Rows outside low to high keep their positions. The destination `row` is counted as before
    // the move, which is how rowsMoved reports it.
    const int low = std::min(first, row);
    const int high = std::max(last + 1, row);
    if (high <= known) {
        const auto begin = _aspects.begin();
        // Moving rows 2 and 3 to 6 turns 0 1 2 3 4 5 into 0 1 4 5 2 3; moving rows 5 and 6 to 1
        // turns 0 1 2 3 4 5 6 into 0 5 6 1 2 3 4.
        if (row > last)
            std::rotate(begin + first, begin + last + 1, begin + row);
        else
            std::rotate(begin + row, begin + first, begin + last + 1);
    } else if (low < known) {
        // Rows from beyond the layout came in: lay out again from there.
        _aspects.resize(size_t(low));
    }
    relayout();
}

void MasonryModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                     const QList<int> &roles)
{
    if (topLeft.parent().isValid())
        return;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    if (roles.isEmpty() || roles.contains(_aspectRole)) {
        bool moved = false;
        for (int r = first; r <= last && r < int(_aspects.size()); ++r) {
            const double a = aspectAt(r);
            // Compared by value, so a change that leaves the ratios as they were costs no new
            // layout.
            if (a != _aspects[size_t(r)]) {
                _aspects[size_t(r)] = a;
                moved = true;
            }
        }
        if (moved)
            relayout();
    }
    // Forward the change to the exposed rows it touches; the window is in source order.
    const auto liveEnd = _window.begin() + qsizetype(_live);
    // The iterators are taken after the possible relayout(), which may rebuild _window. Parked
    // rows stay out of the search, as their sourceRow of -1 would break its order. If rows 8 to 20
    // are live and 10 to 12 changed, lo is at 2 and hi at 5, so indexes 2 to 4 are announced.
    auto lo = std::partition_point(_window.begin(), liveEnd,
                                   [&](const Entry &e) { return e.sourceRow < first; });
    auto hi =
        std::partition_point(lo, liveEnd, [&](const Entry &e) { return e.sourceRow <= last; });
    if (lo == hi)
        return;
    // updateWindow() matches rows by the stored id, so the copy has to follow the source.
    if (roles.isEmpty() || roles.contains(_idRole)) {
        for (auto it = lo; it != hi; ++it)
            it->id = idAt(it->sourceRow);
    }
    Q_EMIT dataChanged(index(int(lo - _window.begin())), index(int(hi - _window.begin()) - 1),
                       roles);
}

void MasonryModel::setAvailableWidth(qreal width)
{
    if (width == _layout.availableWidth())
        return;
    // Saved before the layout overwrites them, so that geometryChanged is emitted only for a real
    // difference; a new width alone need not make one.
    const int columns = _layout.columns();
    const double tile = _layout.tileWidth();
    if (_layout.setAvailableWidth(width))
        relayout();
    Q_EMIT availableWidthChanged();
    if (columns != _layout.columns() || tile != _layout.tileWidth())
        Q_EMIT geometryChanged();
}

void MasonryModel::setViewportTop(qreal top)
{
    if (top == _viewportTop)
        return;
    _viewportTop = top;
    viewportMoved();
}

void MasonryModel::setViewportHeight(qreal height)
{
    if (height == _viewportHeight)
        return;
    _viewportHeight = height;
    viewportMoved();
}

void MasonryModel::viewportMoved()
{
    // A scroll needs its margins now.
    _tight = false;
    _margins.stop();
    refresh();
    Q_EMIT viewportChanged();
}

std::vector<MasonryModel::Entry> MasonryModel::windowRows()
{
    // One viewport of margin on each side: a fling shows cards that already exist.
    const double margin = _viewportHeight;
    const double top = _viewportTop;
    const double bottom = _viewportTop + _viewportHeight;
    _layout.rowsIn(top - margin, bottom + margin, _scratch);
    // While the margins wait, they keep the items they show and take no others.
    QSet<QString> shown;
    if (_tight) {
        // Only live entries count as shown; parked ones still carry an old id.
        for (size_t i = 0; i < _live; ++i)
            shown.insert(_window[i].id);
    }
    std::vector<Entry> rows;
    rows.reserve(_scratch.size());
    for (int r : _scratch) {
        const MasonryLayout::Box &b = _layout.box(r);
        Entry e{idAt(r), r, _layout.columnX(b.column), b.y, b.height};
        // Cards that merely touch an edge are margin: for a viewport from 1000 to 1800, one
        // starting at 1800 or ending at 1000 is out of view. firstNeeded() draws the line in the
        // same place.
        if (_tight && (b.y >= bottom || b.y + b.height <= top) && !shown.contains(e.id))
            continue;
        rows.push_back(std::move(e));
    }
    return rows;
}

// The first pass marks rows in view, the second fills the remaining room with the others from the
// top down. For 30 rows with 12 in view and room for 20, that is those 12 and the first 8 others.
// Marking instead of collecting keeps the result in source order, which updateWindow() and
// sourceDataChanged() rely on.
std::vector<MasonryModel::Entry> MasonryModel::firstNeeded(std::vector<Entry> rows,
                                                           size_t room) const
{
    const double top = _viewportTop;
    const double bottom = _viewportTop + _viewportHeight;
    std::vector<char> take(rows.size(), 0);
    size_t taken = 0;
    for (int pass = 0; pass < 2 && taken < room; ++pass) {
        for (size_t i = 0; i < rows.size() && taken < room; ++i) {
            const bool inView = rows[i].y < bottom && rows[i].y + rows[i].height > top;
            if (!take[i] && (pass == 1 || inView)) {
                take[i] = 1;
                ++taken;
            }
        }
    }
    std::vector<Entry> out;
    out.reserve(taken);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (take[i])
            out.push_back(std::move(rows[i]));
    }
    return out;
}

void MasonryModel::updateWindow()
{
    std::vector<Entry> next = windowRows();
    // Existing rows, parked ones included, need no new delegate and so do not use up the step.
    // With 20 rows, a step of 4 and 50 needed, this pass takes 24 and the timer brings the next 4.
    const size_t room = _window.size() + size_t(std::max(_growthStep, 0));
    if (_growthStep > 0 && next.size() > room) {
        next = firstNeeded(std::move(next), room);
        _grow.start();
    } else {
        _grow.stop();
    }
    const size_t live = _live;

    // Rows that stay: known by id, in an order that both lists share.
    QHash<QString, int> nextIndex;
    // If an id occurs twice in next, the later row wins the lookup and the earlier one is treated
    // as entering.
    nextIndex.reserve(qsizetype(next.size()));
    for (size_t j = 0; j < next.size(); ++j)
        nextIndex.insert(next[j].id, int(j));
    std::vector<char> kept(next.size(), 0);
    std::vector<char> changed(next.size(), 0);
    // Every other row is spare: one that leaves now, or one parked earlier.
    std::vector<char> spare(_window.size(), 1);
    int lastKept = -1;
    for (size_t i = 0; i < live; ++i) {
        const int j = nextIndex.value(_window[i].id, -1);
        // Only rows whose new positions ascend may stay. For A B C D becoming A C B D, the
        // positions are 0, 2, 1, 3: C falls behind B and turns spare. An id that is gone yields -1
        // and fails the same test, as lastKept starts at -1.
        if (j <= lastKept) {
            // Its old row number may now mean another item or none, and views can read it during
            // the moves below.
            _window[i].sourceRow = -1;
            continue;
        }
        spare[i] = 0;
        kept[size_t(j)] = 1;
        lastKept = j;
        const Entry &a = _window[i];
        const Entry &b = next[size_t(j)];
        changed[size_t(j)] =
            a.sourceRow != b.sourceRow || a.x != b.x || a.y != b.y || a.height != b.height;
        // The source has already changed: the rows that stay must read from their new
        // places while the others are being moved.
        _window[i] = b;
    }
    size_t spares = size_t(std::count(spare.begin(), spare.end(), 1));

    // Entering rows take spare ones (a delegate rebound costs far less than a new one).
    // Every row before j is in its place; from j on the window holds the staying rows in
    // order, with the spare ones among and after them.
    const auto moveRow = [this, &spare](size_t from, size_t to) {
        // Rows only ever move up (from is greater than to), so the destination needs no correction
        // for the removed row. The spare flags rotate along with the window to stay aligned by
        // index.
        beginMoveRows({}, int(from), int(from), {}, int(to));
        std::rotate(_window.begin() + qsizetype(to), _window.begin() + qsizetype(from),
                    _window.begin() + qsizetype(from) + 1);
        std::rotate(spare.begin() + qsizetype(to), spare.begin() + qsizetype(from),
                    spare.begin() + qsizetype(from) + 1);
        endMoveRows();
    };
    // For A B C becoming B C D, A is spare: B moves before it, then C, and A at index 2 is rebound
    // as D. That takes two moves and one change, with no row inserted or removed.
    for (size_t j = 0; j < next.size(); ++j) {
        if (kept[j]) {
            if (spare[j]) {
                // The search needs no bound: the staying row that belongs at j is still further
                // down, and it is the first one that is not spare.
                size_t k = j + 1;
                while (spare[k])
                    ++k;
                moveRow(k, j);
            }
            continue;
        }
        // With no spares left, the whole run of entering rows up to the next staying one is
        // inserted at once. j then rests on the last inserted row, and the loop steps past it.
        if (spares == 0) {
            size_t end = j;
            while (end < next.size() && !kept[end])
                ++end;
            beginInsertRows({}, int(j), int(end) - 1);
            _window.insert(_window.begin() + qsizetype(j), next.begin() + qsizetype(j),
                           next.begin() + qsizetype(end));
            spare.insert(spare.begin() + qsizetype(j), end - j, 0);
            endInsertRows();
            j = end - 1;
            continue;
        }
        // Spare rows are never before j, and spares is above zero, so this search ends too.
        size_t k = j;
        while (!spare[k])
            ++k;
        if (k != j)
            moveRow(k, j);
        spare[j] = 0;
        --spares;
        _window[j] = next[j];
        // No role list means all roles changed, which is what a rebound delegate needs.
        Q_EMIT dataChanged(index(int(j)), index(int(j)));
    }
    _live = next.size();

    // The spare rows are now the last ones. Those that just left are parked: kept, without a
    // box, for the rows the next change brings (a new search after the field was cleared).
    const size_t keep = std::max(next.size(), minimumSpares);
    // With 30 shown rows, 48 may stay parked, so of 100 exposed rows the last 22 are removed. With
    // 60 shown, up to 60 may stay.
    if (_window.size() > _live + keep) {
        beginRemoveRows({}, int(_live + keep), int(_window.size()) - 1);
        _window.resize(_live + keep);
        endRemoveRows();
    }
    for (size_t i = _live; i < _window.size();) {
        // A height of 0 marks a row parked earlier, which needs no second announcement. Newly
        // parked neighbours share one signal.
        if (_window[i].height == 0) {
            ++i;
            continue;
        }
        size_t end = i;
        for (; end < _window.size() && _window[end].height != 0; ++end) {
            _window[end].sourceRow = -1;
            _window[end].height = 0;
        }
        Q_EMIT dataChanged(index(int(i)), index(int(end) - 1), {heightRole(), sourceRowRole()});
        i = end;
    }

    // Staying rows whose box or source row moved.
    for (size_t j = 0; j < next.size();) {
        // Announced last, when every index is final. Neighbours are grouped: changes at 1, 2 and 4
        // give two signals, for 1 to 2 and for 4. Entering rows are not flagged here, as they were
        // inserted or announced above.
        if (!changed[j]) {
            ++j;
            continue;
        }
        size_t end = j;
        while (end < next.size() && changed[end])
            ++end;
        Q_EMIT dataChanged(
            index(int(j)), index(int(end) - 1),
            {xRole(), yRole(), widthRole(), heightRole(), tileWidthRole(), sourceRowRole()});
        j = end;
    }
}
