#pragma once

#include "data/video.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

class Library;
class SearchWorker;

// Searches the library without holding up the interface. A worker thread keeps a copy of
// what search reads of every item, folded and indexed, and answers questions in the order of
// the library. The copy is taken on this thread in short slices after the library loads and
// then follows every change; a question asked while copies are still on their way is
// answered once they have all arrived. The answers are exactly those of searchLocal.
class LibrarySearch : public QObject {
    Q_OBJECT

public:
    explicit LibrarySearch(Library &library, QObject *parent = nullptr);
    ~LibrarySearch() override;

    // Every item is copied and indexed.
    bool ready() const { return _ready; }
    // The answer comes with `answered`; a newer question replaces one not yet answered.
    void ask(const QString &query);
    // Takes every item's copy again, for instance because category titles are in another
    // language now.
    void refreshAll();

    // How long one slice of copying may hold the interface thread.
    static constexpr int sliceMs = 4;

Q_SIGNALS:
    // The matching items in library order.
    void answered(const QString &query, const QList<Video *> &items);
    void readyChanged();

private:
    void startCopying(bool clear);
    void copySlice();
    void copyItems(const QList<Video *> &items);
    void receive(quint64 ticket, quint64 removals, const QString &query,
                 const std::vector<Video *> &found);
    void setReady(bool ready);

    Library &_library;
    QThread _thread;
    SearchWorker *_worker;
    std::shared_ptr<std::atomic<quint64>> _latest; // the ticket of the newest question
    QTimer _slice;
    size_t _cursor = 0;
    bool _copying = false;
    bool _ready = false;
    quint64 _walk = 0;     // which copying walk is the current one
    quint64 _removals = 0; // answers from before a removal may name deleted items
};
