#include "app/app_services.h"

#include <QDebug>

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
    s->launchArguments = args;
    return s;
}

QString AppServices::readOnlyReason() const
{
    return library->writable() ? QString() : lock->path();
}
