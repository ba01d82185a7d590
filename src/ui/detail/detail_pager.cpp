/*
 * Keeps a queue of item ids and a position in it, and turns requests to move into signals for the
 * view. go(), and open() on a neighbour, just emit animateTo; the position follows when the view
 * reports back through pageChanged(). start() replaces queue and position at once, while removals
 * and resets in the library shrink the queue through prune(). In the pane a settled page is also
 * passed to Nav, and open() recognises the echo by its id.
 */
#include "ui/detail/detail_pager.h"

#include "data/library.h"
#include "ui/nav.h"
#include "ui/services.h"

#include <QSet>

#include <utility>

DetailPager::DetailPager(QObject *parent) : QObject(parent) {}

DetailPager::DetailPager(Library &library, Nav *nav, bool inPane, QObject *parent)
    : QObject(parent), _inPane(inPane)
{
    attach(library, nav);
}

void DetailPager::componentComplete()
{
    // The other constructor has attached already; a second attach() would connect the library's
    // signals twice.
    if (_library)
        return;
    if (Services *s = Services::of(this))
        attach(*s->library(), s->nav());
}

void DetailPager::attach(Library &library, Nav *nav)
{
    _library = &library;
    _nav = nav;
    // Only removals shorten the queue; other changes (the sorter's, many a second) need
    // no look at it.
    connect(&library, &Library::itemsRemoved, this,
            [this](const QStringList &ids) { prune(QSet<QString>(ids.begin(), ids.end())); });
    // A reset names no ids, so the queue is checked against the library instead.
    connect(&library, &Library::itemsReset, this, [this] { prune(missing()); });
}

void DetailPager::setInPane(bool inPane)
{
    if (_inPane == inPane)
        return;
    _inPane = inPane;
    Q_EMIT inPaneChanged();
}

QString DetailPager::currentId() const
{
    return idAt(_index);
}

QString DetailPager::idAt(int position) const
{
    return position >= 0 && position < _queue.size() ? _queue.at(position) : QString();
}

bool DetailPager::isHero(int position) const
{
    // idAt() gives an empty string outside the queue, which would equal an empty _opened without
    // the middle check.
    return !_inPane && !_opened.isEmpty() && idAt(position) == _opened;
}

void DetailPager::start(const QString &videoId, const QStringList &queue)
{
    _opened = videoId;
    _given = videoId;
    // Starting on x with {a, b} gives {x, a, b} at 0; starting on b with {a, b, c} keeps the queue
    // and gives 1.
    _queue = queue.contains(videoId) ? queue : QStringList{videoId} + queue;
    _index = int(_queue.indexOf(videoId));
    Q_EMIT queueChanged();
    Q_EMIT indexChanged();
    Q_EMIT restarted();
    prune(missing()); // ids that name no item are not paged to
}

DetailPager::Opened DetailPager::open(const QString &videoId, const QStringList &queue)
{
    // Repeating the last request changes nothing, even if the user has paged on since, so the view
    // is not pulled back.
    const QString before = std::exchange(_given, videoId);
    if (videoId == before || videoId == currentId())
        return Opened::unchanged; // the same item, or the echo of our own openPane
    const int at = int(_queue.indexOf(videoId));
    // From position 2, an item at 1 or 3 is animated to within the working queue, and the passed
    // queue is not taken over; one at 4 starts over.
    if (at >= 0 && std::abs(at - _index) == 1) {
        Q_EMIT animateTo(at);
        return Opened::animated;
    }
    start(videoId, queue);
    return Opened::restarted;
}

bool DetailPager::go(int step)
{
    const int target = _index + step;
    if (target < 0 || target >= _queue.size())
        return false;
    Q_EMIT animateTo(target);
    return true;
}

void DetailPager::pageChanged(int position)
{
    if (position < 0 || position >= _queue.size() || position == _index)
        return;
    // Set before openPane(), so that the echo arriving in open() already matches currentId().
    _index = position;
    Q_EMIT indexChanged();
    if (_inPane && _nav)
        _nav->openPane(_queue.at(_index), _queue);
}

void DetailPager::close()
{
    if (_inPane) {
        if (_nav)
            _nav->closePane();
    } else {
        Q_EMIT closeRequested();
    }
}

QSet<QString> DetailPager::missing() const
{
    QSet<QString> gone(_queue.begin(), _queue.end());
    // With no library nothing counts as gone, so prune() leaves the queue alone.
    if (!_library)
        return {};
    for (const Video *v : _library->byIds(_queue))
        gone.remove(v->id);
    return gone;
}

void DetailPager::prune(const QSet<QString> &gone)
{
    // Read before the queue changes, to find the item again at its new place: {a, b, c} at c
    // without a becomes {b, c} at 1.
    const QString shown = currentId();
    QStringList kept;
    kept.reserve(_queue.size());
    for (const QString &id : std::as_const(_queue)) {
        if (!gone.contains(id))
            kept.append(id);
    }
    if (kept.size() == _queue.size())
        return;
    _queue = kept;
    const int at = shown.isEmpty() ? -1 : int(_queue.indexOf(shown));
    _index = at >= 0 ? at : 0;
    Q_EMIT queueChanged();
    Q_EMIT indexChanged();
    if (_queue.isEmpty())
        close();
}
