#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // No test mode: tests that need the user folders point XDG at a temporary directory.
    // No display is needed, also when the build lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MivoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MivoraTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
