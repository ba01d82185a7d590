/*
 * Turns the text in the search field into result rows or suggestions. attach(), reached from the
 * full constructor or from componentComplete(), stores the services, connects their signals and
 * runs the first refresh(). From then on refresh() decides: a blank query shows suggestions, any
 * other text goes to LibrarySearch, whose reply lands in answered() and is dropped if the query or
 * order has moved on. _shown remembers which question the rows answer, and _suggestionsDirty saves
 * asking for the counts again while library and prefs stay the same.
 */
#include "ui/search/search_screen_state.h"

#include "core/category.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/library_search.h"
#include "data/search.h"
#include "ui/actions/video_actions.h"
#include "ui/nav.h"
#include "ui/ordered_categories.h"
#include "ui/search/search_request.h"
#include "ui/services.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>

SearchScreenState::SearchScreenState(QObject *parent) : QObject(parent)
{
    _recentTimer.setSingleShot(true);
    _recentTimer.setInterval(recentDelayMs);
    // _query is read when the timer fires, not when it starts, so only the text left after the
    // pause is recorded. With the 2000 ms delay, edits at 0 and 1500 ms record one search, at 3500
    // ms.
    connect(&_recentTimer, &QTimer::timeout, this, [this] {
        if (_prefs)
            _prefs->addRecentSearch(_query);
    });
    // A zero interval fires when control is back in the event loop, so signals emitted in a row
    // restart one timer and end in one refresh().
    _refresh.setSingleShot(true);
    _refresh.setInterval(0);
    connect(&_refresh, &QTimer::timeout, this, &SearchScreenState::refresh);
}

SearchScreenState::SearchScreenState(Library &library, Prefs &prefs, Nav &nav,
                                     VideoActions &actions, SearchRequest &request,
                                     LibrarySearch &search, QObject *parent)
    : SearchScreenState(parent)
{
    attach(library, prefs, nav, actions, request, search);
}

void SearchScreenState::componentComplete()
{
    // The other constructor has attached already; a second attach() would connect every signal
    // twice.
    if (_library)
        return;
    if (Services *s = Services::of(this))
        attach(*s->library(), *s->prefs(), *s->nav(), *s->actions(), *s->searchRequest(),
               *s->librarySearch());
}

void SearchScreenState::attach(Library &library, Prefs &prefs, Nav &nav, VideoActions &actions,
                               SearchRequest &request, LibrarySearch &search)
{
    _library = &library;
    _prefs = &prefs;
    _nav = &nav;
    _actions = &actions;
    _request = &request;
    _search = &search;
    // Must exist before refresh() below, which uses _items without a null check.
    _items = std::make_unique<VideoListModel>(&library, &nav);
    Q_EMIT itemsChanged();

    connect(&library, &Library::libraryChanged, this, [this] {
        _suggestionsDirty = true;
        _refresh.start();
    });
    connect(&prefs, &Prefs::prefsChanged, this, [this] {
        // The recent searches, the hidden categories, the order or the view. Results are
        // asked for again only in another order: recording a recent search changes none.
        _suggestionsDirty = true;
        // While results are shown the suggestions only stay marked dirty; they are rebuilt when
        // the field is next blank.
        if (_query.trimmed().isEmpty() || (_shown && _shown->second != _prefs->sort()))
            _refresh.start();
        else
            Q_EMIT changed();
    });
    connect(&search, &LibrarySearch::answered, this, &SearchScreenState::answered);
    connect(&search, &LibrarySearch::counted, this, &SearchScreenState::counted);
    // take() emits this signal as well, with nothing pending by then; the check keeps that second
    // call from taking again.
    connect(&request, &SearchRequest::pendingChanged, this, [this] {
        if (!_request->pending().isEmpty())
            takeRequest();
    });
    refresh();
}

LibraryScreenState::View SearchScreenState::view() const
{
    return _prefs && _prefs->view() == LibraryView::list ? LibraryScreenState::View::List
                                                         : LibraryScreenState::View::Grid;
}

QVariantList SearchScreenState::categories() const
{
    QVariantList out;
    for (const auto &[key, title] : _categories) {
        const auto info = CategoryInfo::of(key);
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("icon"), info ? info->icon : QString()}});
    }
    return out;
}

void SearchScreenState::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    _recentTimer.start();
    Q_EMIT queryChanged();
    // Runs at once instead of through the zero timer, so body and status already fit the new text
    // when setQuery() returns.
    refresh();
}

void SearchScreenState::submit()
{
    // Without this the timer would record the same query a second time.
    _recentTimer.stop();
    if (_prefs)
        _prefs->addRecentSearch(_query);
}

void SearchScreenState::clearRecent()
{
    if (_prefs)
        _prefs->clearRecentSearches();
}

void SearchScreenState::openCategory(const QString &key)
{
    if (_nav)
        _nav->filter(key);
}

void SearchScreenState::open(const QString &id, bool wide)
{
    if (_actions && _items)
        _actions->open(id, _items->ids(), wide);
}

