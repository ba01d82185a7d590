/*
 * Checks that mivora-cli reads a browser's bookmarks file and writes its library back as HTML
 * bookmarks. The single test runs the program as a child process through one story: import the
 * fixture into an empty library, export everything, export one folder, then try two exports that
 * must be refused. The steps share the library in home, so the exports depend on the import before
 * them.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// The real mivora-cli with its data inside a temporary directory.
class CliBookmarks : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir work;

    // Leaves the language as the environment has it, so the import check looks at the JSON counts
    // and not at a translated summary.
    CliRun run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(MIVORA_CLI), args);
        p.closeWriteChannel();
        p.waitForFinished(20000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace

TEST_F(CliBookmarks, ImportsABrowserFileAndExportsTheLibraryOrOneFolder)
{
    const QString fixture = QStringLiteral(MIVORA_FIXTURES "/bookmarks/browser.html");
    CliRun r = run({QStringLiteral("import"), fixture});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral(R"({"added":6,"skipped":3,"updated":1,"foldersCreated":3})")))
        << r.out.toStdString();

    r = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("html")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString file = r.out.trimmed();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".html"))) << file.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>")));
    // One link for each of the six added entries; the three skipped and the one updated add none.
    EXPECT_EQ(html.count(QStringLiteral("<DT><A ")), 6);
    // The ampersand in the folder name has to be escaped, or the file would not be correct HTML.
    EXPECT_TRUE(html.contains(QStringLiteral("<DT><H3>Монтаж &amp; цвет</H3>")));

    // Narrows the export to one folder, which holds one of the six links, and sends the HTML
    // itself to standard output.
    r = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("html"),
             QStringLiteral("--folder"), QStringLiteral("other bookmarks"), QStringLiteral("--out"),
             QStringLiteral("-")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("<DT><A ")), 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral(">TikTok</A>")));

    // An option value the program does not know is a usage error, code 2. A well-formed request
    // for a folder the library lacks is a failure, code 1.
    const struct {
        QStringList args;
        int code;
        const char *message;
    } refused[] = {
        {{QStringLiteral("--format"), QStringLiteral("xml")}, 2, "unknown format: xml"},
        {{QStringLiteral("--folder"), QStringLiteral("Nope"), QStringLiteral("--out"),
          QStringLiteral("-")},
         1, "no folder named Nope"},
    };
    for (const auto &c : refused) {
        r = run(QStringList{QStringLiteral("export")} + c.args);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}
