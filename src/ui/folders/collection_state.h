#pragma once

#include "ui/folders/collection_ref.h"
#include "ui/library/library_screen_state.h"
#include "ui/library/video_list_model.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqml.h>

#include <optional>

class Library;
class Nav;
class Prefs;
class VideoActions;

// The collection page of the folders tab: the items of one group in the stored order and
// view, the page's texts and which of its buttons show.
class CollectionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The collection page is made by the folders screen")
    Q_PROPERTY(VideoListModel *items READ items CONSTANT)
    Q_PROPERTY(QString ref READ refToken NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString totals READ totals NOTIFY changed)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // At least one listed item is music: "Слушать" shows.
    Q_PROPERTY(bool canListen READ canListen NOTIFY changed)
    // The group is a folder that exists: the more button shows.
    Q_PROPERTY(QString folderId READ folderId NOTIFY changed)
    Q_PROPERTY(LibraryScreenState::View view READ view NOTIFY changed)

public:
    CollectionState(Library &library, Prefs &prefs, Nav &nav, VideoActions &actions,
                    QObject *parent = nullptr);

    VideoListModel *items() { return &_items; }
    std::optional<CollectionRef> ref() const { return _ref; }
    QString refToken() const { return _ref ? _ref->token() : QString(); }
    QString title() const { return _title; }
    QString icon() const { return _icon; }
    QString totals() const { return _totals; }
    bool hasItems() const { return _items.count() > 0; }
    QString emptyText() const { return _emptyText; }
    bool canListen() const { return _canListen; }
    QString folderId() const { return _folderId; }
    LibraryScreenState::View view() const;

    // Shows this group; the page keeps it until another is shown, also while it slides away.
    void setRef(const CollectionRef &ref);

    // A tap on an item: toggles it while selecting; otherwise opens it with the listed items
    // as the queue.
    Q_INVOKABLE void open(const QString &id, bool wide);
    // Opens the first music item with the listed music items as the queue.
    Q_INVOKABLE void listen(bool wide);
    // The listed music items, in list order.
    QStringList musicQueue() const;

    void flush();

Q_SIGNALS:
    void changed();

private:
    void schedule(bool libraryChanged);
    void rebuild();

    Library &_library;
    Prefs &_prefs;
    Nav &_nav;
    VideoActions &_actions;
    VideoListModel _items;
    std::optional<CollectionRef> _ref;
    std::optional<std::pair<CollectionRef, LibrarySort>> _shown;
    QString _title;
    QString _icon;
    QString _totals;
    QString _emptyText;
    bool _canListen = false;
    QString _folderId;
    bool _libraryDirty = true;
    // The library's item revision the shown list was taken at.
    std::optional<quint64> _builtRevision;
    QTimer _rebuild;
};
