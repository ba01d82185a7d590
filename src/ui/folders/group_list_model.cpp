#include "ui/folders/group_list_model.h"

int GroupListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant GroupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    const Row &r = _rows[size_t(index.row())];
    switch (role) {
    case RefRole:
        return r.ref;
    case IconRole:
        return r.icon;
    case TitleRole:
    case Qt::DisplayRole:
        return r.title;
    case SubtitleRole:
        return r.subtitle;
    case CountRole:
        return r.count;
    case FolderIdRole:
        return r.folderId;
    case GapAboveRole:
        return r.gapAbove;
    case PreviewRole:
        return r.preview;
    default:
        return {};
    }
}

QHash<int, QByteArray> GroupListModel::roleNames() const
{
    return {{RefRole, "ref"},           {IconRole, "icon"},      {TitleRole, "title"},
            {SubtitleRole, "subtitle"}, {CountRole, "count"},    {FolderIdRole, "folderId"},
            {GapAboveRole, "gapAbove"}, {PreviewRole, "preview"}};
}

void GroupListModel::setRows(std::vector<Row> rows)
{
    bool sameGroups = rows.size() == _rows.size();
    for (size_t i = 0; sameGroups && i < rows.size(); ++i)
        sameGroups = rows[i].ref == _rows[i].ref;
    if (!sameGroups) {
        const bool countChanges = rows.size() != _rows.size();
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        if (countChanges)
            Q_EMIT countChanged();
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == _rows[i])
            continue;
        _rows[i] = std::move(rows[i]);
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at);
    }
}
