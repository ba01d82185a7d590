#pragma once

#include "data/library.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <vector>

class Video;

// Applies every folder's collect rules to every item of the library without stalling a
// frame: the items' fields are copied on the interface thread a few milliseconds at a time,
// folded and matched on a worker thread, and the matches written back in slices again. The
// library hears one change for the items that joined a folder. Items removed meanwhile are
// skipped, folders deleted meanwhile are not written; when the whole library is replaced
// the work starts again. The job belongs to the library and deletes itself when done.
class FolderRulesJob : public QObject {
    Q_OBJECT

public:
    // How long one slice on the interface thread may run.
    static constexpr int sliceMs = 6;

    static FolderRulesJob *start(Library &library);
    ~FolderRulesJob() override;

Q_SIGNALS:
    // After the library's change; joined: how many items joined a folder.
    void finished(int joined);

private:
    explicit FolderRulesJob(Library &library);
    void restart();
    void copySlice();
    void match();
    void matched(quint64 generation, std::vector<QStringList> folders);
    void applySlice();

    struct Entry {
        QString id;
        Video *video;
    };
    // What the worker reads of one item: copies, so the records stay the interface's. Only
    // shared strings: a string made here per item is freed on the worker, and 100,000 small
    // blocks handed back to this thread's heap cost it a long pause the next time it
    // allocates. The category title is filled in on the worker from a table.
    struct Input {
        SearchParts parts;
        QString categoryName;
        QStringList folderIds;
    };

    Library &_library;
    Library::FolderRules _rules;
    QHash<QString, QString> _titles; // the built-in categories' titles by name
    std::vector<Entry> _items;
    std::vector<Input> _inputs; // handed to the worker when complete
    // For each item, the folders it joins (the worker's answer).
    std::vector<QStringList> _joins;
    size_t _next = 0;
    bool _copying = false; // _items and _inputs are still being gathered
    QSet<QString> _removed;
    QStringList _joined; // the ids of the items that joined a folder
    // Counts restarts: an answer for an earlier walk is dropped.
    quint64 _generation = 0;
    // Last, so that it is taken down first and waits for a running match.
    QThreadPool _worker;
};
