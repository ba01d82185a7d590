/*
 * Lists the categories to choose from, built-in ones first and custom ones after, and marks the
 * current one. build() computes a full set of rows from the library and _current; rebuild()
 * compares it with _rows and signals only what differs. Both a library change and setCurrent() go
 * through rebuild(), while attach() fills _rows without any signal, so a caller with a view
 * already connected has to wrap it in a model reset.
 */
#include "ui/sheets/category_picker_model.h"

#include "core/category.h"
#include "data/library.h"
#include "ui/services.h"

#include <QDebug>
#include <QHash>
#include <QQmlEngine>

#include <algorithm>

CategoryPickerModel::CategoryPickerModel(QObject *parent) : QAbstractListModel(parent) {}

CategoryPickerModel::CategoryPickerModel(Library &library, QObject *parent)
    : QAbstractListModel(parent)
{
    attach(library);
}

void CategoryPickerModel::componentComplete()
{
    if (_library)
        return;
    Services *services = Services::of(this);
    if (!services) {
        qWarning() << "Mivora: the category picker has no services";
        return;
    }
    // The current key may have been set from QML before this point; it was kept in _current, and
    // the build() inside attach() marks its row.
    beginResetModel();
    attach(*services->library());
    endResetModel();
    Q_EMIT currentRowChanged();
}

void CategoryPickerModel::attach(Library &library)
{
    _library = &library;
    // The sorter may classify items while the sheet is open.
    connect(&library, &Library::libraryChanged, this, &CategoryPickerModel::rebuild);
    _rows = build();
}

void CategoryPickerModel::setCurrent(const QString &key)
{
    if (key == _current)
        return;
    _current = key;
    // Sent before the rows are updated: a handler that reads currentRow here still gets the old
    // row, and currentRowChanged follows if it moves.
    Q_EMIT currentChanged();
    rebuild();
}

int CategoryPickerModel::currentRow() const
{
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].current)
            return int(i);
    return -1;
}

std::vector<CategoryPickerModel::Row> CategoryPickerModel::build() const
{
    std::vector<Row> rows;
    if (!_library)
        return rows;
    QHash<QString, int> countOf;
    for (const auto &[key, n] : _library->categoryCounts())
        countOf.insert(key, n);

    for (ItemCategory c : ItemCategories::all()) {
        const QString key = ItemCategories::name(c);
        rows.push_back({key, ItemCategories::title(c), ItemCategories::icon(c), countOf.value(key),
                        key == _current, false, false});
    }
    // Only the first custom row carries the firstCustom flag; with no custom names no row does.
    bool first = true;
    for (const QString &name : _library->customCategoryNames()) {
        const QString key = CustomCategoryPrefix.toString() + name;
        rows.push_back({key, name, CategoryInfo::customIcon(), countOf.value(key), key == _current,
                        true, first});
        first = false;
    }
    return rows;
}

void CategoryPickerModel::rebuild()
{
    // Has to be read before _rows is replaced, for the comparison at the end.
    const int rowBefore = currentRow();
    std::vector<Row> next = build();
    const bool sameKeys = next.size() == _rows.size() &&
                          std::equal(next.begin(), next.end(), _rows.begin(),
                                     [](const Row &a, const Row &b) { return a.key == b.key; });
    if (!sameKeys) {
        // A custom category came or went.
        beginResetModel();
        _rows = std::move(next);
        endResetModel();
    } else {
        // Same keys in the same order: when only the current key goes from row 2 to row 5, just
        // these two rows differ, so two dataChanged signals go out and the view keeps its
        // delegates.
        for (size_t i = 0; i < next.size(); ++i) {
            if (next[i] == _rows[i])
                continue;
            _rows[i] = std::move(next[i]);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (currentRow() != rowBefore)
        Q_EMIT currentRowChanged();
}

int CategoryPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant CategoryPickerModel::data(const QModelIndex &index, int role) const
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
    case CurrentRole:
        return row.current;
    case CustomRole:
        return row.custom;
    case FirstCustomRole:
        return row.firstCustom;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryPickerModel::roleNames() const
{
    return {{KeyRole, "key"},
            {TitleRole, "title"},
            {IconRole, "icon"},
            {CountRole, "count"},
            {CurrentRole, "current"},
            {CustomRole, "custom"},
            {FirstCustomRole, "firstCustom"}};
}

QString CategoryPickerModel::keyAt(int row) const
{
    return row >= 0 && row < int(_rows.size()) ? _rows[size_t(row)].key : QString();
}

// Built the same way as the custom keys in build(), so typing the name of an existing custom
// category gives the key of its row. Spaces inside the name stay.
QString CategoryPickerModel::newCategoryKey(const QString &text)
{
    const QString name = text.trimmed();
    return name.isEmpty() ? QString() : CustomCategoryPrefix.toString() + name;
}
