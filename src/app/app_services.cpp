#include "app/app_services.h"

#include "nearby/device_name.h"
#include "nearby/nearby.h"
#include "services/incoming_shares.h"

#include <QDebug>
#include <QPointer>

std::unique_ptr<AppServices> AppServices::start(const QStringList &args)
{
    auto s = std::make_unique<AppServices>();
    s->prefs = Prefs::load();
    s->library = std::make_unique<Library>();
    s->lock = std::make_unique<LibraryLock>(s->library->filePath());
    if (!s->lock->tryLock()) {
        s->library->setWritable(false);
        qWarning().noquote() << QStringLiteral("Mivora: another copy holds the library (%1); "
                                               "changes will not be saved")
                                    .arg(s->lock->path());
    }
    s->library->load();
    // A copy that only reads the library declines offered items rather than lose them.
    Nearby::instance().setStoreCheck(
        [library = QPointer<Library>(s->library.get())] { return library && library->writable(); });
    s->sorter = std::make_unique<Sorter>(*s->library, *s->prefs);
    s->sorter->start();
    if (s->prefs->nearby()) {
        // Queued, so that the server and discovery never delay the first frame.
        QPointer<Prefs> prefs = s->prefs.get();
        QMetaObject::invokeMethod(
            &Nearby::instance(),
            [prefs] {
                if (prefs)
                    startNearby(*prefs);
            },
            Qt::QueuedConnection);
    }
    s->launchArguments = args;
    // Links and backup files the program was opened with wait there for the shell.
    IncomingShares::instance().start(args);
    return s;
}

void AppServices::startNearby(Prefs &prefs)
{
    const QString saved = prefs.nearbyName().trimmed();
    Nearby::instance().start(prefs.nearbyId(), saved.isEmpty() ? defaultDeviceName() : saved);
}

QString AppServices::readOnlyReason() const
{
    return library->writable() ? QString() : lock->path();
}
