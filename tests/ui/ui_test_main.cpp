#include "ui/detail/web_player.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // No display is needed, also when the build lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // One throw-away home for the whole run: QSettings keeps the first config folder it
    // sees for the life of the process. Nearby sharing stays off: no test opens ports.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QDir().mkpath(home.filePath(QStringLiteral("config/Mivora")));
    QFile conf(home.filePath(QStringLiteral("config/Mivora/Mivora.conf")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("[General]\nnearby.enabled=false\n");
    conf.close();

    WebPlayer::initialize();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mivora"));
    QCoreApplication::setApplicationName(QStringLiteral("Mivora"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
