/*
 * Keeps the list, texts and button flags of one opened group in step with the library and the
 * preferences. Their change signals go through schedule(), which starts a zero-length timer, so a
 * burst of them ends in one rebuild(); setRef() rebuilds at once, and flush() does so if a rebuild
 * is waiting. Taps then use the resulting list as the queue to open.
 */
#include "ui/folders/collection_state.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/prefs.h"
#include "ui/actions/video_actions.h"
#include "ui/library/library_sort.h"

#include <algorithm>
#include <utility>

CollectionState::CollectionState(Library &library, Prefs &prefs, Nav &nav, VideoActions &actions,
                                 QObject *parent)
    : QObject(parent), _library(library), _prefs(prefs), _nav(nav), _actions(actions),
      _items(&library, &nav)
{
    _rebuild.setSingleShot(true);
    _rebuild.setInterval(0);
    connect(&_rebuild, &QTimer::timeout, this, &CollectionState::rebuild);
    connect(&library, &Library::libraryChanged, this, [this] { schedule(true); });
    connect(&prefs, &Prefs::prefsChanged, this, [this] { schedule(false); });
}

LibraryScreenState::View CollectionState::view() const
{
    return _prefs.view() == LibraryView::list ? LibraryScreenState::View::List
                                              : LibraryScreenState::View::Grid;
}

void CollectionState::setRef(const CollectionRef &ref)
{
    if (_ref == ref)
        return;
    _ref = ref;
    _libraryDirty = true;
    rebuild();
}

void CollectionState::schedule(bool libraryChanged)
{
    // The flag is sticky: a preference change that follows a library change before the timer fires
    // must not clear it. Only rebuild() takes it back.
    _libraryDirty = _libraryDirty || libraryChanged;
    // Nothing to keep up to date until a group is shown.
    if (_ref)
        _rebuild.start();
}

void CollectionState::flush()
{
    if (_rebuild.isActive())
        rebuild();
}

void CollectionState::rebuild()
{
    // A direct call also covers a waiting one, which would otherwise repeat the same work.
    _rebuild.stop();
    if (!_ref)
        return;
    const LibrarySort sort = _prefs.sort();
    const bool libraryDirty = std::exchange(_libraryDirty, false);
    const quint64 revision = _library.itemsRevision();
    // Before the first build _builtRevision is empty and differs from every number, so the list is
    // then taken in any case.
    const bool itemsChanged = _builtRevision != revision;
    _builtRevision = revision;
    const std::pair<CollectionRef, LibrarySort> shown{*_ref, sort};
    // Items joining folders by their rules change only a folder's list.
    if (itemsChanged || (libraryDirty && _ref->isFolder()) || _shown != shown) {
        // A library change that leaves the item revision alone, seen from a category, skips this
        // block: the list stays and only the texts below are renewed.
        const QList<Video *> list = sortVideos(_ref->videos(_library), sort);
        // Another group or order is a new layout; the same one follows each change.
        if (_shown == shown)
            _items.setItems(list);
        else
            _items.resetItems(list);
        // Stored after the comparison above, which needs the previous pair to choose between
        // following a change and a fresh layout.
        _shown = shown;
    }
    const QList<Video *> listed = _items.items();
    _canListen =
        std::any_of(listed.begin(), listed.end(), [](const Video *v) { return v->isMusic(); });
    // Null for a folder that is gone as well as for other groups; both then get an empty folderId
    // and the general empty text.
    const Folder *folder = _ref->isFolder() ? _library.folder(*_ref->folderId) : nullptr;
    _folderId = folder ? folder->id : QString();
    _title = _ref->title(_library);
    _icon = _ref->icon(_library);
    QString totals = Fmt::items(listed.size());
    const double duration = Library::totalDuration(listed);
    // Under a minute the duration is left out: 59 seconds shows the item count alone, 60 adds the
    // time.
    if (duration >= 60)
        totals += QStringLiteral(" · ") + Fmt::longDuration(duration);
    _totals = totals;
    _emptyText =
        folder
            ? L10n::tr(QStringLiteral("Добавьте видео в эту папку из карточки или при сохранении."))
            : L10n::tr(QStringLiteral("Здесь появятся подходящие видео."));
    Q_EMIT changed();
}

void CollectionState::open(const QString &id, bool wide)
{
    if (_nav.selecting()) {
        _nav.toggle(id);
        return;
    }
    // An item may have left the list since it was drawn; opening it would pair it with a queue
    // that lacks it.
    if (_items.indexOf(id) < 0)
        return;
    _actions.open(id, _items.ids(), wide);
}

QStringList CollectionState::musicQueue() const
{
    QStringList out;
    for (const Video *v : _items.items()) {
        if (v->isMusic())
            out.append(v->id);
    }
    return out;
}

void CollectionState::listen(bool wide)
{
    // The queue uses the same isMusic() test as _canListen, and the item opened is its head. With
    // no music listed the call does nothing.
    const QStringList queue = musicQueue();
    if (!queue.isEmpty())
        _actions.open(queue.first(), queue, wide);
}
