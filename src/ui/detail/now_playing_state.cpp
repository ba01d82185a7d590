/*
 * Joins the play order, the library and the player controller into the state the screen reads.
 * attach() builds the queue and the row model, start() fills the queue, and from then on each
 * change of the queue comes back through queueChanged(), which refreshes the rows and resets the
 * controller when another item is current. The end of an item travels the other way, from the
 * controller through itemEnded() to the queue. Item details are looked up in the library on each
 * read, so an edit needs only a changed() signal. Until attach() has run there is no queue, and
 * the getters that depend on it give empty or default values.
 */
#include "ui/detail/now_playing_state.h"

#include "core/l10n.h"
#include "core/link_parser.h"
#include "core/source.h"
#include "data/library.h"
#include "data/prefs.h"
#include "ui/detail/mpris.h"
#include "ui/services.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSet>

#include <cmath>

namespace {

QString text(const char *key)
{
    return L10n::tr(QString::fromUtf8(key));
}

void copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

// ---- Now playing ----

NowPlayingState::NowPlayingState(QObject *parent)
    : QObject(parent), _controller(new PlayerController(this)), _rows(nullptr)
{
    _sleep.setSingleShot(true);
    connect(&_sleep, &QTimer::timeout, this, [this] {
        // Cleared before the signals, so whoever handles them already sees sleeping() as false.
        _sleepAt.reset();
        Q_EMIT sleepChanged();
        Q_EMIT closeRequested();
    });
    // The controller also reports every accepted position step; comparing with the last known
    // value lets only a real flip between playing and paused through.
    connect(_controller, &PlayerController::changed, this, [this] {
        if (playing() != _wasPlaying) {
            _wasPlaying = playing();
            Q_EMIT playingChanged();
        }
    });
    connect(_controller, &PlayerController::ended, this, &NowPlayingState::itemEnded);
}

NowPlayingState::NowPlayingState(Library &library, Prefs *prefs, Seams seams, QObject *parent)
    : NowPlayingState(parent)
{
    // Must come before attach(), which fills the empty seams and hands the clock and the random
    // source to the queue.
    _seams = std::move(seams);
    attach(library, prefs);
}

// Defined here because the header only forward-declares Mpris, and destroying its unique_ptr needs
// the complete type.
NowPlayingState::~NowPlayingState() = default;

void NowPlayingState::componentComplete()
{
    // A state constructed with a library is already attached; attaching again would replace its
    // queue and connect the library's signals twice.
    if (!_library) {
        Services *services = Services::of(this);
        if (!services) {
            qWarning() << "Mivora: the now-playing screen has no services";
            return;
        }
        attach(*services->library(), services->prefs());
    }
    start(_startQueue, _startId, _startShuffled);
    _mpris = std::make_unique<Mpris>(*this, QDBusConnection::sessionBus());
}

void NowPlayingState::attach(Library &library, Prefs *prefs)
{
    _library = &library;
    if (!_seams.clock)
        _seams.clock = [] { return QDateTime::currentDateTime(); };
    if (!_seams.openUrl)
        _seams.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    if (!_seams.copyText)
        _seams.copyText = &copyToClipboard;
    // The clock has its default by now. The random source may still be empty, in which case the
    // queue supplies its own.
    _queue = std::make_unique<NowPlayingQueue>(library, _seams.clock, _seams.random);
    connect(_queue.get(), &NowPlayingQueue::changed, this, &NowPlayingState::queueChanged);
    // queueChanged() uses the rows without a null check, so they have to exist before anything
    // makes the queue emit changed().
    _rows = new VideoListModel(&library, nullptr, this);
    Q_EMIT rowsChanged();

    connect(&library, &Library::itemsUpdated, this, &NowPlayingState::libraryUpdated);
    // The result of the queue's dropMissing() is not needed, since its changed() signal already
    // brings a new current item to queueChanged(). Before start() the order is empty anyway, and
    // _started keeps that from closing the screen.
    const auto dropMissing = [this] {
        _queue->dropMissing();
        // Nothing left to play.
        if (_started && _queue->order().isEmpty())
            Q_EMIT closeRequested();
    };
    connect(&library, &Library::itemsRemoved, this, dropMissing);
    // After a reset every id may still exist while the details differ. The queue then emits
    // nothing, so the empty list, which stands for any item, forces a refresh.
    connect(&library, &Library::itemsReset, this, [this, dropMissing] {
        dropMissing();
        libraryUpdated({});
    });
    if (prefs) {
        // All three signals are needed, because translated texts sit behind each of them: the
        // heading, the play label and the sleep text.
        connect(prefs, &Prefs::languageChanged, this, [this] {
            Q_EMIT changed();
            Q_EMIT playingChanged();
            Q_EMIT sleepChanged();
        });
    }
}

void NowPlayingState::setQueue(const QStringList &queue)
{
    if (queue == _startQueue)
        return;
    _startQueue = queue;
    Q_EMIT startChanged();
}

void NowPlayingState::setStartId(const QString &id)
{
    if (id == _startId)
        return;
    _startId = id;
    Q_EMIT startChanged();
}

void NowPlayingState::setStartShuffled(bool shuffled)
{
    if (shuffled == _startShuffled)
        return;
    _startShuffled = shuffled;
    Q_EMIT startChanged();
}

void NowPlayingState::start(const QStringList &queue, const QString &startId, bool shuffle)
{
    if (!_queue)
        return;
    // Each item once: the order is a list of items, and rows are keyed by id.
    QStringList ids;
    QSet<QString> seen;
    // A queue of A, B, A becomes A, B. The queue finds its current item with indexOf, which would
    // only ever find the first of two equal ids.
    for (const Video *v : _library->byIds(queue)) {
        if (!seen.contains(v->id)) {
            seen.insert(v->id);
            ids.append(v->id);
        }
    }
    _started = true;
    _queue->arrange(ids, startId, shuffle);
}

void NowPlayingState::queueChanged()
{
    _rows->setItems(_library->byIds(_queue->order()));
    // Shuffle, repeat and removals of other items also end up here with the same current item, and
    // its player must then keep its position and state.
    if (_queue->currentId() != _shownId) {
        _shownId = _queue->currentId();
        // A new item starts from nothing: its player reports afresh.
        _controller->reset();
        // Sent after the reset, so that nobody reads the old item's position as the new one's.
        Q_EMIT itemChanged();
    }
    Q_EMIT changed();
}

void NowPlayingState::libraryUpdated(const QStringList &ids)
{
    // An empty list means that any item may have changed.
    if (ids.isEmpty() || ids.contains(currentId()))
        Q_EMIT changed();
}

void NowPlayingState::itemEnded()
{
    if (!_queue)
        return;
    // For a next item nothing is left to do, since go() inside ended() has already run
    // queueChanged() and with it the controller's reset.
    switch (_queue->ended()) {
    case NowPlayingQueue::End::replay:
        // On YouTube a seek also plays on.
        seekTo(0);
        break;
    case NowPlayingQueue::End::next: // the new item has been made current
    case NowPlayingQueue::End::stop: // the last one stays, stopped
        break;
    }
}

// ---- What the screen shows ----

Video *NowPlayingState::current() const
{
    // The library is held by a QPointer, so this also gives null once the library is destroyed.
    return _queue && _library ? _library->byId(_queue->currentId()) : nullptr;
}

int NowPlayingState::currentIndex() const
{
    // The queue keeps index 0 even when it is empty; -1 tells that case apart from a real first
    // row.
    return _queue && !_queue->order().isEmpty() ? _queue->index() : -1;
}

QString NowPlayingState::currentId() const
{
    return _queue ? _queue->currentId() : QString();
}

int NowPlayingState::count() const
{
    return _queue ? int(_queue->order().size()) : 0;
}

QString NowPlayingState::title() const
{
    const Video *v = current();
    return v ? v->displayTitle() : QString();
}

QString NowPlayingState::authorLine() const
{
    const Video *v = current();
    if (!v)
        return {};
    const QString source = Sources::displayName(v->source);
    return v->author.isEmpty() ? source : v->author + QStringLiteral(" · ") + source;
}

QString NowPlayingState::url() const
{
    const Video *v = current();
    return v ? v->url : QString();
}

QString NowPlayingState::thumbnailUrl() const
{
    const Video *v = current();
    return v ? v->thumbnailUrl.value_or(QString()) : QString();
}

double NowPlayingState::aspectRatio() const
{
    const Video *v = current();
    // Without an item the common 16:9 shape stands in.
    return v ? v->aspectRatio : 16.0 / 9.0;
}

QString NowPlayingState::metadataState() const
{
    const Video *v = current();
    return v ? MetadataStates::name(v->metadataState) : QString();
}

QString NowPlayingState::category() const
{
    const Video *v = current();
    return v ? v->categoryKey() : QString();
}

QString NowPlayingState::source() const
{
    const Video *v = current();
    return Sources::name(v ? v->source : Source::web);
}

bool NowPlayingState::canPlay() const
{
    const Video *v = current();
    return v && InlinePlayer::canPlay(v->uri());
}

bool NowPlayingState::canSeek() const
{
    const Video *v = current();
    if (!v)
        return false;
    // InlinePlayer::html() makes the same test on the embed link to set the page's YT flag, and
    // the page's seek() does nothing without that flag. The two have to agree.
    const std::optional<QUrl> embed = LinkParser::embedUrl(v->uri());
    return embed && Sources::detect(*embed) == Source::youtube;
}

QString NowPlayingState::heading() const
{
    return text("Сейчас играет");
}

QString NowPlayingState::positionText() const
{
    return _queue ? _queue->positionText() : QString();
}

bool NowPlayingState::hasPrevious() const
{
    return _queue && _queue->index() >= 1;
}

bool NowPlayingState::hasNext() const
{
    // An empty order gives 0 + 1 < 0, which is false, so there is no next item.
    return _queue && _queue->index() + 1 < _queue->order().size();
}

bool NowPlayingState::shuffle() const
{
    return _queue && _queue->shuffle();
}

bool NowPlayingState::repeat() const
{
    return _queue && _queue->repeat();
}

QString NowPlayingState::playIcon() const
{
    return playing() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString NowPlayingState::playLabel() const
{
    return playing() ? text("Пауза") : text("Воспроизвести");
}

QString NowPlayingState::sleepText() const
{
    return NowPlayingQueue::sleepLabel(_sleepAt ? std::optional<QTime>(_sleepAt->time())
                                                : std::nullopt);
}

int NowPlayingState::currentSecond() const
{
    if (!canPlay())
        return 0;
    const double at = _controller->position();
    // Checked before the conversion, since turning NaN or infinity into an int is undefined. 83.7
    // gives 83.
    return std::isfinite(at) && at > 0 ? int(std::floor(at)) : 0;
}

// ---- What the screen does ----

bool NowPlayingState::go(int step)
{
    return _queue && _queue->go(step);
}

void NowPlayingState::jumpTo(int row)
{
    if (_queue && row >= 0 && row < _queue->order().size())
        _queue->go(row - _queue->index());
}

void NowPlayingState::togglePlay()
{
    if (canPlay())
        _controller->toggle();
}

void NowPlayingState::play()
{
    if (canPlay())
        _controller->play();
}

void NowPlayingState::pause()
{
    if (canPlay())
        _controller->pause();
}

void NowPlayingState::toggleShuffle()
{
    if (_queue)
        _queue->toggleShuffle();
}

void NowPlayingState::toggleRepeat()
{
    if (_queue)
        _queue->toggleRepeat();
}

void NowPlayingState::setShuffle(bool on)
{
    // The queue can only toggle, so asking for the value already set must do nothing rather than
    // flip it.
    if (shuffle() != on)
        toggleShuffle();
}

void NowPlayingState::setRepeat(bool on)
{
    if (repeat() != on)
        toggleRepeat();
}

bool NowPlayingState::seekTo(double seconds)
{
    if (!canSeek() || !_controller->attached() || !std::isfinite(seconds))
        return false;
    // Rounded here so that seeked() reports the very second the controller sends: 12.9 becomes 12,
    // and -3 becomes 0.
    const double at = std::trunc(std::max(0.0, seconds));
    _controller->seek(at);
    Q_EMIT seeked(at);
    return true;
}

void NowPlayingState::markMoment()
{
    if (!_queue || !current())
        return;
    // The note is changed while the arguments are evaluated, so the notice appears after the
    // library has been told.
    Q_EMIT noticeRequested(_queue->markMoment(currentSecond()), QStringLiteral("bookmark"));
}

void NowPlayingState::copyMomentLink()
{
    const Video *v = current();
    if (!v)
        return;
    const int second = currentSecond();
    // At second 0 the item's link is copied as it is, with no time added.
    _seams.copyText(second > 0 ? LinkParser::urlAt(v->uri(), second).toString(QUrl::FullyEncoded)
                               : v->url);
    Q_EMIT noticeRequested(text("Ссылка на момент скопирована"), QStringLiteral("link"));
}

void NowPlayingState::openOutside()
{
    // Playing here already marked the item; opening it elsewhere does not again.
    if (const Video *v = current())
        _seams.openUrl(LinkParser::urlAt(v->uri(), currentSecond()));
}

void NowPlayingState::copyLink()
{
    const Video *v = current();
    if (!v)
        return;
    _seams.copyText(v->url);
    Q_EMIT noticeRequested(text("Ссылка скопирована"), QStringLiteral("link"));
}

MenuModel *NowPlayingState::moreMenu()
{
    const Video *v = current();
    if (!v)
        return nullptr;
    auto *m = new MenuModel(v->displayTitle());
    // The menu may outlive this object; its actions check the guarded pointer and then do nothing.
    const QPointer<NowPlayingState> self(this);
    m->action(QStringLiteral("openExternal"), Sources::openTitle(v->source),
              QStringLiteral("arrow.up.right"), [self] {
                  if (self)
                      self->openOutside();
              });
    m->action(QStringLiteral("copyLink"), text("Скопировать ссылку"), QStringLiteral("link"),
              [self] {
                  if (self)
                      self->copyLink();
              });
    return m;
}

MenuModel *NowPlayingState::sleepMenu()
{
    auto *m = new MenuModel(text("Таймер сна"));
    const QPointer<NowPlayingState> self(this);
    for (const int n : sleepChoices) {
        m->action(QStringLiteral("sleep%1").arg(n),
                  L10n::trf(QStringLiteral("Через {n} мин"), {{QStringLiteral("n"), n}}),
                  QStringLiteral("timer"), [self, n] {
                      if (self)
                          self->setSleepTimer(n);
                  });
    }
    // Decided when the menu is built, so a menu that is already open does not gain or lose the
    // entry.
    if (sleeping()) {
        m->divider();
        m->action(QStringLiteral("sleepOff"), text("Выключить таймер"), QStringLiteral("xmark"),
                  [self] {
                      if (self)
                          self->cancelSleepTimer();
                  });
    }
    return m;
}

void NowPlayingState::setSleepTimer(int minutes)
{
    // Zero or less is ignored and leaves a running timer as it was.
    if (minutes <= 0)
        return;
    _sleep.stop();
    // Only for display and for sleeping(); the QTimer does the firing. 30 minutes at 23:50 show as
    // 0:20, and the timer gets 30 * 60000 = 1800000 ms. A shortened test minute affects the timer
    // but not this time.
    _sleepAt = _seams.clock().addSecs(qint64(minutes) * 60);
    _sleep.start(minutes * _minuteMs);
    Q_EMIT sleepChanged();
    Q_EMIT noticeRequested(L10n::trf(QStringLiteral("Музыка выключится через {n} мин"),
                                     {{QStringLiteral("n"), minutes}}),
                           QStringLiteral("timer"));
}

void NowPlayingState::cancelSleepTimer()
{
    // Without a running timer there is nothing to announce.
    if (!sleeping())
        return;
    _sleep.stop();
    _sleepAt.reset();
    Q_EMIT sleepChanged();
}
