#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Tests run inside a QCoreApplication so that timers, signals and QSettings work,
// and in test mode so that no real user data is touched.
int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MivoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MivoraTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
