/*
 * Takes library items through fetching, classification and filing, one at a time and driven by
 * callbacks. A library change leads to a scan, which queues due items; the run then takes the
 * first, fetches its metadata unless it is ready, sorts it, and schedules the next step through
 * the event loop. The marks keep a scan from queueing an item twice, and a counter tells the
 * sorter's own change signals from everyone else's. Nothing happens until start is called.
 */
#include "services/sorter.h"

#include "core/link_parser.h"
#include "data/library.h"
#include "data/prefs.h"
#include "services/keyword_classifier.h"

#include <QDebug>

#include <cmath>

namespace {

// Runs one step of an item's processing; the error it raised, or "".
QString guarded(const std::function<void()> &step)
{
    // A standard exception becomes text here, so the caller can still report completion. If it
    // escaped, _running would stay set and the queue would stall.
    try {
        step();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

Sorter::Sorter(Library &library, Prefs &prefs, QObject *parent)
    : QObject(parent), _library(library), _prefs(prefs)
{
}

void Sorter::start()
{
    // A second connection would run the handler twice for each change.
    if (_started)
        return;
    _started = true;
    connect(&_library, &Library::libraryChanged, this, &Sorter::_onLibraryChanged);
    _scan();
}

// The dates and marks are reset before the library announces the change, since the handler may
// scan during that call. The call does not go through _changed, so it counts as an outside change.
void Sorter::resortAll()
{
    for (const auto &v : _library.videos()) {
        if (!v->isCategoryManual)
            v->classifiedAt.reset();
    }
    _marks.forgetDone();
    _library.changed();
}

bool Sorter::isDue(const QString &id) const
{
    // _current is empty between items, and the first check keeps an empty id from matching it.
    return (!_current.isEmpty() && _current == id) || _queue.contains(id);
}

// Linear probing that returns the item's slot, or the empty slot where it would go. The size
// starts at 64 and doubles, so masking acts as a modulo: after slot 63 of 64 comes slot 0. The
// loop ends because set keeps at least half of the slots empty.
size_t Sorter::Marks::find(const Video *item) const
{
    const size_t mask = _slots.size() - 1;
    // Items are far larger than 64 bytes, so this keeps distinct items apart, and items
    // made one after another (as a library loads) land in nearby slots, which a scan in
    // library order then reads almost in sequence.
    size_t i = size_t(quintptr(item) >> 6) & mask;
    while (_slots[i].item && _slots[i].item != item)
        i = (i + 1) & mask;
    return i;
}

Sorter::Marks::State Sorter::Marks::state(const Video &item) const
{
    const Slot &slot = _slots[find(&item)];
    if (!slot.item)
        return none;
    // Usually the very same shared string; a different address may still hold the same text.
    const QString &id = _ids[slot.id];
    if (id.constData() != item.id.constData() && id != item.id)
        return none;
    return slot.state;
}

void Sorter::Marks::set(const Video &item, State state)
{
    Slot *slot = &_slots[find(&item)];
    if (!slot->item) {
        // Grows before the table passes half full: with 64 slots, the 33rd item gives 33 * 2 = 66
        // and doubles it to 128. Growing replaces the slots, so the pointer has to be looked up
        // again.
        if ((_ids.size() + 1) * 2 > _slots.size()) {
            grow();
            slot = &_slots[find(&item)];
        }
        slot->item = &item;
        slot->id = quint32(_ids.size());
        _ids.push_back(item.id);
    } else {
        // A known address may now belong to another item, so its id is refreshed in place.
        _ids[slot->id] = item.id;
    }
    slot->state = state;
}

// Only the state is reset. Emptying a slot would break the probe chains running through it, and
// queued items keep their mark so that they are not queued twice.
void Sorter::Marks::forgetDone()
{
    for (Slot &slot : _slots) {
        if (slot.state == done)
            slot.state = none;
    }
}

void Sorter::Marks::grow()
{
    std::vector<Slot> old(_slots.size() * 2);
    // After the swap, old holds the filled slots and _slots the larger empty table. Each entry is
    // placed anew because its position depends on the mask; its index into _ids stays valid.
    old.swap(_slots);
    for (const Slot &slot : old) {
        if (slot.item)
            _slots[find(slot.item)] = slot;
    }
}

void Sorter::_onLibraryChanged()
{
    const bool autoSortSame = _prefs.autoSort() == _autoSortAtScan;
    // The revision is still recorded for an own change, or the next outside signal would seem to
    // bring new items and cause a needless scan.
    if (_ownChange > 0 && autoSortSame) {
        _scannedRevision = _library.itemsRevision();
        return;
    }
    // Folders' own fields and items joining folders are nothing a scan reads, and a scan of
    // a large library is not free.
    if (_library.itemsRevision() == _scannedRevision && autoSortSame)
        return;
    if (_ownChange == 0)
        _indexStale = true;
    _scan();
}

// Metadata work is due even with automatic sorting off. A failed item qualifies again while it has
// fewer than two attempts, but its done mark keeps it out of scans until resortAll clears the mark
// or a new Sorter starts.
bool Sorter::_needsWork(const Video &item, bool autoSort) const
{
    switch (item.metadataState) {
    case MetadataState::pending:
    case MetadataState::loading:
        return true;
    case MetadataState::failed:
        if (item.fetchAttempts < 2)
            return true;
        break;
    case MetadataState::ready:
        break;
    }
    return autoSort && !item.isCategoryManual && !item.classifiedAt;
}

void Sorter::_scan()
{
    // Read once: the preference store is far slower than the checks below.
    const bool autoSort = _prefs.autoSort();
    _autoSortAtScan = autoSort;
    _scannedRevision = _library.itemsRevision();
    for (const auto &v : _library.videos()) {
        if (!_needsWork(*v, autoSort) || _marks.state(*v) != Marks::none)
            continue;
        _queue.append(v->id);
        // Set together with the queue entry, since this mark is what stops the next scan from
        // adding the item again.
        _marks.set(*v, Marks::queued);
    }
    // A run in progress reaches the new entries by itself; starting another would process two
    // items at once.
    if (!_running && !_queue.isEmpty())
        _run();
}

void Sorter::_run()
{
    // Set before the first item, because processing can change the library and re-enter _scan.
    _running = true;
    _next();
}

void Sorter::_next()
{
    while (!_queue.isEmpty()) {
        const QString id = _queue.takeFirst();
        Video *item = _find(id);
        if (!item)
            continue; // deleted while it waited
        // Marked before processing, so that scans set off along the way do not queue the item
        // again.
        _marks.set(*item, Marks::done);
        _current = id;
        // The address is copied because _apply may replace it with the resolved one; the warning
        // names the one the item started with.
        _process(item, [this, id, url = item->url](const QString &error) {
            if (!error.isEmpty()) {
                qWarning().noquote() << QStringLiteral("Mivora: processing ") + url +
                                            QStringLiteral(" failed: ") + error;
            }
            // Cleared before the signal, so a listener asking isDue no longer finds this item in
            // hand.
            _current.clear();
            Q_EMIT processed(id);
            // The next item starts from the event loop, so a long run (resortAll over a big
            // library) leaves the interface responsive between items.
            QMetaObject::invokeMethod(this, &Sorter::_next, Qt::QueuedConnection);
        });
        return;
    }
    _running = false;
}

// Each path ends in done, which is what moves the queue along: a ready item is only sorted, a
// failure before the fetch is reported at once, and otherwise the fetch's callback finishes the
// work.
void Sorter::_process(Video *item, std::function<void(const QString &error)> done)
{
    if (item->metadataState == MetadataState::ready) {
        done(guarded([&] { _sort(item); }));
        return;
    }
    const QString error = guarded([&] {
        item->metadataState = MetadataState::loading;
        _changed(item);
    });
    if (!error.isEmpty()) {
        done(error);
        return;
    }
    // The id is captured separately because item may dangle by the time the answer arrives; the
    // pointer is only compared until _find confirms it.
    MetadataService::fetch(item->uri(), this, [this, item, id = item->id, done](const Metadata &m) {
        // The item may have been deleted while its metadata was on the way.
        if (_find(id) != item) {
            done({});
            return;
        }
        done(guarded([&] {
            _afterFetch(item, m);
            _sort(item);
        }));
    });
}

void Sorter::_afterFetch(Video *item, const Metadata &metadata)
{
    item->fetchAttempts += 1;
    _apply(*item, metadata);
    // A title the item already had is enough to count as ready, even if the fetch brought nothing.
    // An author or duration alone is not.
    const bool found = (metadata.title && !metadata.title->isEmpty()) ||
                       (metadata.thumbnailUrl && !metadata.thumbnailUrl->isEmpty()) ||
                       !item->title.isEmpty();
    item->metadataState = found ? MetadataState::ready : MetadataState::failed;
    _changed(item);
}

void Sorter::_sort(Video *item)
{
    // The classification date makes this a one-time step until resortAll clears it. An item whose
    // fetch failed also gets here and is classified by what is known.
    if (!_prefs.autoSort() || item->isCategoryManual || item->classifiedAt)
        return;
    _classify(*item);
    // The new category is part of the search text that keyword rules read.
    item->touch();
    _library.applyFolderRules(item);
    _changed(item);
}

// Absent or empty values never overwrite what the item has, and a title set by the user is kept.
void Sorter::_apply(Video &item, const Metadata &metadata)
{
    const auto text = [](const std::optional<QString> &s) { return s && !s->isEmpty(); };
    if (!item.isTitleCustom && text(metadata.title))
        item.title = *metadata.title;
    if (text(metadata.author))
        item.author = *metadata.author;
    if (text(metadata.authorUrl))
        item.authorUrl = metadata.authorUrl;
    if (text(metadata.description))
        item.summary = *metadata.description;
    if (text(metadata.thumbnailUrl))
        item.thumbnailUrl = metadata.thumbnailUrl;
    // Both bounds are exclusive: 1.78 is taken, while 0.3 and 4.0 leave the old ratio in place.
    if (metadata.aspectRatio && std::isfinite(*metadata.aspectRatio) &&
        *metadata.aspectRatio > 0.3 && *metadata.aspectRatio < 4.0)
        item.aspectRatio = *metadata.aspectRatio;
    if (metadata.duration && *metadata.duration > 0)
        item.duration = metadata.duration;
    if (metadata.publishedAt)
        item.publishedAt = metadata.publishedAt;
    // The key and source are derived from the address, so they are recomputed with it to stay in
    // agreement.
    if (metadata.resolvedUrl) {
        const QUrl &resolved = *metadata.resolvedUrl;
        item.url = resolved.toString(QUrl::FullyEncoded);
        item.canonicalKey = LinkParser::canonicalKey(resolved);
        item.source = Sources::detect(resolved);
        if (!item.thumbnailUrl)
            item.thumbnailUrl = LinkParser::youTubeThumbnail(resolved);
        // Comes after the fetched ratio so that it overrides it; 0.5625 is 9 divided by 16.
        if (LinkParser::isVertical(resolved))
            item.aspectRatio = 0.5625;
    }
}

void Sorter::_classify(Video &item) const
{
    const QUrl uri = item.uri();
    const QString link = uri.host() + uri.path();
    if (!item.isCategoryManual) {
        const QString summary = item.summary;
        const KeywordVerdict verdict = KeywordClassifier::classify(
            item.author, link, summary, item.title, item.note, item.tags);
        ItemCategory category = verdict.category;
        // A clearly upright item moves from sound to music videos: 0.5625 moves, a square 1.0
        // stays.
        if (category == ItemCategory::sound && item.aspectRatio < 0.95)
            category = ItemCategory::musicVideos;
        item.setCategory(category);
        item.customCategory.clear();
        QStringList suggested;
        for (const QString &tag : LinkParser::hashtags(item.title + u' ' + summary)) {
            if (suggested.size() == 5)
                break;
            // Tags the item already has are skipped without using up one of the five places.
            if (!item.tags.contains(tag))
                suggested.append(tag);
        }
        item.suggestedTags = suggested;
    }
    item.classifiedAt = _now();
}

void Sorter::_changed(Video *item)
{
    // A counter rather than a flag, so nested calls work. The destructor lowers it even when the
    // library throws; otherwise later outside changes would pass for the sorter's own.
    ++_ownChange;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{_ownChange};
    _library.changed(item);
}

Video *Sorter::_find(const QString &id)
{
    // Rebuilt only on the first lookup after an outside change, so a burst of changes costs one
    // rebuild. The pointers do not own the items.
    if (_indexStale) {
        _index.clear();
        _index.reserve(qsizetype(_library.videos().size()));
        // Backwards, so that the first item with an id wins.
        const auto &videos = _library.videos();
        for (auto it = videos.rbegin(); it != videos.rend(); ++it)
            _index.insert((*it)->id, it->get());
        _indexStale = false;
    }
    return _index.value(id, nullptr);
}
