#pragma once

#include "data/prefs.h"
#include "data/search.h"
#include "data/video.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

class Library;
class SearchWorker;

// Searches the library without holding up the interface. A worker thread keeps a copy of
// what search and sorting read of every item, folded and indexed, and of the library's
// order; it answers questions already in the asked order, so the interface thread only
// shows them. The copy is taken on this thread in short slices after the library loads and
// then follows every change; a question asked while copies are still on their way is
// answered once they have all arrived. The answers are exactly those of searchLocal, sorted
// as sortVideos sorts.
class LibrarySearch : public QObject {
    Q_OBJECT

public:
    explicit LibrarySearch(Library &library, QObject *parent = nullptr);
    ~LibrarySearch() override;

    // Every item is copied and indexed.
    bool ready() const { return _ready; }
    // The answer comes with `answered`; a newer question replaces one not yet answered.
    void ask(const QString &query, LibrarySort sort = LibrarySort::newest);
    // The category counts and the most used user tags come with `counted`.
    void askCounts(int maxTags);
    // Lets go of rows on the search thread: dropping the last hold on 100,000 ids is
    // 100,000 writes to scattered memory.
    void release(QList<ItemRef> rows);
    // Takes every item's copy again, for instance because category titles are in another
    // language now.
    void refreshAll();

    // How long one slice of copying may hold the interface thread.
    static constexpr int sliceMs = 6;
    // How many copied slices may wait for the worker.
    static constexpr int maxQueued = 3;

    using CategoryCounts = std::vector<std::pair<QString, int>>;

Q_SIGNALS:
    // The matching items in the asked order.
    void answered(const QString &query, const QList<ItemRef> &items, LibrarySort sort);
    // As Library::categoryCounts counts, and the user tags most used first (equal counts in
    // library order).
    void counted(const LibrarySearch::CategoryCounts &categories, const QStringList &tags);
    void readyChanged();

private:
    // atOnce: in one step on this thread and the pool's, for when nothing else may run yet.
    void startCopying(bool clear, bool atOnce = false);
    void copyAllNow();
    void copySlice();
    void copyItems(const QList<Video *> &items);
    void sendOrder();
    void receive(quint64 ticket, quint64 removals, const QString &query, LibrarySort sort,
                 const QList<ItemRef> &found);
    void setReady(bool ready);

    Library &_library;
    QThread _thread;
    SearchWorker *_worker;
    std::shared_ptr<std::atomic<quint64>> _latest; // the ticket of the newest question
    // Slices copied but not yet taken in: copying runs ahead of folding, and every copy
    // waiting in the queue is memory.
    std::shared_ptr<std::atomic<int>> _queued;
    QTimer _slice; // while the worker is behind; slices go in the turns' shared budget
    size_t _cursor = 0;
    bool _copying = false;
    bool _ready = false;
    quint64 _walk = 0;     // which copying walk is the current one
    quint64 _removals = 0; // answers from before a removal may name deleted items
};
