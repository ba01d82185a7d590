#pragma once

#include "data/library.h"
#include "data/library_search.h"
#include "data/prefs.h"
#include "ui/actions/video_actions.h"
#include "ui/bookmark_files.h"
#include "ui/cards/pop_tracker.h"
#include "ui/folders/folders_screen_state.h"
#include "ui/library/library_screen_state.h"
#include "ui/nav.h"
#include "ui/search/search_request.h"

#include <QObject>
#include <QtQml/qqml.h>

class AppServices;
class Sorter;
class QQmlEngine;
class QJSEngine;

// QML knows these C++ types by name, so properties of these types are typed in QML.
struct PrefsForeign {
    Q_GADGET
    QML_FOREIGN(Prefs)
    QML_NAMED_ELEMENT(Prefs)
    QML_UNCREATABLE("Prefs is owned by the application")
};

struct LibraryForeign {
    Q_GADGET
    QML_FOREIGN(Library)
    QML_NAMED_ELEMENT(Library)
    QML_UNCREATABLE("Library is owned by the application")
};

// The one way screens reach the application's services.
class Services : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Prefs *prefs READ prefs CONSTANT)
    Q_PROPERTY(Library *library READ library CONSTANT)
    Q_PROPERTY(Nav *nav READ nav CONSTANT)
    // What a user can do with saved items, the same on every screen.
    Q_PROPERTY(VideoActions *actions READ actions CONSTANT)
    // One state object per screen; the screens are kept alive, so is their state.
    Q_PROPERTY(LibraryScreenState *libraryScreen READ libraryScreen CONSTANT)
    Q_PROPERTY(FoldersScreenState *foldersScreen READ foldersScreen CONSTANT)
    Q_PROPERTY(PopTracker *pops READ pops CONSTANT)
    // A query that another screen left for the search screen.
    Q_PROPERTY(SearchRequest *searchRequest READ searchRequest CONSTANT)
    // Browsers' bookmark files in and out.
    Q_PROPERTY(BookmarkFiles *bookmarks READ bookmarks CONSTANT)
    // Empty, or the reason this copy does not save the library.
    Q_PROPERTY(QString readOnlyReason READ readOnlyReason CONSTANT)
    // The interface language; bindings that format text depend on it to re-run on a switch.
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    static void install(AppServices *services);
    static Services *create(QQmlEngine *, QJSEngine *);
    // The services of the engine that made `object` (a QML-created view-model); null
    // outside an engine.
    static Services *of(QObject *object);

    Prefs *prefs() const;
    Library *library() const;
    Sorter *sorter() const;
    Nav *nav() const { return _nav; }
    VideoActions *actions() const { return _actions; }
    LibraryScreenState *libraryScreen() const { return _libraryScreen; }
    FoldersScreenState *foldersScreen() const { return _foldersScreen; }
    PopTracker *pops() const { return _pops; }
    SearchRequest *searchRequest() const { return _searchRequest; }
    BookmarkFiles *bookmarks() const { return _bookmarks; }
    // Searches the library off the interface thread; built as soon as the services exist.
    LibrarySearch *librarySearch() const { return _librarySearch; }
    QString readOnlyReason() const;
    QString language() const;

    // Counted nouns and formatting for screens.
    Q_INVOKABLE QString items(int n) const;

Q_SIGNALS:
    void languageChanged();

private:
    explicit Services(AppServices *services);
    AppServices *_services;
    Nav *_nav;
    VideoActions *_actions;
    LibraryScreenState *_libraryScreen;
    FoldersScreenState *_foldersScreen;
    PopTracker *_pops;
    SearchRequest *_searchRequest;
    BookmarkFiles *_bookmarks;
    LibrarySearch *_librarySearch;
    QString _language;
};
