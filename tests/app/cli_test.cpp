/*
 * Runs the command line program as a child process and checks its output, exit codes and the JSON
 * library it writes. Each test gets its own empty home, and each command is a new process, so
 * state passes from one command to the next only through the library file. Tests that need a
 * broken or locked library put the files in place before the first command. Exit code 2 marks bad
 * input and 1 a library that cannot be used.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Runs the real mivora-cli with its support folder inside a temporary directory.
class Cli : public ::testing::Test {
protected:
    QTemporaryDir home;

    Result run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Must agree with libraryPath, which looks for the library below this same data folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIVORA_CLI), args);
        // Blocks this thread without running its event loop, so timers set by a test do not fire
        // meanwhile; use runAsync when they must.
        p.waitForFinished(20000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // As run, with this thread's event loop running meanwhile (timers of the test fire).
    Result runAsync(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        QEventLoop loop;
        // Connected before the start so that the end of even a very short run quits the loop.
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        p.start(QStringLiteral(MIVORA_CLI), args);
        // Bounds the wait at 20 s. It is also the only way out when the program cannot be started,
        // since QProcess then emits no finished signal.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString libraryPath() const { return home.filePath(QStringLiteral("data/Mivora/Mivora/mivora-library.json")); }
};
} // namespace

TEST_F(Cli, AddListAndStats)
{
    Result r = run({QStringLiteral("add"), QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), QStringLiteral("--tag"),
                 QStringLiteral("#Music"), QStringLiteral("--folder"), QStringLiteral("Клипы"),
                 QStringLiteral("--category"), QStringLiteral("sound"), QStringLiteral("--favorite"), QStringLiteral("--no-wait")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(r.out.startsWith(u"added\t")) << r.out.toStdString();
    // The output is the word added, a tab and the id; trimming removes the newline so that the id
    // can be compared and reused below.
    const QString id = r.out.trimmed().section(u'\t', 1);
    EXPECT_EQ(id.size(), 36);

    // The short and the long address name the same video, so the second add reports the first
    // item's id and still exits with 0.
    r = run({QStringLiteral("add"), QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("duplicate\t") + id);

    r = run({QStringLiteral("add"), QStringLiteral("https://example.com/page"), QStringLiteral("--folder"),
             QStringLiteral("Клипы"), QStringLiteral("--no-wait")});
    EXPECT_EQ(r.code, 0);

    r = run({QStringLiteral("add"), QStringLiteral("no link here")});
    EXPECT_EQ(r.code, 2);
    // Standard output carries one word for scripts, and the explanation goes to standard error.
    EXPECT_EQ(r.out.trimmed(), u"invalid");
    EXPECT_EQ(r.err.trimmed(), u"mivora-cli: no link found in the text");

    r = run({QStringLiteral("list")});
    ASSERT_EQ(r.code, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(u"\tweb\t\thttps://example.com/page")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(id + QStringLiteral("\tyoutube\tsound\t"))) << lines[1].toStdString();

    r = run({QStringLiteral("stats")});
    ASSERT_EQ(r.code, 0);
    const QJsonObject stats = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // Three adds with a link gave two items, because the duplicate was not stored again.
    EXPECT_EQ(stats[QStringLiteral("items")].toInt(), 2);
    EXPECT_EQ(stats[QStringLiteral("sources")][QStringLiteral("youtube")].toInt(), 1);
    EXPECT_EQ(stats[QStringLiteral("sources")][QStringLiteral("web")].toInt(), 1);
    EXPECT_EQ(stats[QStringLiteral("categories")][QStringLiteral("sound")].toInt(), 1);

    // One folder, shared by both items.
    QFile f(libraryPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject file = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(file[QStringLiteral("folders")].toArray().size(), 1);
}

TEST_F(Cli, UsageErrors)
{
    // In order: no command, an unknown command, add without a link, an option without its value,
    // an unknown category, and an argument that list does not take.
    for (const QStringList &args :
         {QStringList{}, QStringList{QStringLiteral("frobnicate")}, QStringList{QStringLiteral("add")},
          QStringList{QStringLiteral("add"), QStringLiteral("https://example.com"), QStringLiteral("--tag")},
          QStringList{QStringLiteral("add"), QStringLiteral("https://example.com"), QStringLiteral("--category"),
                      QStringLiteral("nonsense")},
          QStringList{QStringLiteral("list"), QStringLiteral("extra")}}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(u"usage:")) << args.join(u' ').toStdString();
    }
}

TEST_F(Cli, UnreadableLibraryIsAnError)
{
    // No command has run yet, so the folder of the library has to be made by hand.
    QDir().mkpath(QFileInfo(libraryPath()).absolutePath());
    QFile f(libraryPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    for (const char *command : {"list", "stats"}) {
        const Result r = run({QString::fromLatin1(command)});
        // Code 1 rather than 2: the command was well formed, but its data could not be used.
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_TRUE(r.err.contains(u"could not be read")) << r.err.toStdString();
    }
    const Result r = run({QStringLiteral("add"), QStringLiteral("https://example.com")});
    // Add has to give up as well, because saving over a file it could not read would lose whatever
    // the user still has in it.
    EXPECT_EQ(r.code, 1);
    QFile again(libraryPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "{ not json"); // never overwritten
}

TEST_F(Cli, AddTakesTheFirstLinkOfAText)
{
    // The words around the link become the note. Both links are cut out, so "look at this" and
    // "great, and" join into "look at this great, and", and the second link is not stored as an
    // item.
    Result r = run({QStringLiteral("add"),
                    QStringLiteral("look at this https://example.com/one great, and https://example.com/two"),
                    QStringLiteral("--no-wait")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(r.out.startsWith(u"added\t")) << r.out.toStdString();
    // A given note wins over the words around the link.
    r = run({QStringLiteral("add"), QStringLiteral("also vimeo.com/76979871 here"), QStringLiteral("--note"),
             QStringLiteral("mine"), QStringLiteral("--no-wait")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    QFile f(libraryPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray videos = QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("videos")].toArray();
    ASSERT_EQ(videos.size(), 2);
    // The file keeps the newest item first, so index 1 is the first add and index 0 the second.
    EXPECT_EQ(videos[1][QStringLiteral("url")].toString(), u"https://example.com/one");
    EXPECT_EQ(videos[1][QStringLiteral("note")].toString(), u"look at this great, and");
    EXPECT_EQ(videos[0][QStringLiteral("url")].toString(), u"https://vimeo.com/76979871");
    EXPECT_EQ(videos[0][QStringLiteral("note")].toString(), u"mine");
}

TEST_F(Cli, AddObeysTheLock)
{
    // Another live process holds the lock: write a lock file in QLockFile's format
    // (pid, program name, host name) naming a process that sleeps.
    const QString dir = QFileInfo(libraryPath()).absolutePath();
    QDir().mkpath(dir);
    QProcess holder;
    // Sleeps for 20 s, longer than the 10 s the command is ready to wait, so the add can succeed
    // only if the timer below ends the holder early.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("20")});
    QFile lock(dir + QStringLiteral("/mivora.lock"));
    // The pid written to the lock file is valid only once the process has started.
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(holder.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing writes the buffered text out, so the command finds a complete lock file.
    lock.close();

    // The holder lets go after a second: the command waits for it, then adds.
    QTimer::singleShot(1000, &holder, [&holder] { holder.kill(); });
    // Starts just after the timer was set, so the time it measures can fall slightly short of the
    // full second.
    QElapsedTimer clock;
    clock.start();
    // Needs runAsync: the timer that kills the holder fires in this thread's event loop. The same
    // loop lets QProcess reap the killed holder, after which its pid is gone and the lock counts
    // as stale.
    const Result r = runAsync({QStringLiteral("add"), QStringLiteral("https://example.com"),
                               QStringLiteral("--no-wait")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"another copy of Mivora is using the library; waiting up to 10 s"))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u"added\t")) << r.out.toStdString();
    // Shows that the command really waited for the holder; 900 instead of 1000 allows for the late
    // start of the clock.
    EXPECT_GE(clock.elapsed(), 900);
    // Reaps the holder, if that has not happened yet, before its QProcess is destroyed.
    holder.waitForFinished();
}
