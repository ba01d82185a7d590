/*
 * Builds the two lists of the category arrangement, pinned and others, and writes the user's
 * changes back to Prefs. A library or prefs signal leads to rebuild(), which computes complete row
 * vectors and hands them to setRows(), where they become single removes, moves, inserts and
 * changes. The toggles and moves don't touch the rows; they store a new key list and rely on the
 * prefs signal to bring it back. _counts is cached between library changes, so recount() has to
 * run before a rebuild() that should see new items.
 */
#include "ui/sheets/category_arrange_model.h"

#include "core/category.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/prefs.h"
#include "ui/ordered_categories.h"
#include "ui/services.h"

#include <QDebug>
#include <QHash>
#include <QQmlEngine>
#include <QSet>

#include <algorithm>

namespace {
const QString sound = QStringLiteral("sound");

} // namespace

// --- CategoryArrangeRows ---

int CategoryArrangeRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

int CategoryArrangeRows::shownCount() const
{
    return int(std::count_if(_rows.begin(), _rows.end(), [](const Row &r) { return r.shown; }));
}

QVariant CategoryArrangeRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows[size_t(index.row())];
    switch (role) {
    case KeyRole:
        return row.key;
    case TitleRole:
    case Qt::DisplayRole:
        return row.title;
    case IconRole:
        return row.icon;
    case CountRole:
        return row.count;
    case PinnedRole:
        return row.pinned;
    case HiddenRole:
        return row.hidden;
    case ShownRole:
        return row.shown;
    case SlotRole:
        return row.slot;
    case PinIconRole:
        return row.pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin");
    case PinTooltipRole:
        return row.pinTooltip;
    case EyeIconRole:
        return row.hidden ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    case EyeTooltipRole:
        return row.eyeTooltip;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryArrangeRows::roleNames() const
{
    return {{KeyRole, "key"},         {TitleRole, "title"},
            {IconRole, "icon"},       {CountRole, "count"},
            {PinnedRole, "pinned"},   {HiddenRole, "hidden"},
            {ShownRole, "shown"},     {SlotRole, "slot"},
            {PinIconRole, "pinIcon"}, {PinTooltipRole, "pinTooltip"},
            {EyeIconRole, "eyeIcon"}, {EyeTooltipRole, "eyeTooltip"}};
}

// Turns the current rows into `next` in two passes: drop the keys that are gone, then fix
// positions from the top. Before step j the first j rows already equal the first j of `next`. For
// A, B, C becoming C, A, D: B is removed, C moves from 1 to 0, A is then in place, and D is
// inserted at 2. Duplicate keys in `next` would break the matching by key.
void CategoryArrangeRows::setRows(std::vector<Row> next)
{
    const int shownBefore = shownCount();
    QSet<QString> nextKeys;
    for (const Row &r : next)
        nextKeys.insert(r.key);

    // Backwards, so that erasing a row leaves the indexes still to be visited unchanged.
    for (int i = int(_rows.size()) - 1; i >= 0; --i) {
        if (!nextKeys.contains(_rows[size_t(i)].key)) {
            beginRemoveRows({}, i, i);
            _rows.erase(_rows.begin() + i);
            endRemoveRows();
        }
    }
    // Every key left is in `next`; walking it, each row is in place, further down (moved
    // up to here) or new.
    for (size_t j = 0; j < next.size(); ++j) {
        const int at = int(j);
        if (j >= _rows.size() || _rows[j].key != next[j].key) {
            auto it = std::find_if(_rows.begin() + at, _rows.end(),
                                   [&](const Row &r) { return r.key == next[j].key; });
            if (it == _rows.end()) {
                beginInsertRows({}, at, at);
                _rows.insert(_rows.begin() + at, next[j]);
                endInsertRows();
                continue;
            }
            const int from = int(it - _rows.begin());
            // The search began at `at` and that row did not match, so `from` is greater than `at`;
            // beginMoveRows() would refuse a move onto the same place.
            beginMoveRows({}, from, from, {}, at);
            Row row = std::move(*it);
            _rows.erase(it);
            _rows.insert(_rows.begin() + at, std::move(row));
            endMoveRows();
        }
        // A row that was moved or stayed may still differ in count, flags, slot or texts; an
        // unequal row is replaced whole and announced for all roles.
        if (!(_rows[j] == next[j])) {
            _rows[j] = next[j];
            Q_EMIT dataChanged(index(at), index(at));
        }
    }
    if (shownCount() != shownBefore)
        Q_EMIT shownCountChanged();
}

// --- CategoryArrangeModel ---

CategoryArrangeModel::CategoryArrangeModel(QObject *parent) : QObject(parent) {}

CategoryArrangeModel::CategoryArrangeModel(Library &library, Prefs &prefs, QObject *parent)
    : QObject(parent)
{
    attach(library, prefs);
}

void CategoryArrangeModel::componentComplete()
{
    // The constructor with a library has attached already; attaching again would connect the
    // signals twice.
    if (_library)
        return;
    Services *services = Services::of(this);
    if (!services) {
        qWarning() << "Mivora: the category arrangement has no services";
        return;
    }
    attach(*services->library(), *services->prefs());
}

void CategoryArrangeModel::attach(Library &library, Prefs &prefs)
{
    _library = &library;
    _prefs = &prefs;
    // Counting walks every item, so it runs only when the library changes. Prefs also
    // notify on a language switch, which changes the titles.
    connect(&library, &Library::libraryChanged, this, [this] {
        recount();
        rebuild();
    });
    connect(&prefs, &Prefs::prefsChanged, this, &CategoryArrangeModel::rebuild);
    recount();
    rebuild();
}

void CategoryArrangeModel::recount()
{
    _counts = _library->categoryCounts();
}

// Filters the stored list, keeping its order: a key stays if the library counted it or if it is
// `sound`, and a repeated key counts once, at its first position. Stored x, sound, x with x
// counted gives x, sound. togglePin() and movePinned() edit and store this result, so keys left
// out here leave the stored list with the next such change.
QStringList CategoryArrangeModel::pinnedKeys() const
{
    QStringList keys;
    if (!_prefs)
        return keys;
    QSet<QString> withItems;
    for (const auto &entry : _counts)
        withItems.insert(entry.first);
    for (const QString &key : _prefs->pinnedCategories()) {
        if ((withItems.contains(key) || key == sound) && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

void CategoryArrangeModel::rebuild()
{
    if (!_library || !_prefs)
        return;
    QHash<QString, int> countOf;
    for (const auto &[key, n] : _counts)
        countOf.insert(key, n);
    const QStringList hiddenList = _prefs->hiddenCategories();
    const QSet<QString> hidden(hiddenList.begin(), hiddenList.end());
    const QString unpin = L10n::tr(QStringLiteral("Открепить"));
    const QString pin = L10n::tr(QStringLiteral("Закрепить"));
    const QString show = L10n::tr(QStringLiteral("Показать"));
    const QString hide = L10n::tr(QStringLiteral("Скрыть"));

    auto rowsOf = [&](const QStringList &keys, bool pinned) {
        std::vector<CategoryArrangeRows::Row> rows;
        int slot = 0;
        for (const QString &key : keys) {
            const std::optional<CategoryInfo> info = CategoryInfo::of(key);
            const bool isHidden = hidden.contains(key);
            CategoryArrangeRows::Row row;
            row.key = key;
            row.count = countOf.value(key);
            row.pinned = pinned;
            row.hidden = isHidden;
            row.shown = info.has_value();
            if (info) {
                row.title = info->title;
                row.icon = info->icon;
                // Only shown rows use up a slot: for a shown, an unknown and another shown key the
                // slots are 0, -1 and 1.
                row.slot = slot++;
            }
            row.pinTooltip = pinned ? unpin : pin;
            row.eyeTooltip = isHidden ? show : hide;
            rows.push_back(std::move(row));
        }
        return rows;
    };

    const QStringList pinnedList = pinnedKeys();
    QStringList rest = orderedCategories(_counts, *_prefs, true);
    rest.removeIf([&](const QString &key) { return pinnedList.contains(key); });
    _pinned.setRows(rowsOf(pinnedList, true));
    _others.setRows(rowsOf(rest, false));
}

void CategoryArrangeModel::storePinned(const QStringList &keys)
{
    // The setter notifies, and the rebuild that follows shows the new state.
    _prefs->setPinnedCategories(keys);
}

void CategoryArrangeModel::togglePin(const QString &key)
{
    if (!_prefs || key.isEmpty())
        return;
    QStringList keys = pinnedKeys();
    if (!keys.removeOne(key))
        keys.append(key);
    storePinned(keys);
}

void CategoryArrangeModel::toggleHidden(const QString &key)
{
    if (!_prefs || key.isEmpty())
        return;
    // Taken from the prefs as stored, without the filter of pinnedKeys(), so hidden keys that have
    // no items now stay hidden.
    QStringList hidden = _prefs->hiddenCategories();
    if (!hidden.removeOne(key))
        hidden.append(key);
    _prefs->setHiddenCategories(hidden);
}

// Both arguments are slots, while the list also holds keys that are not shown, so they are
// translated to list indexes first. With a, x, b, c and x unknown, shownAt is 0, 2, 3; moving 0 to
// 1 moves index 0 to 2 and gives x, b, a, c, which shows as b, a, c.
void CategoryArrangeModel::movePinned(int from, int to)
{
    if (!_prefs)
        return;
    QStringList keys = pinnedKeys();
    // Positions of the shown rows in the list.
    QList<int> shownAt;
    for (int i = 0; i < keys.size(); ++i)
        if (CategoryInfo::of(keys[i]))
            shownAt.append(i);
    if (from < 0 || to < 0 || from >= shownAt.size() || to >= shownAt.size() || from == to)
        return;
    keys.move(shownAt[from], shownAt[to]);
    storePinned(keys);
}
