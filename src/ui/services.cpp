/*
 * Gathers the application's services, the helpers and the long-lived screen states into one QML
 * singleton. install() has to come first, since create() builds the object from the pointer it
 * stored. C++ objects made by QML then reach the same instance through of(). The helpers are
 * children of Services and go with it, while prefs, library and sorter stay with AppServices.
 */
#include "ui/services.h"

#include "app/app_services.h"
#include "core/fmt.h"
#include "core/l10n.h"
#include "ui/cards/thumbnail_provider.h"

#include <QQmlEngine>

namespace {
AppServices *installed = nullptr;
}

void Services::install(AppServices *services)
{
    installed = services;
}

Services *Services::create(QQmlEngine *engine, QJSEngine *)
{
    Q_ASSERT(installed);
    installThumbnails(engine);
    auto *s = new Services(installed);
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    return s;
}

Services *Services::of(QObject *object)
{
    QQmlEngine *engine = qmlEngine(object);
    const int type = qmlTypeId("Mivora", 1, 0, "Services");
    // qmlTypeId() is negative for an unregistered type. The first lookup may itself build the
    // singleton through create().
    return engine && type >= 0 ? engine->singletonInstance<Services *>(type) : nullptr;
}

// Members are initialised in header order, so _nav and _actions must stay declared before the
// screen states that dereference them.
Services::Services(AppServices *services)
    : _services(services), _nav(new Nav(this)),
      _actions(new VideoActions(*services->library, *_nav, {}, this)),
      _libraryScreen(
          new LibraryScreenState(*services->library, *services->prefs, *_nav, *_actions, this)),
      _foldersScreen(
          new FoldersScreenState(*services->library, *services->prefs, *_nav, *_actions, this)),
      _pops(new PopTracker(*services->library, &QDateTime::currentDateTimeUtc, this)),
      _searchRequest(new SearchRequest(this)),
      _bookmarks(new BookmarkFiles(*services->library, this)),
      _librarySearch(new LibrarySearch(*services->library, this)),
      _language(L10n::code())
{
    connect(_services->prefs.get(), &Prefs::languageChanged, this, [this] {
        // Compares the resulting code, so a changed preference that yields the same language does
        // not refresh the search data.
        if (_language != L10n::code()) {
            _language = L10n::code();
            // Category titles are part of what search reads.
            _librarySearch->refreshAll();
            Q_EMIT languageChanged();
        }
    });
}

Prefs *Services::prefs() const
{
    return _services->prefs.get();
}

Library *Services::library() const
{
    return _services->library.get();
}

Sorter *Services::sorter() const
{
    return _services->sorter.get();
}

QString Services::readOnlyReason() const
{
    return _services->readOnlyReason();
}

QString Services::language() const
{
    return _language;
}

QString Services::items(int n) const
{
    return Fmt::items(n);
}
