/*
 * Checks that a second launch passes its arguments to the copy already running and then exits. The
 * first test does this with the real program: it starts one copy, waits until its local socket
 * accepts connections, launches two more in turn, and reads the outcome from the library file and
 * the first copy's log. The other tests use the class directly in this process, for the rewriting
 * of paths and for a peer that sends unexpected bytes. The copies find each other by a name
 * computed from the data and runtime folders, so those must be the same for all of them.
 */
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The real program under the offscreen platform, with its own data, settings and runtime
// folders.
class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // The current folder of the launched programs, against which the relative name shared.mivora
    // is resolved.
    QTemporaryDir work;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/Mivora"))));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("runtime"))));
        // The XDG specification asks for a runtime folder that only its owner can access, which is
        // mode 0700.
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile prefs(home.filePath(QStringLiteral("config/Mivora/Mivora.conf")));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        // Must be on disk before the first copy starts, as SetUp ensures.
        prefs.write("[General]\nonboarded=true\nnearby.enabled=false\n");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        return env;
    }

    void start(QProcess &p, const QStringList &args)
    {
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(MIVORA_APP), args);
    }

    QString libraryText() const
    {
        QFile f(home.filePath(QStringLiteral("data/Mivora/Mivora/mivora-library.json")));
        // Gives an empty text while the file does not exist, so it can be polled before the first
        // save.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Tests the condition before the deadline, so it is tried at least once. It sleeps without
// processing events, so a condition that depends on signals delivered to this thread would never
// come true.
bool eventually(const std::function<bool()> &condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsArgumentsToTheRunningCopy)
{
    QProcess first;
    first.setProcessChannelMode(QProcess::SeparateChannels);
    start(first, {});
    ASSERT_TRUE(first.waitForStarted(10000));

    // The name the program computes from its data folder, with its runtime folder.
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
    const QString name =
        SingleInstance::serverName(home.filePath(QStringLiteral("data/Mivora/Mivora")));
    ASSERT_TRUE(eventually(
        [&] {
            QLocalSocket probe;
            // A started process is not yet a listening one. Launching the next copy before the
            // socket answers could make that copy the running one. The probe sends nothing and
            // adds no line to the count of handed over arguments below.
            probe.connectToServer(name);
            return probe.waitForConnected(200);
        },
        60000))
        << "the first copy never listened; its log:\n"
        << first.readAllStandardError().toStdString();

    // A backup named by a path relative to the second launch's own folder.
    QFile backup(work.filePath(QStringLiteral("shared.mivora")));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write(R"({"app":"Mivora","version":1,"folders":[],"videos":[
        {"url":"https://vimeo.com/76979871","title":"Handed over"}]})");
    backup.close();

    for (const QStringList &args :
         {QStringList{QStringLiteral("shared.mivora")},
          QStringList{QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")}}) {
        QProcess later;
        start(later, args);
        // A copy that opened as a program of its own would keep running, so finishing with code 0
        // shows that it handed over.
        ASSERT_TRUE(later.waitForFinished(30000)) << args.join(u' ').toStdString();
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    }

    // The running copy imported the file into its library and saved it.
    EXPECT_TRUE(eventually([&] { return libraryText().contains(u"Handed over"); }, 30000));
    // The first copy must have survived both hand-overs.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(10000);
    // Read after the exit so that the log is complete. Two launches with one argument each give
    // the two lines counted here.
    const QString log = QString::fromUtf8(first.readAllStandardError());
    EXPECT_EQ(log.count(QStringLiteral("a later launch handed over 1 argument(s)")), 2)
        << log.toStdString();
}

TEST(SingleInstance, RelativePathsAreMadeAbsoluteForTheRunningCopy)
{
    const QStringList args = {QStringLiteral("a.mivora"), QStringLiteral("/abs/b.json"),
                              QStringLiteral("https://example.com/x"),
                              QStringLiteral("../up/c.html")};
    // Only the relative paths change: "../up/c.html" seen from /home/u/dl becomes
    // /home/u/up/c.html, with the dots resolved. The absolute path and the web address pass
    // through as they are.
    EXPECT_EQ(SingleInstance::forwardable(args, QStringLiteral("/home/u/dl")),
              (QStringList{QStringLiteral("/home/u/dl/a.mivora"), QStringLiteral("/abs/b.json"),
                           QStringLiteral("https://example.com/x"),
                           QStringLiteral("/home/u/up/c.html")}));
}

TEST(SingleInstance, APeerThatSendsSomethingElseIsDropped)
{
    QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    SingleInstance running(SingleInstance::serverName(dir.path()));
    ASSERT_EQ(running.claim({}), SingleInstance::Role::running);
    // Created before the peer connects, so that no signal can be missed.
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);

    QLocalSocket peer;
    peer.connectToServer(SingleInstance::serverName(dir.path()));
    ASSERT_TRUE(peer.waitForConnected(2000));
    // The length is given because the text starts with zero bytes, at which a plain C string would
    // end: 4 bytes and the 10 characters of the request make 14.
    peer.write(QByteArray("\x00\x00\x00\x08" "GET / HTTP", 14));
    peer.flush();
    // Both ends live in this thread, and wait runs the event loop that serves them: the server
    // reads the bytes and closes, then the peer notices it.
    EXPECT_TRUE(QSignalSpy(&peer, &QLocalSocket::disconnected).wait(5000));
    EXPECT_EQ(received.count(), 0);
}
