/*
 * Guards a library directory with a QLockFile of a fixed name beside the library file, so two
 * library files in one directory share one lock.
 */
#include "data/library_lock.h"

#include <QDir>
#include <QFileInfo>

LibraryLock::LibraryLock(const QString &libraryFilePath)
    : _path(QFileInfo(libraryFilePath).absolutePath() + QStringLiteral("/mivora.lock"))
{
    // QLockFile does not create missing directories, so without this the first lock in a new place
    // would fail.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    _lock = std::make_unique<QLockFile>(_path);
    _lock->setStaleLockTime(0); // a live holder keeps it however long it runs
}

LibraryLock::~LibraryLock() = default;

bool LibraryLock::tryLock()
{
    return _lock->tryLock(0);
}

bool LibraryLock::tryLock(int timeoutMs)
{
    return _lock->tryLock(timeoutMs);
}

bool LibraryLock::isLocked() const
{
    return _lock->isLocked();
}

qint64 LibraryLock::holderPid() const
{
    qint64 pid = 0;
    QString host, app;
    if (_lock->getLockInfo(&pid, &host, &app))
        return pid;
    return 0;
}
