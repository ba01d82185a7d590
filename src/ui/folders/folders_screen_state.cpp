/*
 * Keeps track of which group is open and turns requests from QML into library calls or into
 * signals that ask the view for a dialog. open() and back() change _open and announce it; the
 * collection object stays the same throughout and is only given another ref. Menu actions hold the
 * folder's id and resolve it when used. Deleting takes two calls: remove() emits the question, and
 * finishDelete() brings back the answer and does the work.
 */
#include "ui/folders/folders_screen_state.h"

#include "core/l10n.h"
#include "data/library.h"
#include "ui/actions/video_actions.h"
#include "ui/bookmark_files.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// The keys are Cyrillic literals, so their bytes have to be read as UTF-8 to form the lookup
// string.
QString text(const char *key)
{
    return L10n::tr(QString::fromUtf8(key));
}
} // namespace

FoldersScreenState::FoldersScreenState(Library &library, Prefs &prefs, Nav &nav,
                                       VideoActions &actions, QObject *parent)
    : QObject(parent), _library(library), _actions(actions), _overview(library, prefs),
      _collection(library, prefs, nav, actions)
{
}

void FoldersScreenState::open(const QString &ref)
{
    if (const std::optional<CollectionRef> r = CollectionRef::fromToken(ref))
        open(*r);
}

void FoldersScreenState::open(const CollectionRef &ref)
{
    // The collection gets its ref before openChanged, so whoever reacts to the signal already
    // finds the new group there. It also gets it when the same group is opened again, though no
    // signal follows then.
    _collection.setRef(ref);
    if (_open == ref)
        return;
    _open = ref;
    Q_EMIT openChanged();
}

bool FoldersScreenState::back()
{
    if (!_open)
        return false;
    // The collection keeps its last ref; only _open tells that the overview is showing.
    _open.reset();
    Q_EMIT openChanged();
    return true;
}

MenuModel *FoldersScreenState::folderMenu(const QString &folderId)
{
    const Folder *folder = _library.folder(folderId);
    if (!folder)
        return nullptr;
    // No parent is passed. A parentless object returned to QML belongs to the engine, while a C++
    // caller has to delete it itself.
    auto *menu = new MenuModel(folder->name);
    const QString id = folder->id;
    // Each action looks the folder up again: it may be gone by the time the menu is used.
    // An empty folder says so instead of doing nothing.
    const auto ids = [this, id] {
        QStringList out;
        if (const Folder *f = _library.folder(id)) {
            for (const Video *v : _library.videosIn(f))
                out.append(v->id);
        }
        // A folder deleted in the meantime leaves the list empty too and gives the same notice.
        if (out.isEmpty())
            Q_EMIT noticeRequested(text("В папке пока нет видео"), QStringLiteral("folder"));
        return out;
    };
    menu->action(QStringLiteral("edit"), text("Изменить"), QStringLiteral("pencil"), [this, id] {
        if (_library.folder(id))
            Q_EMIT editRequested(id);
    });
    menu->action(QStringLiteral("nearby"), text("Отправить на устройство"),
                 QStringLiteral("antenna.radiowaves.left.and.right"), [this, ids] {
                     if (const QStringList list = ids(); !list.isEmpty())
                         _actions.sendToDevice(list);
                 });
    menu->action(QStringLiteral("sendToMivora"), text("Отправить в Mivora"),
                 QStringLiteral("paperplane"), [this, ids] {
                     if (const QStringList list = ids(); !list.isEmpty())
                         _actions.sendToMivora(list);
                 });
    menu->action(QStringLiteral("exportBookmarks"), text("Экспортировать закладки"),
                 QStringLiteral("square.and.arrow.up"), [this, id, ids] {
                     // The list only decides whether to go on, and ids() gives the notice if it is
                     // empty; the signal carries the folder's id.
                     if (!ids().isEmpty())
                         Q_EMIT exportRequested(
                             id, documentsFile(BookmarkFiles(_library).suggestedFileName(id)));
                 });
    menu->divider();
    menu->action(
        QStringLiteral("delete"), text("Удалить папку"), QStringLiteral("trash"),
        [this, id] { remove(id); }, true);
    return menu;
}

void FoldersScreenState::remove(const QString &folderId)
{
    const Folder *folder = _library.folder(folderId);
    if (!folder)
        return;
    // Nothing is deleted yet: the receiver has to hand the same id to finishDelete().
    Q_EMIT deleteRequested(
        folderId,
        L10n::trf(QStringLiteral("Удалить «{name}»?"), {{QStringLiteral("name"), folder->name}}),
        text("Видео останутся в библиотеке."), text("Удалить"));
}

void FoldersScreenState::finishDelete(const QString &folderId, bool confirmed)
{
    if (!confirmed)
        return;
    // The folder may have vanished while the question was open; a confirmed answer then does
    // nothing.
    if (Folder *folder = _library.folder(folderId))
        _library.deleteFolder(folder);
}

QUrl FoldersScreenState::documentsFile(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty path needs its own test: QDir takes it for the working directory, which would pass
    // the exists() check.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}
