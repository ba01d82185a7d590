// Every services test fails on a Qt warning it did not expect: a warning means a
// connection to a missing object, a failed request logged, or the like. Tests that expect
// one catch it with LogCapture, which takes the messages while it is in scope.

#include <QString>
#include <QtGlobal>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

QtMessageHandler previous = nullptr;

void failOnWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        ADD_FAILURE() << "unexpected Qt warning: " << message.toStdString();
    if (previous)
        previous(type, context, message);
}

class FailOnQtWarnings : public ::testing::Environment {
public:
    void SetUp() override { previous = qInstallMessageHandler(failOnWarning); }
    void TearDown() override { qInstallMessageHandler(previous); }
};

[[maybe_unused]] const auto *const environment =
    ::testing::AddGlobalTestEnvironment(new FailOnQtWarnings);

} // namespace

TEST(QtWarnings, AnUnexpectedWarningFailsTheTest)
{
    // The handler is the guard's while no capture is in scope: a warning reaches it.
    EXPECT_NONFATAL_FAILURE(qWarning("something went wrong"), "unexpected Qt warning");
}
