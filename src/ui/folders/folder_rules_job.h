#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <vector>

class Library;
class Video;

// Applies every folder's collect rules to every item of the library, a few milliseconds at
// a time on the interface thread, so that even a large library never stalls a frame; the
// library hears one change when all items are done. Items removed meanwhile are skipped;
// when the whole library is replaced the walk starts again. The job belongs to the library
// and deletes itself when done.
class FolderRulesJob : public QObject {
    Q_OBJECT

public:
    // How long one slice may run.
    static constexpr int sliceMs = 6;

    static FolderRulesJob *start(Library &library);

    // Items looked at so far, of how many.
    qsizetype done() const { return _next; }
    qsizetype total() const { return qsizetype(_items.size()); }

Q_SIGNALS:
    // After the library's change; joined: how many items joined a folder.
    void finished(int joined);

private:
    explicit FolderRulesJob(Library &library);
    void snapshot();
    void runSlice();

    Library &_library;
    struct Entry {
        QString id;
        Video *video;
    };
    std::vector<Entry> _items;
    qsizetype _next = 0;
    QSet<QString> _removed;
    int _joined = 0;
    QTimer _timer;
};
