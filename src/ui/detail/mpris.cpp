/*
 * Publishes the now-playing state on D-Bus and takes steering calls back from it. The constructor
 * makes the two adaptors, registers the object and then a name, and connects to the state only
 * once both succeeded; an empty _serviceName means off. State changes run through announce(),
 * which compares a fresh set of player properties with the last announced one and sends the
 * difference. Calls from the bus reach the adaptors, which pass them to NowPlayingState. Times are
 * seconds inside the program and microseconds on the bus, converted here.
 */
#include "ui/detail/mpris.h"

#include "data/video.h"
#include "ui/cards/thumbnail_cache.h"
#include "ui/detail/now_playing_state.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDebug>
#include <QFileInfo>

#include <cmath>

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

constexpr double microseconds = 1e6;

// Once per run: every new now-playing screen would say the same again.
void reportOff(const QString &why)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    qInfo().noquote() << "Mivora: media controls are off:" << why;
}

// No item, no duration, or one that is zero, negative or not finite all count as unknown length;
// callers then leave the length out or skip their check against the end.
std::optional<double> lengthOf(const Video *v)
{
    if (!v || !v->duration || !std::isfinite(*v->duration) || *v->duration <= 0)
        return std::nullopt;
    return *v->duration;
}

} // namespace

// ---- The published object ----

Mpris::Mpris(NowPlayingState &state, QDBusConnection bus, QObject *parent)
    : QObject(parent), _state(state), _bus(std::move(bus))
{
    // ExportAdaptors finds the adaptors as children of this object, which also owns and deletes
    // them. _player is set before the early returns below, because playerProperties() reads
    // through it even when nothing is published.
    new MprisRoot(this);
    _player = new MprisPlayer(this);
    if (!_bus.isConnected()) {
        reportOff(QStringLiteral("no session bus"));
        return;
    }
    // The object goes up before the name, so a client that reacts to the name appearing finds a
    // player behind it.
    if (!_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        reportOff(QStringLiteral("another player object is published"));
        return;
    }
    QString name = baseName;
    // A second copy of the program takes a name of its own.
    if (!_bus.registerService(name)) {
        name = baseName + QStringLiteral(".instance") +
               QString::number(QCoreApplication::applicationPid());
        if (!_bus.registerService(name)) {
            // With no name published() stays false and the destructor skips its cleanup, so the
            // object has to be withdrawn here.
            _bus.unregisterObject(objectPath);
            reportOff(QStringLiteral("the bus name is taken"));
            return;
        }
    }
    _serviceName = name;
    // The starting values are the base for the first comparison; with an empty map the first
    // announce() would send every property.
    _announced = playerProperties();
    connect(&_state, &NowPlayingState::changed, this, &Mpris::announce);
    connect(&_state, &NowPlayingState::playingChanged, this, &Mpris::announce);
    connect(_state.controller(), &PlayerController::changed, this, &Mpris::announce);
    connect(&_state, &NowPlayingState::seeked, this, &Mpris::announceSeek);
}

Mpris::~Mpris()
{
    // When the constructor gave up early there is nothing left on the bus to withdraw.
    if (!published())
        return;
    _bus.unregisterService(_serviceName);
    _bus.unregisterObject(objectPath);
}

QDBusObjectPath Mpris::trackId(const QString &itemId)
{
    if (itemId.isEmpty())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Path elements allow only [A-Za-z0-9_]; everything else (and "_") is escaped as _xx.
    QString element;
    for (const char c : itemId.toUtf8()) {
        // Bytes of non-ASCII characters can be negative as plain char; the cast keeps them at two
        // hex digits.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            element += QLatin1Char(c);
        else
            element += QStringLiteral("_%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return QDBusObjectPath(QStringLiteral("/app/mivora/track/") + element);
}

QString Mpris::playbackStatus() const
{
    // MPRIS knows three statuses, so several controller states share one; whatever is not listed
    // reads as Stopped.
    switch (_state.controller()->state()) {
    case 1:
    case 3:
        return QStringLiteral("Playing");
    case 2:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QVariantMap Mpris::metadata() const
{
    const Video *v = _state.current();
    QVariantMap m;
    // The track id is present even without an item, as the NoTrack path that trackId() gives for
    // an empty id.
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(v ? v->id : QString())));
    if (!v)
        return m;
    m.insert(QStringLiteral("xesam:title"), v->displayTitle());
    m.insert(QStringLiteral("xesam:url"), v->url);
    if (!v->author.isEmpty())
        m.insert(QStringLiteral("xesam:artist"), QStringList{v->author});
    // A length of 12.5 seconds goes out as 12500000; an unknown one is left out rather than sent
    // as 0.
    if (const auto length = lengthOf(v))
        m.insert(QStringLiteral("mpris:length"), qlonglong(std::llround(*length * microseconds)));
    // Only a picture already on disk: the controls load it themselves, from a file.
    if (v->thumbnailUrl && !v->thumbnailUrl->isEmpty()) {
        if (const auto folder = ThumbnailCache::directory()) {
            const QString path =
                *folder + QLatin1Char('/') + ThumbnailCache::_name(*v->thumbnailUrl);
            // Checked on each call, so a picture saved later turns up with the next announcement.
            if (QFileInfo::exists(path))
                m.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(path).toString());
        }
    }
    return m;
}

qlonglong Mpris::position() const
{
    const double at = _state.controller()->position();
    // A position that is negative or not finite reads as 0.
    return std::isfinite(at) && at > 0 ? qlonglong(std::llround(at * microseconds)) : 0;
}

QVariantMap Mpris::playerProperties() const
{
    // The keys must match the property names declared on MprisPlayer, since clients look them up
    // by name. announce() compares just this map, so a property missing here is never announced.
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), _player->loopStatus()},
        {QStringLiteral("Rate"), _player->rate()},
        {QStringLiteral("Shuffle"), _player->shuffle()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Volume"), _player->volume()},
        {QStringLiteral("MinimumRate"), _player->rate()},
        {QStringLiteral("MaximumRate"), _player->rate()},
        {QStringLiteral("CanGoNext"), _player->canGoNext()},
        {QStringLiteral("CanGoPrevious"), _player->canGoPrevious()},
        {QStringLiteral("CanPlay"), _player->canPlay()},
        {QStringLiteral("CanPause"), _player->canPause()},
        {QStringLiteral("CanSeek"), _player->canSeek()},
        {QStringLiteral("CanControl"), _player->canControl()},
    };
}

