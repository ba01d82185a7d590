/*
 * Shows which folders the picked items are in and puts the items into folders or takes them out.
 * _ids holds only ids; items() looks the objects up in the library anew for each build or action,
 * so removed items drop out by themselves. Edits are made on the items directly and then reported
 * with Library::changed(); the rows are not touched there but follow through libraryChanged and
 * rebuild(), which signals the differences.
 */
#include "ui/sheets/folder_picker_model.h"

#include "data/library.h"
#include "ui/services.h"

#include <QDebug>
#include <QHash>
#include <QQmlEngine>

#include <algorithm>

FolderPickerModel::FolderPickerModel(QObject *parent) : QAbstractListModel(parent) {}

FolderPickerModel::FolderPickerModel(Library &library, QObject *parent) : QAbstractListModel(parent)
{
    attach(library);
}

void FolderPickerModel::componentComplete()
{
    if (_library)
        return;
    Services *services = Services::of(this);
    if (!services) {
        qWarning() << "Mivora: the folder picker has no services";
        return;
    }
    beginResetModel();
    attach(*services->library());
    endResetModel();
    // hasFolders was false until now, as there are no rows without a library.
    if (!_rows.empty())
        Q_EMIT hasFoldersChanged();
}

void FolderPickerModel::attach(Library &library)
{
    _library = &library;
    // Items and folders change under the picker too (the sorter, another sheet's rename).
    connect(&library, &Library::libraryChanged, this, &FolderPickerModel::rebuild);
    _rows = build();
}

void FolderPickerModel::setIds(const QStringList &ids)
{
    if (ids == _ids)
        return;
    _ids = ids;
    Q_EMIT idsChanged();
    rebuild();
}

// Looks up each distinct id once and returns pointers to objects the library owns. For ids b, a,
// b, z with no item z, `found` has three entries, `missing` ends at 1 and the result is b, a.
QList<Video *> FolderPickerModel::items() const
{
    QList<Video *> out;
    if (!_library || _ids.isEmpty())
        return out;
    // One walk over the library, however many items are picked.
    QHash<QString, Video *> found;
    found.reserve(_ids.size());
    for (const QString &id : _ids)
        found.insert(id, nullptr);
    qsizetype missing = found.size();
    for (const auto &v : _library->videos()) {
        auto it = found.find(v->id);
        if (it != found.end() && !*it) {
            *it = v.get();
            if (--missing == 0)
                break;
        }
    }
    for (qsizetype i = 0; i < _ids.size(); ++i) {
        // An id listed twice is one item.
        if (Video *v = found.value(_ids[i]); v && _ids.indexOf(_ids[i]) == i)
            out.append(v);
    }
    return out;
}

std::vector<FolderPickerModel::Row> FolderPickerModel::build() const
{
    std::vector<Row> rows;
    if (!_library)
        return rows;
    const QList<Video *> picked = items();
    for (const auto &folder : _library->folders()) {
        // std::all_of is true for an empty range, so without the isEmpty() test every folder would
        // be checked when nothing is picked.
        const bool all =
            !picked.isEmpty() && std::all_of(picked.begin(), picked.end(), [&](const Video *v) {
                return v->folderIds.contains(folder->id);
            });
        rows.push_back({folder->id, folder->name, folder->symbol, all});
    }
    return rows;
}

void FolderPickerModel::rebuild()
{
    std::vector<Row> next = build();
    const bool had = !_rows.empty();
    const bool sameFolders =
        next.size() == _rows.size() &&
        std::equal(next.begin(), next.end(), _rows.begin(),
                   [](const Row &a, const Row &b) { return a.folderId == b.folderId; });
    if (!sameFolders) {
        beginResetModel();
        _rows = std::move(next);
        endResetModel();
    } else {
        for (size_t i = 0; i < next.size(); ++i) {
            if (next[i] == _rows[i])
                continue;
            // Collected before next[i] is moved from below. With the list of roles, a changed
            // check mark does not make the view read the name again.
            QList<int> roles;
            if (next[i].name != _rows[i].name)
                roles << NameRole << Qt::DisplayRole;
            if (next[i].symbol != _rows[i].symbol)
                roles << SymbolRole;
            if (next[i].checked != _rows[i].checked)
                roles << CheckedRole;
            _rows[i] = std::move(next[i]);
            Q_EMIT dataChanged(index(int(i)), index(int(i)), roles);
        }
    }
    if (had != !_rows.empty())
        Q_EMIT hasFoldersChanged();
}

int FolderPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant FolderPickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows[size_t(index.row())];
    switch (role) {
    case FolderIdRole:
        return row.folderId;
    case NameRole:
    case Qt::DisplayRole:
        return row.name;
    case SymbolRole:
        return row.symbol;
    case CheckedRole:
        return row.checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderPickerModel::roleNames() const
{
    return {{FolderIdRole, "folderId"},
            {NameRole, "name"},
            {SymbolRole, "symbol"},
            {CheckedRole, "checked"}};
}

void FolderPickerModel::toggle(int row)
{
    if (!_library || row < 0 || row >= int(_rows.size()))
        return;
    Folder *folder = _library->folder(_rows[size_t(row)].folderId);
    const QList<Video *> picked = items();
    if (!folder || picked.isEmpty())
        return;
    const QString &id = folder->id;
    // Worked out from the items and not from the row's checked flag. With two of three items in
    // the folder allIn is false and the third one gets it; the next tap takes it out of all three.
    const bool allIn = std::all_of(picked.begin(), picked.end(),
                                   [&](const Video *v) { return v->folderIds.contains(id); });
    for (Video *v : picked) {
        if (allIn)
            v->folderIds.removeOne(id);
        else if (!v->folderIds.contains(id))
            v->folderIds.append(id);
    }
    // Every item is touched, also those that already had the folder.
    _library->changed(picked);
}

QString FolderPickerModel::createAndAdd(const QString &name)
{
    if (!_library || name.trimmed().isEmpty())
        return {};
    const QList<Video *> picked = items();
    // Lives until the return, so creating the folder and filling it fall within one batch.
    Library::Batch batch(*_library);
    Folder *folder = _library->createFolder(name);
    // The folder is new, so its id is on no item yet and the contains() test of toggle() is not
    // needed. With nothing picked the folder is still created, empty.
    for (Video *v : picked)
        v->folderIds.append(folder->id);
    _library->changed(picked);
    return folder->id;
}
