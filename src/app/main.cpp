#include "app/app_services.h"
#include "app/memory_tuning.h"
#include "app/single_instance.h"
#include "core/l10n.h"
#include "data/library_search.h"
#include "services/incoming_shares.h"
#include "ui/detail/web_player.h"
#include "ui/services.h"
#include "ui/shutdown.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>
#include <QThreadPool>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

int main(int argc, char *argv[])
{
    useHugePagesForHeap(argv);
    limitHeapArenas();
    WebPlayer::initialize();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mivora"));
    QCoreApplication::setApplicationName(QStringLiteral("Mivora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Mivora"));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // A second launch (a file opened from the file manager, a link) goes to the copy that
    // already runs, which owns the library; this one ends before it opens a window.
    SingleInstance instance(
        SingleInstance::serverName(QFileInfo(Library::defaultFilePath()).absolutePath()));
    if (instance.claim(SingleInstance::forwardable(args, QDir::currentPath())) ==
        SingleInstance::Role::handedOver)
        return 0;

    // The desktop's icon theme first, so the window matches the launcher.
    QIcon fallback;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        fallback.addFile(QStringLiteral(":/icons/mivora-%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("app.mivora.Mivora"), fallback));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    for (QDirIterator it(QStringLiteral(":/fonts")); it.hasNext();) {
        // Stored uncompressed: used in place, without a copy of each font on the heap.
        const QResource font(it.next());
        if (font.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char *>(font.data()), qsizetype(font.size())));
        else
            QFontDatabase::addApplicationFont(font.fileName());
    }
    QGuiApplication::setFont(QFont(QStringLiteral("Inter")));

    const std::unique_ptr<AppServices> services = AppServices::start(args);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, services->library.get(),
                     [&services] { services->library->flush(); });

    QQmlApplicationEngine engine;
    // The module lives in the resources under :/Mivora; screens in subfolders import it by name.
    engine.addImportPath(QStringLiteral("qrc:/"));
    Services::install(services.get());
    // Texts re-read their translation whenever the language changes, without a restart.
    QString language = L10n::code();
    QObject::connect(services->prefs.get(), &Prefs::languageChanged, &engine, [&engine, &language] {
        if (L10n::code() != language) {
            language = L10n::code();
            engine.retranslate();
        }
    });
    engine.load(QUrl(QStringLiteral("qrc:/Mivora/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    // What the load and the index build freed goes back to the system once the index is
    // ready. Handing it back takes about 15 ms at 100,000 items, so not on this thread.
    if (Services *shown = Services::of(engine.rootObjects().first())) {
        LibrarySearch *search = shown->librarySearch();
        QObject::connect(search, &LibrarySearch::readyChanged, search, [search] {
            if (search->ready())
                QThreadPool::globalInstance()->start(&releaseFreeHeap);
        });
    }
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first())) {
        // A later launch's links and files arrive as launch arguments do, and the window
        // comes forward to show them.
        QObject::connect(&instance, &SingleInstance::argumentsReceived, window,
                         [window](const QStringList &later) {
                             IncomingShares::instance().start(later);
                             window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
                             window->show();
                             window->raise();
                             window->requestActivate();
                         });
    }
    const int code = app.exec();
    shutDownWindows(engine);
    return code;
}