void Mpris::announce()
{
    if (!published())
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        // Pausing, for example, sends PlaybackStatus alone if nothing else differs. One change may
        // raise several of the connected signals; the later ones find no difference and send
        // nothing.
        if (_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    _announced = now;
    if (!changed.isEmpty())
        emitPropertiesChanged(playerInterface, changed);
}

void Mpris::announceSeek(double seconds)
{
    // Position is not in the announced map, so clients learn of a jump through this signal.
    if (published())
        Q_EMIT _player->Seeked(qlonglong(std::llround(seconds * microseconds)));
}

void Mpris::emitPropertiesChanged(const QString &interface, const QVariantMap &changed)
{
    // Qt's adaptors do not send PropertiesChanged by themselves, so the message is built by hand.
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, propertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The last list is for properties named without their new value; it stays empty because the
    // values are sent, but the signal's signature requires it.
    signal.setArguments({interface, changed, QStringList()});
    _bus.send(signal);
}

// ---- org.mpris.MediaPlayer2 ----

MprisRoot::MprisRoot(Mpris *mpris) : QDBusAbstractAdaptor(mpris), _mpris(mpris) {}

void MprisRoot::Raise()
{
    _mpris->state().raise();
}

// ---- org.mpris.MediaPlayer2.Player ----

MprisPlayer::MprisPlayer(Mpris *mpris) : QDBusAbstractAdaptor(mpris), _mpris(mpris) {}

QString MprisPlayer::playbackStatus() const
{
    return _mpris->playbackStatus();
}

QString MprisPlayer::loopStatus() const
{
    return _mpris->state().repeat() ? QStringLiteral("Track") : QStringLiteral("None");
}

void MprisPlayer::setLoopStatus(const QString &status)
{
    // Any other status, such as "Playlist", leaves the repeat setting as it was.
    if (status == u"Track")
        _mpris->state().setRepeat(true);
    else if (status == u"None")
        _mpris->state().setRepeat(false);
}

bool MprisPlayer::shuffle() const
{
    return _mpris->state().shuffle();
}

void MprisPlayer::setShuffle(bool on)
{
    _mpris->state().setShuffle(on);
}

QVariantMap MprisPlayer::metadata() const
{
    return _mpris->metadata();
}

qlonglong MprisPlayer::position() const
{
    return _mpris->position();
}

bool MprisPlayer::canGoNext() const
{
    return _mpris->state().hasNext();
}

bool MprisPlayer::canGoPrevious() const
{
    return _mpris->state().hasPrevious();
}

bool MprisPlayer::canPlay() const
{
    return _mpris->state().canPlay();
}

bool MprisPlayer::canPause() const
{
    // Pausing is offered under the same condition as playing, whether or not playback is running.
    return _mpris->state().canPlay();
}

bool MprisPlayer::canSeek() const
{
    return _mpris->state().canSeek();
}

void MprisPlayer::Next()
{
    _mpris->state().go(1);
}

void MprisPlayer::Previous()
{
    _mpris->state().go(-1);
}

void MprisPlayer::Pause()
{
    _mpris->state().pause();
}

void MprisPlayer::PlayPause()
{
    _mpris->state().togglePlay();
}

void MprisPlayer::Stop()
{
    _mpris->state().pause();
}

void MprisPlayer::Play()
{
    _mpris->state().play();
}

void MprisPlayer::Seek(qlonglong Offset)
{
    NowPlayingState &state = _mpris->state();
    if (!state.canSeek())
        return;
    // Offset is relative and may be negative. At 10 seconds, -15000000 gives -5, which becomes 0
    // below; at 170 of 180 seconds, +15000000 gives 185 and moves to the next item. With an
    // unknown length there is no end to pass, and the target goes to seekTo().
    const double target = state.controller()->position() + double(Offset) / microseconds;
    // Past the end is the next item; before the start is the start.
    if (const auto length = lengthOf(state.current()); length && target >= *length) {
        state.go(1);
        return;
    }
    state.seekTo(std::max(0.0, target));
}

void MprisPlayer::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    NowPlayingState &state = _mpris->state();
    // The position is absolute and meant for one track. If the item changed while the call was on
    // its way, the ids differ and the new item is left where it is.
    if (TrackId != Mpris::trackId(state.currentId()) || Position < 0)
        return;
    const double at = double(Position) / microseconds;
    // Past the end the call is ignored, where Seek() would move on; exactly the end is still
    // accepted.
    if (const auto length = lengthOf(state.current()); length && at > *length)
        return;
    state.seekTo(at);
}
