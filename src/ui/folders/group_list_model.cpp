/*
 * Holds a flat list of rows and turns each new set of rows into model signals no wider than
 * needed. setRows() lets follow() line up the groups by single removals and insertions, then
 * compares row by row and reports the roles changedRoles() finds. When follow() refuses, the model
 * is reset instead. countChanged comes last, when the rows are final.
 */
#include "ui/folders/group_list_model.h"

#include <QSet>

#include <optional>

int GroupListModel::rowCount(const QModelIndex &parent) const
{
    // In a flat list a valid parent is a row, and rows have no children.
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

// An empty result makes setRows() keep the old row, so a field added to Row needs a test here as
// well as a role, or its changes never reach the model.
QList<int> GroupListModel::changedRoles(const Row &before, const Row &after)
{
    QList<int> roles;
    if (before.ref != after.ref)
        roles.append(RefRole);
    if (before.icon != after.icon)
        roles.append(IconRole);
    // data() answers both roles with the title, so both have to be told.
    if (before.title != after.title)
        roles << TitleRole << Qt::DisplayRole;
    if (before.subtitle != after.subtitle)
        roles.append(SubtitleRole);
    if (before.count != after.count)
        roles.append(CountRole);
    if (before.folderId != after.folderId)
        roles.append(FolderIdRole);
    if (before.gapAbove != after.gapAbove)
        roles.append(GapAboveRole);
    if (before.preview != after.preview)
        roles.append(PreviewRole);
    return roles;
}

namespace {
// The refs of rows, or none when two rows share one (empty cells of the grid).
std::optional<QSet<QString>> refsOf(const std::vector<GroupListModel::Row> &rows)
{
    QSet<QString> out;
    out.reserve(qsizetype(rows.size()));
    for (const GroupListModel::Row &r : rows) {
        // A single empty ref still passes; the second one makes refs useless for telling rows
        // apart.
        if (out.contains(r.ref))
            return std::nullopt;
        out.insert(r.ref);
    }
    return out;
}
} // namespace

void GroupListModel::setRows(std::vector<Row> rows)
{
    // Taken before follow(), which already changes the number of rows.
    const qsizetype before = qsizetype(_rows.size());
    if (!follow(rows)) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    } else {
        // After follow() both lists have the same length and the same ref at each index. Rows it
        // has just inserted compare equal and are skipped.
        for (size_t i = 0; i < rows.size(); ++i) {
            const QList<int> roles = changedRoles(_rows[i], rows[i]);
            if (roles.isEmpty())
                continue;
            _rows[i] = std::move(rows[i]);
            const QModelIndex at = index(int(i));
            Q_EMIT dataChanged(at, at, roles);
        }
    }
    if (qsizetype(_rows.size()) != before)
        Q_EMIT countChanged();
}

bool GroupListModel::follow(const std::vector<Row> &rows)
{
    const std::optional<QSet<QString>> now = refsOf(rows);
    const std::optional<QSet<QString>> was = refsOf(_rows);
    if (!now || !was)
        return false;
    // Groups that stay must keep their order; then only removals and insertions are told.
    std::vector<QString> kept;
    for (const Row &r : _rows) {
        if (now->contains(r.ref))
            kept.push_back(r.ref);
    }
    size_t k = 0;
    for (const Row &r : rows) {
        // Walks the staying groups in both orders at once. From A B C to A D C, kept is A C and
        // matches; to C A, the first row C meets A and the answer is false. This is decided before
        // the first removal, so a refusal leaves _rows untouched for the reset.
        if (was->contains(r.ref) && (k >= kept.size() || kept[k++] != r.ref))
            return false;
    }
    // Backwards, so that a removal doesn't shift the rows still to be checked.
    for (int i = int(_rows.size()) - 1; i >= 0; --i) {
        if (now->contains(_rows[size_t(i)].ref))
            continue;
        beginRemoveRows({}, i, i);
        _rows.erase(_rows.begin() + i);
        endRemoveRows();
    }
    // Forwards, because everything before i already matches rows by then, which makes i the right
    // place to insert. For A C becoming A D C, D goes in at 1.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (was->contains(rows[i].ref))
            continue;
        beginInsertRows({}, int(i), int(i));
        _rows.insert(_rows.begin() + qsizetype(i), rows[i]);
        endInsertRows();
    }
    return true;
}
