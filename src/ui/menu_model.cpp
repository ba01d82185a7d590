/*
 * Holds a menu's entries in a vector and exposes them to QML as a flat list model. The builder
 * methods choice, action and divider all go through add, which returns the model so that calls can
 * be chained. When an entry is tapped, trigger looks it up by id, emits the signal and then runs
 * the stored action.
 */
#include "ui/menu_model.h"

MenuModel::MenuModel(QString title, QObject *parent)
    : QAbstractListModel(parent), _title(std::move(title))
{
}

int MenuModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant MenuModel::data(const QModelIndex &index, int role) const
{
    // An index that does not fit this model gives an empty value rather than an access outside the
    // vector.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &e = _entries[size_t(index.row())];
    switch (role) {
    case IdRole:
        return e.id;
    case Qt::DisplayRole:
    case LabelRole:
        return e.label;
    case IconRole:
        return e.icon;
    case CheckedRole:
        return e.checked;
    case CheckableRole:
        return e.checkable;
    case EmphasisedRole:
        return e.emphasised;
    case DividerRole:
        return e.divider;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuModel::roleNames() const
{
    return {{IdRole, "entryId"},      {LabelRole, "label"},         {IconRole, "icon"},
            {CheckedRole, "checked"}, {CheckableRole, "checkable"}, {EmphasisedRole, "emphasised"},
            {DividerRole, "divider"}};
}

// The new row's number is the size before the push. Adding may move the vector's storage, so
// pointers obtained from entry() do not survive this call.
MenuModel &MenuModel::add(Entry entry)
{
    beginInsertRows({}, int(_entries.size()), int(_entries.size()));
    _entries.push_back(std::move(entry));
    endInsertRows();
    return *this;
}

MenuModel &MenuModel::choice(const QString &id, const QString &label, const QString &icon,
                             bool checked, std::function<void()> action)
{
    return add({.id = id,
                .label = label,
                .icon = icon,
                .checked = checked,
                .checkable = true,
                .action = std::move(action)});
}

MenuModel &MenuModel::action(const QString &id, const QString &label, const QString &icon,
                             std::function<void()> action, bool emphasised)
{
    return add({.id = id,
                .label = label,
                .icon = icon,
                .emphasised = emphasised,
                .action = std::move(action)});
}

MenuModel &MenuModel::divider()
{
    // Dividers share this id, so it cannot identify one of them; entry() passes over dividers for
    // that reason.
    return add({.id = QStringLiteral("-"), .divider = true});
}

// Counts without dividers, so it can be smaller than rowCount: three actions and one divider give
// 3 here and 4 there.
int MenuModel::entryCount() const
{
    return int(_entries.size()) - dividerCount();
}

int MenuModel::dividerCount() const
{
    return int(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry &e) { return e.divider; }));
}

QStringList MenuModel::layout() const
{
    QStringList out;
    for (const Entry &e : _entries)
        out.append(e.id);
    return out;
}

// The first match wins if two entries have the same id. The pointer refers into the vector and is
// null when nothing matches.
const MenuModel::Entry *MenuModel::entry(const QString &id) const
{
    for (const Entry &e : _entries) {
        if (!e.divider && e.id == id)
            return &e;
    }
    return nullptr;
}

void MenuModel::trigger(const QString &id)
{
    const Entry *e = entry(id);
    if (!e)
        return;
    // The action may rebuild the screen that made this menu; keep a copy to run.
    const std::function<void()> run = e->action;
    // Listeners hear of the choice before its action runs.
    Q_EMIT triggered(id);
    // An entry may have no action, and calling an empty std::function would throw.
    if (run)
        run();
}
