/*
 * Runs mivora-cli as a child process and checks import, export, list and search from the outside:
 * exit code, both output streams and the files left on disk. Each test gets fresh temporary
 * directories, and run() points the child's data and settings at one of them, so successive calls
 * share a library while a second directory plays another device. Tests that need content first
 * import the sample through standard input, then ask later commands about the result. Exit code 1
 * stands for a refused or failed operation, 2 for a wrong command line.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// The real mivora-cli, with its support folder inside a temporary directory per "device".
class CliBackup : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir otherHome;
    // Working directory of every run, whichever device it uses. An export without --out lands
    // here, and a file written by one device can be imported by the other.
    QTemporaryDir work;

    // The system language is Russian unless lang names another.
    CliResult run(const QStringList &args, const QByteArray &input = {},
                  const QTemporaryDir *device = nullptr,
                  const QString &lang = QStringLiteral("ru_RU.UTF-8"))
    {
        const QTemporaryDir &h = device ? *device : home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables take precedence over LANG, so a value inherited from the shell that
        // starts the tests would override the lang argument.
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), lang);
        // Moving both roots keeps the library and settings of the person running the tests out of
        // reach, and gives each device its own pair.
        env.insert(QStringLiteral("XDG_DATA_HOME"), h.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), h.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(MIVORA_CLI), args);
        p.write(input);
        // Signals the end of input. A command reading "-" would otherwise wait for more until the
        // timeout below.
        p.closeWriteChannel();
        p.waitForFinished(20000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString libraryPath(const QTemporaryDir &h) const
    {
        // Has to match the place where the program keeps its library under XDG_DATA_HOME, because
        // tests read this file directly.
        return h.filePath(QStringLiteral("data/Mivora/Mivora/mivora-library.json"));
    }
};

const QByteArray sample = R"({"app": "Mivora", "version": 1,
  "folders": [{"id": "F1", "name": "Монтаж", "symbol": "folder", "sortIndex": 0}],
  "videos": [
    {"url": "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "title": "Склейка на бите", "tags": ["travel"],
     "folderIDs": ["F1"], "createdAt": "2024-03-02T10:00:00Z"},
    {"url": "https://vimeo.com/76979871", "title": "Свет в горах", "createdAt": "2024-03-01T10:00:00Z"}]})";

// Drops empty pieces, so the newline at the end of the output does not add an entry to the count.
QStringList lines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Carries one library from home to otherHome through a backup file. On the way it checks the
// overwrite rule and the different destinations of an export, and at the end that importing the
// same file twice adds nothing.
TEST_F(CliBackup, ExportThenImportOnAnotherDevice)
{
    CliResult r = run({QStringLiteral("import"), QStringLiteral("-")}, sample);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(
        lines(r.out),
        (QStringList{QStringLiteral("Добавлено 2 видео"),
                     QStringLiteral(R"({"added":2,"skipped":0,"updated":0,"foldersCreated":1})")}));

    r = run({QStringLiteral("export")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Without --out the command prints the path of the file it wrote, followed by a line break
    // that has to go before the path is used.
    const QString file = r.out.trimmed();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Mivora — ")))
        << file.toStdString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(work.path()).absolutePath());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Kept in memory because the file is overwritten below; it is compared with a later export
    // further down.
    const QByteArray exported = written.readAll();
    written.close();

    // Never over an existing file unless asked.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // A marker instead of a real backup: if the refused export had touched the file, these four
    // bytes would be gone.
    written.write("mine");
    written.close();
    r = run({QStringLiteral("export")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"--force")) << r.err.toStdString();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "mine");
    written.close();
    EXPECT_EQ(run({QStringLiteral("export"), QStringLiteral("--force")}).code, 0);
    const QString named = work.filePath(QStringLiteral("copy.mivora"));
    EXPECT_EQ(run({QStringLiteral("export"), QStringLiteral("--out"), named}).code, 0);

    // With "-" the document itself goes to standard output in place of a path, so the whole output
    // has to parse as JSON.
    r = run({QStringLiteral("export"), QStringLiteral("--out"), QStringLiteral("-")});
    ASSERT_EQ(r.code, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(doc[QStringLiteral("videos")].toArray().size(), 2);
    // The same document but for the moment it was made.
    QJsonObject first = QJsonDocument::fromJson(exported).object();
    QJsonObject again = doc;
    first.remove(QStringLiteral("exportedAt"));
    again.remove(QStringLiteral("exportedAt"));
    // QJsonObject compares keys and values, so spacing and key order play no part in this check.
    EXPECT_EQ(again, first);

    r = run({QStringLiteral("import"), named}, {}, &otherHome);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(lines(r.out).first(), QStringLiteral("Добавлено 2 видео"));
    // Both videos are now known on this device, so the summary changes and the list below still
    // has two lines, not four.
    r = run({QStringLiteral("import"), named}, {}, &otherHome);
    EXPECT_EQ(lines(r.out).first(), QStringLiteral("Новых видео нет — всё уже в Mivora"));
    EXPECT_EQ(lines(run({QStringLiteral("list")}, {}, &otherHome).out).size(), 2);
}

TEST_F(CliBackup, SearchPrintsMatchesAsListDoes)
{
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("-")}, sample).code, 0);
    const QStringList all = lines(run({QStringLiteral("list")}).out);
    ASSERT_EQ(all.size(), 2);

    // The title is "Свет в горах", so the words match although they come in another order and
    // another letter case.
    EXPECT_EQ(
        lines(run({QStringLiteral("search"), QStringLiteral("горах"), QStringLiteral("СВЕТ")}).out),
        QStringList{all[1]});
    // The tag is stored as "travel", which shows that a # term ignores case as well. The Vimeo
    // entry has no tags and stays out.
    EXPECT_EQ(lines(run({QStringLiteral("search"), QStringLiteral("#Travel")}).out),
              QStringList{all[0]});
    // One entry has "vimeo" in its address and the other "youtube", but neither has both. A search
    // satisfied by either word would print two lines here.
    EXPECT_EQ(lines(run({QStringLiteral("search"), QStringLiteral("vimeo youtube")}).out),
              QStringList());
    // Columns are separated by tabs. The two tabs in a row enclose the category column, which is
    // empty for this video.
    EXPECT_TRUE(all[1].endsWith(QStringLiteral("\tvimeo\t\tСвет в горах"))) << all[1].toStdString();
}

TEST_F(CliBackup, RefusalsAndStopsReportOnStandardError)
{
    // The sample carries version 1; a higher number is refused before anything is printed to
    // standard output.
    CliResult r =
        run({QStringLiteral("import"), QStringLiteral("-")}, R"({"version": 2, "videos": []})");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("Копия сделана в более новой версии Mivora — обновите приложение")));

    r = run({QStringLiteral("import"), QStringLiteral("-")}, "no links at all");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Это не резервная копия Mivora")));

    // A value of the wrong type stops the import; what came before it is kept and saved.
    r = run(
        {QStringLiteral("import"), QStringLiteral("-")},
        R"({"videos": [{"url": "https://example.com/1"}, {"url": "https://example.com/2", "tags": "x"}]})");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("«tags»"))) << r.err.toStdString();
    EXPECT_EQ(lines(run({QStringLiteral("list")}).out).size(), 1);

    r = run({QStringLiteral("import"), work.filePath(QStringLiteral("missing.json"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"could not be read"));

    // Wrong command lines give 2 instead of 1: no source, one source too many, no search words, an
    // option without its value, and an unknown option.
    for (const QStringList &args :
         {QStringList{QStringLiteral("import")},
          QStringList{QStringLiteral("import"), QStringLiteral("a"), QStringLiteral("b")},
          QStringList{QStringLiteral("search")},
          QStringList{QStringLiteral("export"), QStringLiteral("--out")},
          QStringList{QStringLiteral("export"), QStringLiteral("--bogus")}}) {
        r = run(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(u"usage:")) << args.join(u' ').toStdString();
    }
}

TEST_F(CliBackup, SpeaksTheWindowsLanguage)
{
    // No saved choice: the system's language; a saved choice wins over it.
    struct Case {
        const char *lang;
        // Language written to the settings file beforehand, or null for a device without a
        // settings file.
        const char *saved;
        const char *summary;
    };
    // German stands for a system language that ends up with English text. In the last row system
    // and saved language differ, so the summary shows which one won.
    const Case cases[] = {
        {"en_US.UTF-8", nullptr, "Added 2 videos"},
        {"uk_UA.UTF-8", nullptr, "Додано 2 відео"},
        {"de_DE.UTF-8", nullptr, "Added 2 videos"},
        {"en_US.UTF-8", "ru", "Добавлено 2 видео"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lang);
        // A new device per case: the two videos are new again, and a language saved by one case
        // cannot leak into the next.
        QTemporaryDir device;
        if (c.saved) {
            const QString conf = device.filePath(QStringLiteral("config/Mivora/Mivora.conf"));
            // QFile creates the file but not its parent folders.
            QDir().mkpath(QFileInfo(conf).absolutePath());
            // Lives only inside this block, so it is flushed and closed before the child process
            // reads the settings.
            QFile f(conf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[General]\nlanguage=") + c.saved + "\n");
        }
        const CliResult r = run({QStringLiteral("import"), QStringLiteral("-")}, sample, &device,
                                QString::fromLatin1(c.lang));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // value(0) yields an empty string when nothing was printed, so the check fails without an
        // out-of-range access.
        EXPECT_EQ(lines(r.out).value(0), QString::fromUtf8(c.summary));
    }
}

TEST_F(CliBackup, DamagedBackupChangesNothing)
{
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("-")}, sample).code, 0);
    // The library as the good import left it, byte for byte. A plain if is used in the lambda
    // because ASSERT macros return without a value and do not compile in a function that returns
    // one.
    const QByteArray before = [&] {
        QFile f(libraryPath(home));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QByteArray cut = sample.left(sample.indexOf("vimeo"));
    const CliResult r = run({QStringLiteral("import"), QStringLiteral("-")}, cut);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"Резервная копия повреждена: ошибка в строке 6")) << r.err.toStdString();
    QFile f(libraryPath(home));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(CliBackup, ImportObeysTheLock)
{
    const QString dir = QFileInfo(libraryPath(home)).absolutePath();
    // No command has run yet, so the folder that the lock file goes into does not exist.
    QDir().mkpath(dir);
    QProcess holder;
    // A real process that stays alive during the test, so the lock below names an owner that is
    // running.
    holder.start(QStringLiteral("sleep"), {QStringLiteral("20")});
    ASSERT_TRUE(holder.waitForStarted());
    QFile lock(dir + QStringLiteral("/mivora.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Three lines: process id, process name and host name. They describe the sleep process on this
    // machine.
    lock.write(QByteArray::number(holder.processId()) + "\nsleep\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    const CliResult r = run({QStringLiteral("import"), QStringLiteral("-")}, sample);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"another copy")) << r.err.toStdString();
    // The library did not exist before, so its absence shows that the import stopped before
    // writing.
    EXPECT_FALSE(QFile::exists(libraryPath(home)));
    // Reading goes on while another copy holds the library.
    EXPECT_EQ(run({QStringLiteral("search"), QStringLiteral("x")}).code, 0);
    // Ends the helper now instead of after its 20 seconds, and waits so that the QProcess is not
    // destroyed while still running.
    holder.kill();
    holder.waitForFinished();
}
