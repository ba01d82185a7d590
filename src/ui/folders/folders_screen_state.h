#pragma once

#include "ui/folders/collection_state.h"
#include "ui/folders/folders_overview.h"
#include "ui/menu_model.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqml.h>

class Folder;
class Library;
class Nav;
class Prefs;
class VideoActions;

// The folders tab: the overview, the open group's collection and the folder menu. The open
// group lives as long as the program (the tab keeps it across tab switches) and is not
// stored.
class FoldersScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The folders screen's state is owned by Services")
    Q_PROPERTY(FoldersOverview *overview READ overview CONSTANT)
    Q_PROPERTY(CollectionState *collection READ collection CONSTANT)
    // The open group's token (CollectionRef::token); empty on the overview.
    Q_PROPERTY(QString openRef READ openRef NOTIFY openChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)

public:
    FoldersScreenState(Library &library, Prefs &prefs, Nav &nav, VideoActions &actions,
                       QObject *parent = nullptr);

    FoldersOverview *overview() { return &_overview; }
    CollectionState *collection() { return &_collection; }
    QString openRef() const { return _open ? _open->token() : QString(); }
    bool isOpen() const { return _open.has_value(); }

    // Shows the group's collection; an unreadable token changes nothing.
    Q_INVOKABLE void open(const QString &ref);
    void open(const CollectionRef &ref);
    // Returns to the overview; false when it was already shown (the back step passes on).
    Q_INVOKABLE bool back();

    // The actions on one folder; null for a folder that does not exist.
    Q_INVOKABLE MenuModel *folderMenu(const QString &folderId);
    // The folder editor for a new folder.
    Q_INVOKABLE void newFolder() { Q_EMIT editRequested(QString()); }
    // Asks for confirmation (deleteRequested), then finishDelete.
    void remove(const QString &folderId);
    Q_INVOKABLE void finishDelete(const QString &folderId, bool confirmed);
    // Where the save dialog proposes a file of this name: the documents folder, or home.
    static QUrl documentsFile(const QString &name);

Q_SIGNALS:
    void openChanged();
    // The folder editor, for the folder or, with an empty id, for a new one.
    void editRequested(const QString &folderId);
    void deleteRequested(const QString &folderId, const QString &title, const QString &message,
                         const QString &action);
    void noticeRequested(const QString &text, const QString &icon);
    // The save dialog for the folder's bookmark file, proposing this file.
    void exportRequested(const QString &folderId, const QUrl &proposed);

private:
    Library &_library;
    VideoActions &_actions;
    FoldersOverview _overview;
    CollectionState _collection;
    std::optional<CollectionRef> _open;
};
