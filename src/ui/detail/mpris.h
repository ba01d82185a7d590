#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class MprisPlayer;
class NowPlayingState;

// The now-playing screen as an MPRIS 2 player on a D-Bus connection (the session bus in the
// program, a private bus in tests), so that media keys, the desktop's media controls and
// tools such as playerctl steer it. Published while it exists; without a bus it stays off.
class Mpris : public QObject {
    Q_OBJECT

public:
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString baseName = QStringLiteral("org.mpris.MediaPlayer2.mivora");
    // The launcher entry's name, without ".desktop".
    static inline const QString desktopEntry = QStringLiteral("app.mivora.Mivora");

    Mpris(NowPlayingState &state, QDBusConnection bus, QObject *parent = nullptr);
    ~Mpris() override;

    bool published() const { return !_serviceName.isEmpty(); }
    // The bus name it holds; empty when off.
    QString serviceName() const { return _serviceName; }

    // The track id of an item: a valid object path whatever characters the id holds.
    static QDBusObjectPath trackId(const QString &itemId);

    // The player interface's properties as they are now (Position aside, which is read, not
    // announced).
    QVariantMap playerProperties() const;
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const;

    NowPlayingState &state() const { return _state; }

    // Announces what changed since the last announcement.
    void announce();
    void announceSeek(double seconds);

private:
    void emitPropertiesChanged(const QString &interface, const QVariantMap &changed);

    MprisPlayer *_player = nullptr;

    NowPlayingState &_state;
    QDBusConnection _bus;
    QString _serviceName;
    QVariantMap _announced;
};

// org.mpris.MediaPlayer2: the application.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRoot(Mpris *mpris);

    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Mivora"); }
    QString desktopEntry() const { return Mpris::desktopEntry; }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    // Closing the main window is the user's call, not a remote's.
    void Quit() {}

private:
    Mpris *_mpris;
};

// org.mpris.MediaPlayer2.Player: playback.
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayer(Mpris *mpris);

    QString playbackStatus() const;
    QString loopStatus() const;
    // "Track" repeats the current item; there is no repeat of the whole order.
    void setLoopStatus(const QString &status);
    double rate() const { return 1.0; }
    // The embedded players play at their own speed only.
    void setRate(double) {}
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata() const;
    // The embedded players' volume is theirs; it reads as full.
    double volume() const { return 1.0; }
    void setVolume(double) {}
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    // Pauses: the screen stays, ready to go on.
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    // Mivora plays what is saved in it, nothing from outside.
    void OpenUri(const QString &) {}

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    Mpris *_mpris;
};