bool SearchScreenState::takeRequest()
{
    if (!_request)
        return false;
    const QString query = _request->take();
    if (query.isEmpty())
        return false;
    setQuery(query);
    return true;
}

QString SearchScreenState::statusText(int found)
{
    if (found == 0)
        return L10n::tr(QStringLiteral("По словам ничего не нашлось"));
    return L10n::trf(QStringLiteral("Найдено: {n}"),
                     {{QStringLiteral("n"), QString::number(found)}});
}

QStringList SearchScreenState::suggestedCategories(const QStringList &ordered)
{
    QStringList out;
    // The cut comes before the filter, so unknown keys use up places: with twelve keys and one
    // unknown among the first ten, nine come out and the eleventh is not pulled in.
    for (const QString &key : ordered.mid(0, maxCategories)) {
        if (CategoryInfo::of(key))
            out.append(key);
    }
    return out;
}

QStringList SearchScreenState::mostUsedTags(const Library &library)
{
    TagTally tally;
    for (const auto &v : library.videos())
        tally.add(v->tags);
    return tally.top(maxTags);
}

void SearchScreenState::refresh()
{
    // A direct call does the work of a queued one too, so the queued one is dropped.
    _refresh.stop();
    if (!_library)
        return;
    if (_query.trimmed().isEmpty()) {
        // With no question remembered, the next query starts from Searching and its rows replace
        // the model whole instead of being merged.
        _shown.reset();
        if (_items->count() > 0)
            _items->resetItems({});
        if (_suggestionsDirty)
            rebuildSuggestions();
        _body = _library->count() == 0 ? Body::EmptyLibrary : Body::Suggestions;
        _status.clear();
        Q_EMIT changed();
        return;
    }
    // The answer comes back through answered(); until the first one the screen says it is
    // looking, and afterwards the last results stay until new ones replace them.
    _search->ask(_query, _prefs->sort());
    // Going from "ca" to "cat" with results on screen leaves Body::Results in place. Searching
    // appears only when the body was suggestions or the empty library.
    if (!_shown || _shown->first != _query) {
        if (_body != Body::Results && _body != Body::NoResults) {
            _body = Body::Searching;
            _status.clear();
        }
    }
    Q_EMIT changed();
}

// Replies may come late: one for "ca" is ignored once the field holds "cat", and any reply is
// ignored once the field is blank.
void SearchScreenState::answered(const QString &query, const QList<ItemRef> &found,
                                 LibrarySort sort)
{
    // Another order is asked for already.
    if (query != _query || query.trimmed().isEmpty() || sort != _prefs->sort())
        return;
    const std::pair<QString, LibrarySort> shown{query, sort};
    // The very rows shown already: the search thread hands out the same list again when the
    // matches did not change.
    const bool same = found.size() == _items->rows().size() &&
                      (found.isEmpty() || found.constData() == _items->rows().constData());
    // Must run before _shown and _body are updated below, since it asks what is on screen now.
    // Coming from Searching or NoResults the flag stays false, so those cards enter normally.
    setReplacing(!same && _body == Body::Results);
    if (!same && _shown == shown) {
        // The same question again (the library changed) keeps the rows that stay.
        QList<Video *> items;
        items.reserve(found.size());
        for (const ItemRef &r : found)
            items.append(r.video);
        _items->setItems(items);
    } else if (!same) {
        // The rows come made; the ones they replace are let go on the search thread.
        _search->release(_items->resetRows(found));
    }
    // Lowered right after the model change, so the flag covers just the signals the model sends
    // while its rows are replaced.
    setReplacing(false);
    _shown = shown;
    _body = found.isEmpty() ? Body::NoResults : Body::Results;
    _status = statusText(int(found.size()));
    Q_EMIT changed();
}

void SearchScreenState::rebuildSuggestions()
{
    // Cleared before asking, so a change that arrives while the counts are under way marks the
    // suggestions dirty again. Recent searches are read here directly; categories and tags keep
    // their old values until counted() brings new ones.
    _suggestionsDirty = false;
    _recent = _prefs->recentSearches();
    // The counts over every item come from the search thread.
    _search->askCounts(maxTags);
}

void SearchScreenState::counted(const LibrarySearch::CategoryCounts &categories,
                                const QStringList &tags)
{
    _categories.clear();
    // The pointer is used unchecked because suggestedCategories() has already removed keys without
    // category information.
    for (const QString &key : suggestedCategories(orderedCategories(categories, *_prefs)))
        _categories.emplace_back(key, CategoryInfo::of(key)->title);
    _tags.clear();
    for (const QString &tag : tags)
        _tags.append(QLatin1Char('#') + tag);
    Q_EMIT changed();
}

void SearchScreenState::setReplacing(bool replacing)
{
    if (_replacing == replacing)
        return;
    _replacing = replacing;
    Q_EMIT replacingChanged();
}
