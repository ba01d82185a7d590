#pragma once

#include "data/library.h"
#include "data/library_lock.h"
#include "data/prefs.h"
#include "services/sorter.h"

#include <QStringList>

#include <memory>

// The process-wide services, created once at start-up in a fixed order and kept
// until the process ends.
class AppServices {
public:
    // Loads the preferences (resolving the language), takes the library lock, loads the
    // library and starts the sorter. A library whose lock another copy holds is read but
    // never written.
    static std::unique_ptr<AppServices> start(const QStringList &args);

    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<LibraryLock> lock;
    std::unique_ptr<Library> library;
    std::unique_ptr<Sorter> sorter;
    QStringList launchArguments;

    // Starts nearby sharing under the saved device id and name (the system's name when
    // none is saved). Failures are logged, never raised.
    static void startNearby(Prefs &prefs);

    // Empty when this copy owns the library; else why it is read-only.
    QString readOnlyReason() const;
};
