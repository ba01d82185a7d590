#include "ui/folders/folder_rules_job.h"

#include "data/library.h"

FolderRulesJob *FolderRulesJob::start(Library &library)
{
    return new FolderRulesJob(library);
}

FolderRulesJob::FolderRulesJob(Library &library) : QObject(&library), _library(library)
{
    connect(&library, &Library::itemsRemoved, this, [this](const QStringList &ids) {
        for (const QString &id : ids)
            _removed.insert(id);
    });
    // Every item may be gone (an import replaced the library): walk the new one.
    connect(&library, &Library::itemsReset, this, &FolderRulesJob::snapshot);
    _timer.setSingleShot(true);
    _timer.setInterval(0);
    connect(&_timer, &QTimer::timeout, this, &FolderRulesJob::runSlice);
    snapshot();
    _timer.start();
}

void FolderRulesJob::snapshot()
{
    _items.clear();
    _items.reserve(_library.videos().size());
    for (const auto &v : _library.videos())
        _items.push_back({v->id, v.get()});
    _next = 0;
    _removed.clear();
}

void FolderRulesJob::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    // Taken per slice: a folder deleted meanwhile must not be written into items.
    const Library::FolderRules rules = _library.folderRules();
    const qsizetype n = qsizetype(_items.size());
    while (_next < n) {
        const Entry &e = _items[size_t(_next++)];
        if (!_removed.contains(e.id) && Library::applyFolderRules(e.video, rules))
            ++_joined;
        if ((_next & 63) == 0 && clock.elapsed() >= sliceMs)
            break;
    }
    if (_next < n) {
        _timer.start();
        return;
    }
    _library.changed();
    Q_EMIT finished(_joined);
    deleteLater();
}
