#include "app/app_services.h"
#include "ui/detail/web_player.h"
#include "ui/services.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

// The components run against real services in a throw-away home, with the fonts and the
// Controls style of the program.
class Setup : public QObject {
    Q_OBJECT

public:
    // Made before the application object, as the web engine needs.
    Setup() { WebPlayer::initialize(); }

public Q_SLOTS:
    void applicationAvailable()
    {
        qputenv("XDG_DATA_HOME", _home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", _home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", _home.filePath(QStringLiteral("cache")).toUtf8());
        QDir().mkpath(_home.filePath(QStringLiteral("config/Mivora")));
        QFile conf(_home.filePath(QStringLiteral("config/Mivora/Mivora.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[General]\nnearby.enabled=false\nlanguage=ru\n");
        conf.close();
        QCoreApplication::setOrganizationName(QStringLiteral("Mivora"));
        QCoreApplication::setApplicationName(QStringLiteral("Mivora"));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        for (QDirIterator it(QStringLiteral(":/fonts")); it.hasNext();)
            QFontDatabase::addApplicationFont(it.next());
        _services = AppServices::start({});
        Services::install(_services.get());
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The module lives in the resources, as in the program.
        engine->addImportPath(QStringLiteral("qrc:/"));
    }

private:
    QTemporaryDir _home;
    std::unique_ptr<AppServices> _services;
};

QUICK_TEST_MAIN_WITH_SETUP(mivora_qml, Setup)

#include "qml_test_main.moc"
