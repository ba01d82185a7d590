#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Two homes: "receiver" runs `nearby serve`, "sender" sends to it over loopback.
class CliNearby : public ::testing::Test {
protected:
    // Declared before the server process, so it is destroyed after it and the folders outlive the
    // process that uses them.
    QTemporaryDir root;

    QProcessEnvironment envOf(const QString &side) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = root.filePath(side);
        // HOME moves along with the XDG folders because received files land in Downloads/Mivora
        // below it, where the first test looks for clip.bin.
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        return env;
    }

    Result run(const QString &side, const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(envOf(side));
        p.start(QStringLiteral(MIVORA_CLI), args);
        // Closing standard input lets a child that reads it see the end of input instead of
        // waiting.
        p.closeWriteChannel();
        // qWaitFor processes events between checks, which lets QProcess notice the exit; a child
        // still running after 30 s is killed.
        if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 30000))
            p.kill();
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Starts `nearby serve` with the flag and returns the port it prints (through a pipe).
    int serve(const QString &flag)
    {
        server = std::make_unique<QProcess>();
        server->setProcessEnvironment(envOf("receiver"));
        server->start(QStringLiteral(MIVORA_CLI), {"nearby", "serve", "--name", "Box", flag});
        static const QRegularExpression portLine(R"(listening on port (\d+))");
        QRegularExpressionMatch m;
        (void)QTest::qWaitFor(
            [&] {
                // Output can come in several pieces, so each is appended and the whole text
                // matched again. What is read here stays available to serverSays.
                serverOut += QString::fromUtf8(server->readAllStandardOutput());
                m = portLine.match(serverOut);
                return m.hasMatch();
            },
            10000);
        // 0 means no port was printed within 10 s; the tests stop on it through ASSERT_GT.
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // Searches everything printed since the server started, so a line that arrived before this
    // call counts too. Gives false after 10 s.
    bool serverSays(const QString &text)
    {
        return QTest::qWaitFor(
            [&] {
                serverOut += QString::fromUtf8(server->readAllStandardOutput());
                return serverOut.contains(text);
            },
            10000);
    }

    void TearDown() override
    {
        if (server) {
            // The server keeps listening after a transfer, so it has to be killed here; the wait
            // reaps it before the fixture is destroyed.
            server->kill();
            server->waitForFinished(5000);
        }
    }

    QString addItem(const QString &side, const QString &link)
    {
        EXPECT_EQ(run(side, {"add", link, "--no-wait"}).code, 0);
        // Takes the text before the first tab of the whole listing, which is the id of the first
        // row. This identifies the new item only while the side holds a single one.
        return run(side, {"list"}).out.section('\t', 0, 0);
    }

    std::unique_ptr<QProcess> server;
    QString serverOut;
};

TEST_F(CliNearby, SendsItemsAndAFileToAnAcceptingServer)
{
    const int port = serve("--accept-all");
    ASSERT_GT(port, 0);
    const QString id = addItem("sender", "https://vimeo.com/76979871");
    const QString file = root.filePath("clip.bin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(700000, 'c'));
    // Closing flushes the buffered bytes, so the sending process finds all 700000 of them.
    f.close();

    const Result sent = run("sender", {"nearby", "send", "--host", "127.0.0.1", "--port",
                                       QString::number(port), "--item", id, "--file", file});
    EXPECT_EQ(sent.out, "done\n");
    EXPECT_EQ(sent.code, 0);
    // The sender and the server are separate processes, so the server's own line is awaited before
    // its file and library are checked.
    ASSERT_TRUE(serverSays("receive done"));
    EXPECT_TRUE(serverOut.contains("offer from ")) << serverOut.toStdString();
    QFile got(root.filePath("receiver/Downloads/Mivora/clip.bin"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray(700000, 'c'));
    EXPECT_TRUE(run("receiver", {"list"}).out.contains("https://vimeo.com/76979871"));
}

TEST_F(CliNearby, DecliningServerImportsNothing)
{
    const int port = serve("--decline-all");
    ASSERT_GT(port, 0);
    const QString id = addItem("sender", "https://vimeo.com/76979871");
    const QString p = QString::number(port);

    const Result v2 =
        run("sender", {"nearby", "send", "--host", "127.0.0.1", "--port", p, "--item", id});
    EXPECT_EQ(v2.out, "declined\n");
    EXPECT_EQ(v2.code, 1);
    // A version 1 post is taken by the server, but the flag still imports nothing.
    const Result v1 =
        run("sender", {"nearby", "send", "--host", "127.0.0.1", "--port", p, "--v1", "--item", id});
    // The sender prints done here although nothing is imported, so only the receiver's list can
    // prove the refusal.
    EXPECT_EQ(v1.out, "done\n");
    ASSERT_TRUE(serverSays("(version 1)"));
    // Gives a wrongly started import time to reach the library before the list is expected to be
    // empty.
    QTest::qWait(200);
    EXPECT_EQ(run("receiver", {"list"}).out, "");

    const Result nobody =
        run("sender", {"nearby", "send", "--host", "127.0.0.1", "--port", "1", "--item", id});
    EXPECT_EQ(nobody.out, "failed\n");
    EXPECT_EQ(nobody.code, 1);
    // Without host and port the command is a usage error, code 2, while a declined or failed send
    // gives 1.
    EXPECT_EQ(run("sender", {"nearby", "send", "--item", id}).code, 2);
}

TEST_F(CliNearby, ItemsAreNeverTakenWhileAnotherWriterHoldsTheLibrary)
{
    const int port = serve("--accept-all");
    ASSERT_GT(port, 0);
    const QString id = addItem("sender", "https://vimeo.com/76979871");
    const QStringList to = {
        "nearby", "send", "--host", "127.0.0.1", "--port", QString::number(port), "--item", id};

    // Another live process holds the receiver's library (a lock file in QLockFile's format).
    const QString dir = root.filePath("receiver/data/Mivora/Mivora");
    // The receiver may not have created its data folder yet, and the lock file needs it.
    QDir().mkpath(dir);
    QProcess holder;
    // The pid must belong to a live process, since QLockFile treats the lock of a dead one as
    // stale.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(holder.waitForStarted());
    QFile lock(dir + QStringLiteral("/mivora.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(holder.processId()) + "\nsleep\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    EXPECT_EQ(run("sender", to).out, "declined\n");
    // The flag is appended to a copy, so the final send still uses the unchanged arguments.
    EXPECT_EQ(run("sender", QStringList(to) << "--v1").out, "failed\n");
    EXPECT_EQ(run("receiver", {"list"}).out, "");

    // Once the writer is gone the same offer arrives.
    holder.kill();
    // Reaping matters: a killed but unreaped child keeps its pid, and the lock would still seem
    // held. The lock file itself stays on disk and is taken over as stale.
    holder.waitForFinished();
    EXPECT_EQ(run("sender", to).out, "done\n");
    ASSERT_TRUE(serverSays("imported: "));
    EXPECT_TRUE(run("receiver", {"list"}).out.contains("https://vimeo.com/76979871"));
}

} // namespace
