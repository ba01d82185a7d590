#pragma once

#include <QStringList>
#include <QTextStream>

// mivora-cli: the command-line companion. args excludes the program name.
// Exit codes: 0 done, 1 the library could not be read or written, 2 wrong usage or
// an invalid link.
int runCli(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);

class Library;
class LibraryLock;
// Loads the library for a command; an unreadable file is reported on err and ends it.
bool loadLibrary(Library &library, QTextStream &err);
// How long a writing command waits for another holder of the library lock.
inline constexpr int LockWaitMs = 10'000;
// For commands that write: takes the lock, waiting up to LockWaitMs for another holder
// (reported on err), then loads.
bool lockAndLoadLibrary(Library &library, LibraryLock &lock, QTextStream &err);
