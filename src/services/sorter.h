#pragma once

#include "services/metadata.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class Library;
class Prefs;
class Video;

// The background worker that fetches metadata for new items, classifies them and files
// them into folders by their rules: one item at a time, in the order they became due.
class Sorter : public QObject {
    Q_OBJECT

public:
    Sorter(Library &library, Prefs &prefs, QObject *parent = nullptr);

    // Follows the library's changes from now on and looks for due items at once.
    void start();
    // Makes every item whose category the user did not choose due for classification again.
    void resortAll();

    bool isRunning() const { return _running; }
    // What "now" is when an item is classified; tests set their own clock.
    void setClock(std::function<QDateTime()> now) { _now = std::move(now); }
    // True while the item waits in the queue or is being processed.
    bool isDue(const QString &id) const;

Q_SIGNALS:
    // The worker is done with an item, whatever the outcome.
    void processed(const QString &id);

private:
    void _onLibraryChanged();
    void _scan();
    void _run();
    void _next();
    void _process(Video *item, std::function<void(const QString &error)> done);
    void _afterFetch(Video *item, const Metadata &metadata);
    void _sort(Video *item);
    bool _needsWork(const Video &item, bool autoSort) const;
    static void _apply(Video &item, const Metadata &metadata);
    void _classify(Video &item) const;
    // changed(item) on behalf of the sorter itself.
    void _changed(Video *item);
    Video *_find(const QString &id);

    Library &_library;
    Prefs &_prefs;
    std::function<QDateTime()> _now = [] { return QDateTime::currentDateTime(); };
    QStringList _queue;
    // Which items are in the queue or done, by address: a scan after every change looks
    // up each due item, and one probe of a flat table costs far less than hashing an id.
    // The id is kept as well, since a deleted item's address may come back for another;
    // ids are stored in the order items were first seen, which is the order scans read
    // them in, so checking them streams through memory.
    class Marks {
    public:
        enum State : quint8 { none, queued, done };
        State state(const Video &item) const;
        void set(const Video &item, State state);
        void forgetDone();

    private:
        struct Slot {
            const Video *item = nullptr;
            quint32 id = 0; // index into _ids
            State state = none;
        };
        size_t find(const Video *item) const;
        void grow();
        std::vector<Slot> _slots = std::vector<Slot>(64);
        std::vector<QString> _ids;
    };
    Marks _marks;
    QString _current;
    bool _running = false;
    bool _started = false;

    // Own changes touch only the item in hand, which is already in the done set, so the
    // scan they would trigger cannot find anything new; skipping it keeps a run over a
    // large library linear. The preference is the one other input of a scan.
    int _ownChange = 0;
    bool _autoSortAtScan = true;
    // The library's items as of the last scan (or the sorter's own change after it).
    quint64 _scannedRevision = 0;
    // id -> item, rebuilt after changes that were not the sorter's own.
    QHash<QString, Video *> _index;
    bool _indexStale = true;
};
