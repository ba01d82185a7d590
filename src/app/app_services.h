#pragma once

#include "data/library.h"
#include "data/library_lock.h"
#include "data/prefs.h"

#include <QStringList>

#include <memory>

// The process-wide services, created once at start-up in a fixed order and kept
// until the process ends.
class AppServices {
public:
    // Loads the preferences (resolving the language), takes the library lock and
    // loads the library. A library whose lock another copy holds is read but never written.
    static std::unique_ptr<AppServices> start(const QStringList &args);

    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<LibraryLock> lock;
    std::unique_ptr<Library> library;
    QStringList launchArguments;

    // Empty when this copy owns the library; else why it is read-only.
    QString readOnlyReason() const;
};
