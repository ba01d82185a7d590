#include "app/app_services.h"
#include "core/l10n.h"
#include "app/memory_tuning.h"
#include "ui/detail/web_player.h"
#include "ui/services.h"
#include "ui/shutdown.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

int main(int argc, char *argv[])
{
    useHugePagesForHeap(argv);
    WebPlayer::initialize();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mivora"));
    QCoreApplication::setApplicationName(QStringLiteral("Mivora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Mivora"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    for (QDirIterator it(QStringLiteral(":/fonts")); it.hasNext();)
        QFontDatabase::addApplicationFont(it.next());
    QGuiApplication::setFont(QFont(QStringLiteral("Inter")));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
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
    // The embedded players' engine starts once the window is on screen (its start holds this
    // thread for a few tenths of a second, so not during the first entrance), and the first
    // item the user plays does not wait for it.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first())) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] { QTimer::singleShot(1000, &WebPlayer::warmUp); }, Qt::SingleShotConnection);
    }
    const int code = app.exec();
    shutDownWindows(engine);
    return code;
}
