#pragma once

#include "ui/detail/now_playing_queue.h"
#include "ui/detail/player_controller.h"
#include "ui/library/video_list_model.h"
#include "ui/menu_model.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>

class Library;
class Mpris;
class Prefs;
class Video;

// What the now-playing screen shows and does: the play order with its current item, the one
// player controller of the screen (reset for every new item), the end of an item, the moment
// actions, the "more" and sleep-timer menus and the sleep timer itself. The screen lays these
// out and forwards taps; the system's media controls reach the same calls over D-Bus.
class NowPlayingState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // What the screen was opened with; read once, when the component is complete.
    Q_PROPERTY(QStringList queue READ queue WRITE setQueue NOTIFY startChanged)
    Q_PROPERTY(QString startId READ startId WRITE setStartId NOTIFY startChanged)
    Q_PROPERTY(bool startShuffled READ startShuffled WRITE setStartShuffled NOTIFY startChanged)

    Q_PROPERTY(PlayerController *controller READ controller CONSTANT)
    // The whole play order, for the "Далее" rows.
    Q_PROPERTY(VideoListModel *rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QString currentId READ currentId NOTIFY itemChanged)
    // The link the player loads: the current item's when it can play here, else empty. Its
    // notification comes with a new item only, so the player is not reloaded by edits.
    Q_PROPERTY(QString playerUrl READ playerUrl NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The author (when known) and the source's name.
    Q_PROPERTY(QString authorLine READ authorLine NOTIFY changed)
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(QString thumbnailUrl READ thumbnailUrl NOTIFY changed)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY changed)
    Q_PROPERTY(QString metadataState READ metadataState NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    // The source's value name ("youtube", …, "web").
    Q_PROPERTY(QString source READ source NOTIFY changed)
    // The current item has an embed link: the player shows, not its thumbnail.
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // "{i} из {n}".
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY changed)
    Q_PROPERTY(bool repeat READ repeat NOTIFY changed)
    // Playing or buffering; the play button then shows pause.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QString playIcon READ playIcon NOTIFY playingChanged)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY playingChanged)
    Q_PROPERTY(bool sleeping READ sleeping NOTIFY sleepChanged)
    Q_PROPERTY(QString sleepText READ sleepText NOTIFY sleepChanged)

public:
    using Clock = NowPlayingQueue::Clock;
    using Random = NowPlayingQueue::Random;
    using OpenUrl = std::function<void(const QUrl &)>;
    using CopyText = std::function<void(const QString &)>;

    // What tests replace; anything left empty is the real thing.
    struct Seams {
        Clock clock;
        Random random;
        OpenUrl openUrl;
        CopyText copyText;
    };

    static constexpr int sleepChoices[] = {15, 30, 45, 60};

    // From QML: the services are taken from the engine's Services when the component is
    // complete, and the media controls are published on the session bus.
    explicit NowPlayingState(QObject *parent = nullptr);
    // Without preferences the texts do not follow a language switch (tests).
    NowPlayingState(Library &library, Prefs *prefs = nullptr, Seams seams = {},
                    QObject *parent = nullptr);
    ~NowPlayingState() override;

    QStringList queue() const { return _startQueue; }
    void setQueue(const QStringList &queue);
    QString startId() const { return _startId; }
    void setStartId(const QString &id);
    bool startShuffled() const { return _startShuffled; }
    void setStartShuffled(bool shuffled);

    // Arranges the order from the queue (ids without an item left out) and starts on the
    // start item.
    void start(const QStringList &queue, const QString &startId, bool shuffle);

    PlayerController *controller() const { return _controller; }
    VideoListModel *rows() const { return _rows; }
    // The item on screen; null before the start and when the order is empty.
    Video *current() const;
    int currentIndex() const;
    QString currentId() const;
    int count() const;
    QString title() const;
    QString authorLine() const;
    QString url() const;
    QString thumbnailUrl() const;
    double aspectRatio() const;
    QString metadataState() const;
    QString category() const;
    QString source() const;
    bool canPlay() const;
    QString playerUrl() const { return canPlay() ? url() : QString(); }
    // Only a YouTube player moves to a second.
    bool canSeek() const;
    QString heading() const;
    QString positionText() const;
    bool hasPrevious() const;
    bool hasNext() const;
    bool shuffle() const;
    bool repeat() const;
    bool playing() const { return _controller->playing(); }
    QString playIcon() const;
    QString playLabel() const;
    bool sleeping() const { return _sleepAt.has_value(); }
    std::optional<QDateTime> sleepAt() const { return _sleepAt; }
    QString sleepText() const;
    // The whole second the player is at; 0 while nothing can play.
    int currentSecond() const;

    // Previous and next; nothing happens past either end.
    Q_INVOKABLE bool go(int step);
    // A tap on a row of the order.
    Q_INVOKABLE void jumpTo(int row);
    // The play/pause button; inert when the item cannot play here.
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat();
    void setShuffle(bool on);
    void setRepeat(bool on);
    // Moves the player to a second of the current item (YouTube only).
    bool seekTo(double seconds);

    // "Отметить момент": the current second into the item's note.
    Q_INVOKABLE void markMoment();
    // "Ссылка на момент": a link that starts at the current second, copied.
    Q_INVOKABLE void copyMomentLink();
    // The item at the current second on its own site.
    Q_INVOKABLE void openOutside();
    Q_INVOKABLE void copyLink();

    // The top row's menu: open on the item's site, copy the link. Null without an item.
    Q_INVOKABLE MenuModel *moreMenu();
    // The sleep pill's menu.
    Q_INVOKABLE MenuModel *sleepMenu();
    // A running timer is replaced; the screen closes when it fires.
    void setSleepTimer(int minutes);
    void cancelSleepTimer();
    // Tests shorten the minute.
    void setMinuteLength(int ms) { _minuteMs = ms; }

    // Asks the window to come to the front (the media controls' "raise").
    void raise() { Q_EMIT raiseRequested(); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void startChanged();
    // The rows exist once the library is known.
    void rowsChanged();
    // Anything the screen shows apart from the play button and the sleep pill.
    void changed();
    void playingChanged();
    void sleepChanged();
    // A new item is current: the screen loads a fresh player for it.
    void itemChanged();
    // The player was sent to a second (seconds).
    void seeked(double seconds);
    void noticeRequested(const QString &text, const QString &icon);
    // The sleep timer fired, or the order lost its last item.
    void closeRequested();
    void raiseRequested();

private:
    void attach(Library &library, Prefs *prefs);
    void queueChanged();
    void itemEnded();
    void libraryUpdated(const QStringList &ids);

    QPointer<Library> _library;
    Seams _seams;
    QStringList _startQueue;
    QString _startId;
    bool _startShuffled = false;
    bool _started = false;
    std::unique_ptr<NowPlayingQueue> _queue;
    PlayerController *_controller;
    VideoListModel *_rows;
    // The item the controller was last reset for.
    QString _shownId;
    bool _wasPlaying = false;
    QTimer _sleep;
    std::optional<QDateTime> _sleepAt;
    int _minuteMs = 60 * 1000;
    // Declared last: unpublished before anything it reads goes away.
    std::unique_ptr<Mpris> _mpris;
};
