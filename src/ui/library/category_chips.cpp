/*
 * Serves the chip bar to its view as a flat list model. The owner passes a complete new row of
 * chips to setChips, which compares it with the held one by kind and key, then either resets the
 * model or replaces just the chips that differ. The remaining methods read the same vector.
 */
#include "ui/library/category_chips.h"

int CategoryChips::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_chips.size());
}

QVariant CategoryChips::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Chip &c = _chips[size_t(index.row())];
    switch (role) {
    case KindRole:
        return QVariant::fromValue(c.kind);
    case KeyRole:
        return c.key;
    case Qt::DisplayRole:
    case LabelRole:
        return c.label;
    case IconRole:
        return c.icon;
    case CountRole:
        return c.count;
    case ActiveRole:
        return c.active;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryChips::roleNames() const
{
    return {{KindRole, "kind"}, {KeyRole, "key"},     {LabelRole, "label"},
            {IconRole, "icon"}, {CountRole, "count"}, {ActiveRole, "active"}};
}

void CategoryChips::setChips(std::vector<Chip> chips)
{
    const auto sameKey = [](const Chip &a, const Chip &b) {
        return a.kind == b.kind && a.key == b.key;
    };
    // The sizes are compared first because std::equal reads as many elements from _chips as the
    // new row has.
    const bool sameRows = chips.size() == _chips.size() &&
                          std::equal(chips.begin(), chips.end(), _chips.begin(), sameKey);
    if (!sameRows) {
        // A chip came, went or moved: the bar is short, so it is laid out again.
        beginResetModel();
        _chips = std::move(chips);
        endResetModel();
        return;
    }
    for (size_t i = 0; i < chips.size(); ++i) {
        if (chips[i] == _chips[i])
            continue;
        _chips[i] = std::move(chips[i]);
        // No role list is given, so views take every role of the row as changed.
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}
