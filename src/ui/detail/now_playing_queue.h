#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

class Library;

// The now-playing screen's rules apart from the player: the play order (the queue's, or
// shuffled with the start item first), moving through it without wrapping, what the end of
// an item does, and the texts of the position, the moment and the sleep timer.
class NowPlayingQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList order READ order NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QString currentId READ currentId NOTIFY changed)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY changed)
    Q_PROPERTY(bool repeat READ repeat NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)

public:
    enum class End { replay, next, stop };
    Q_ENUM(End)

    using Clock = std::function<QDateTime()>;
    // Takes n and gives a uniformly random number below it.
    using Random = std::function<int(int)>;

    NowPlayingQueue(Library &library, Clock clock = {}, Random random = {},
                    QObject *parent = nullptr);

    // Marks the start item watched.
    Q_INVOKABLE void arrange(const QStringList &queue, const QString &startId, bool shuffle);

    QStringList order() const { return _order; }
    int index() const { return _index; }
    QString currentId() const;
    bool shuffle() const { return _shuffle; }
    bool repeat() const { return _repeat; }
    // "{i} из {n}".
    QString positionText() const;

    // Moves within the order; false past either end (no wrapping).
    Q_INVOKABLE bool go(int step);
    // The player reported the end of the current item.
    Q_INVOKABLE End ended();
    // Reorders around the current item, which keeps playing.
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat();
    // Items no longer in the library leave the queue and the order. A vanished current item
    // gives its place to the one after it (the one before it at the end), which is marked
    // watched. True when the current item changed; the order may end up empty.
    bool dropMissing();

    // The current item's note with the moment at the second appended; the item changes.
    Q_INVOKABLE QString markMoment(double position);

    // "1:23" for 83.7 s; "0:00" under a second.
    static QString momentTime(double position);
    static QString noteWithMoment(const QString &note, double position);
    static QString sleepLabel(const std::optional<QTime> &firesAt);

Q_SIGNALS:
    void changed();

private:
    void build(const QString &keepFirst);
    void markWatched();

    Library &_library;
    Clock _clock;
    Random _random;
    QStringList _queue;
    QStringList _order;
    int _index = 0;
    bool _shuffle = false;
    bool _repeat = false;
};
