#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Only one copy of the program (or of mivora-cli) writes a library at a time.
// The lock file sits beside the library file; a lock left by a crashed copy is taken over.
class LibraryLock {
public:
    explicit LibraryLock(const QString &libraryFilePath);
    ~LibraryLock();

    // True when this process now holds the lock.
    bool tryLock();
    // As tryLock, waiting up to timeoutMs for the holder to let go.
    bool tryLock(int timeoutMs);
    bool isLocked() const;
    QString path() const { return _path; }
    // The process id of the holder when another copy holds it, else 0.
    qint64 holderPid() const;

private:
    QString _path;
    std::unique_ptr<QLockFile> _lock;
};
