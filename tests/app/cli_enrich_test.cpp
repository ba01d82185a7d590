/*
 * Runs mivora-cli as a child process and checks how it classifies items, fetches metadata and adds
 * links. Web requests are answered by a fixture server inside the test process: a test registers
 * its pages first, then runs commands through run() and compares exit codes, output and, for add,
 * the paths the server saw. The last test bypasses the server to watch a connection fail.
 */
#include "services/fixture_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Runs the real mivora-cli with its own support folder, its requests sent to the
// fixture server. The event loop keeps turning meanwhile, so the server can answer.
class CliEnrich : public ::testing::Test {
protected:
    QTemporaryDir home;
    FixtureServer server;

    Result run(const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("MIVORA_CLI_TEST_SERVER"), server.origin().toString());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIVORA_CLI), args);
        p.write(input);
        p.closeWriteChannel();
        // qWaitFor processes events while it waits. QProcess::waitForFinished would block this
        // thread, and the server with it, so the child would get no answer. A child still running
        // after 30 seconds is killed.
        if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 30000))
            p.kill();
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

// Takes the literals as UTF-8, so Cyrillic titles can be written in place.
QStringList args(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *a : list)
        out << QString::fromUtf8(a);
    return out;
}

} // namespace

TEST_F(CliEnrich, ClassifiesOneItem)
{
    Result r = run(args({"classify", "--title", "Монтаж", "--author", "", "--link", "example.com/a",
                         "--summary", ""}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"{\"category\":\"editing\",\"confidence\":0.5}\n");

    // Tags weigh 2.5, the note 1.5: 4.0 / 6.0.
    r = run(args({"classify", "--title", "", "--author", "", "--link", "", "--summary", "", "--tag",
                  "монтаж", "--note", "рецепт"}));
    EXPECT_EQ(r.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.value(u"category").toString(), u"editing");
    // The expected numbers fit the winner's weight divided by the sum of all weights plus 2: here
    // 2.5 / (2.5 + 1.5 + 2). A title match alone, with weight 2.0, gives 2.0 / (2.0 + 2) = 0.5, as
    // in the first case.
    EXPECT_NEAR(o.value(u"confidence").toDouble(), 2.5 / 6.0, 1e-12);

    // The four text options are required even when empty, so a lone --title is refused. So are a
    // batch source given as a file name and an unknown option.
    for (const QStringList &bad :
         {args({"classify", "--title", "x"}), args({"classify", "--batch", "file.txt"}),
          args({"classify", "--title", "x", "--author", "", "--link", "", "--summary", "",
                "--colour", "red"})}) {
        r = run(bad);
        EXPECT_EQ(r.code, 2) << bad.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(u"usage:"));
    }
}

TEST_F(CliEnrich, ClassifiesJsonLines)
{
    // Six lines, one of them blank. The blank one gets no answer, which leaves five. Unlike on the
    // command line, fields may be missing here: the third line has just an author.
    const QByteArray input =
        "{\"title\":\"музыка\",\"author\":\"\",\"link\":\"\",\"summary\":\"\"}\n"
        "\n"
        "{\"author\":\"Artist - Topic\"}\n"
        "not json\n"
        "{\"title\":\"x\",\"tags\":\"монтаж\"}\n"
        "{\"title\":\"Q&A\",\"note\":\"\",\"tags\":[\"vlog\"]}\n";
    const Result r = run(args({"classify", "--batch", "-"}), input);
    EXPECT_EQ(r.code, 2); // two lines could not be read
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_EQ(lines[0], u"{\"category\":\"sound\",\"confidence\":0.5}");
    EXPECT_EQ(lines[1], u"{\"category\":\"sound\",\"confidence\":0.75}");
    // A line that cannot be read still produces an object in its place, so answers stay in input
    // order. The two failures are text that is not JSON and tags given as a string instead of an
    // array.
    EXPECT_TRUE(lines[2].startsWith(u"{\"error\":"));
    EXPECT_TRUE(lines[3].startsWith(u"{\"error\":"));
    // people: "q&a" in the title (2.0) and "vlog" in the tags (2.5).
    EXPECT_EQ(lines[4], u"{\"category\":\"people\",\"confidence\":0.6923076923076923}");
    // Numbers refer to the input with blank lines counted: "not json" is the third answer but the
    // fourth line.
    EXPECT_TRUE(r.err.contains(u"line 4")) << r.err.toStdString();
}

TEST_F(CliEnrich, FetchPrintsTheMetadata)
{
    // The host of the requested address becomes the first part of the path, which lets one server
    // stand in for several sites.
    server.onFile("/api.dailymotion.com/video/x8abc12", QStringLiteral("dailymotion_video.json"),
                  "application/json");
    server.redirect("/bit.ly/page", "https://example.com/landing");
    server.onFile("/example.com/landing", QStringLiteral("page_meta.html"));

    Result r = run(args({"fetch", "https://www.dailymotion.com/video/x8abc12"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Compared as text, which also fixes the order of the keys and the form of the numbers.
    // resolvedUrl is null since this link was not redirected.
    EXPECT_EQ(r.out, u"{\"title\":\"Surfing in Portugal\",\"author\":\"Ocean Films\","
                     "\"authorUrl\":\"https://www.dailymotion.com/oceanfilms\","
                     "\"description\":\"Big waves at Nazaré.\","
                     "\"thumbnailUrl\":\"https://s1.dmcdn.net/v/x8abc12/x720\","
                     "\"aspectRatio\":1.7777777777777777,\"duration\":183,"
                     "\"publishedAt\":\"2023-11-14T22:13:20.000Z\",\"resolvedUrl\":null}\n");

    // The link is picked out of the surrounding words, then followed through the redirect.
    // resolvedUrl reports where it ended, and the title comes from that page.
    r = run(args({"fetch", "see https://bit.ly/page please"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.value(u"resolvedUrl").toString(), u"https://example.com/landing");
    EXPECT_EQ(o.value(u"title").toString(), u"First <best> title");
    EXPECT_TRUE(o.value(u"publishedAt").isNull());
    // The same nine keys as in the first answer: a value the page does not offer is written as
    // null, not left out.
    EXPECT_EQ(o.size(), 9);

    for (const QStringList &bad : {args({"fetch"}), args({"fetch", "no link here"})}) {
        r = run(bad);
        EXPECT_EQ(r.code, 2) << bad.join(u' ').toStdString();
    }
}

TEST_F(CliEnrich, AddWaitsForTheSorter)
{
    server.onText("/example.com/edit", R"(<meta property="og:title" content="Монтаж в Premiere">)");
    // Registered but not meant to be requested; the check of server.paths() at the end depends on
    // that.
    server.onText("/example.com/later", R"(<meta property="og:title" content="Later">)");

    Result r = run(args({"add", "https://example.com/edit"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u"added\t"));
    EXPECT_EQ(r.out.count(u'\n'), 1); // progress goes to the terminal's error stream
    EXPECT_TRUE(r.err.contains(u"fetching metadata for https://example.com/edit"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"metadata: Монтаж в Premiere"));
    EXPECT_TRUE(r.err.contains(u"category: editing"));

    r = run(args({"add", "https://example.com/later", "--no-wait"}));
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    r = run(args({"list"}));
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The newer entry is printed first. Nothing was fetched for it, so the category is empty and
    // the address takes the place of the title.
    EXPECT_TRUE(lines[0].endsWith(u"\tweb\t\thttps://example.com/later")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"\tweb\tediting\tМонтаж в Premiere")) << lines[1].toStdString();
    // A single request in the whole test shows that neither --no-wait nor list went to the
    // network.
    EXPECT_EQ(server.paths(), QList<QByteArray>({"/example.com/edit"}));
}

TEST_F(CliEnrich, FailedSecureFetchEndsWithoutQtWarnings)
{
    // A secure connection that fails (nothing listens on port 1 of this machine) used to
    // leave the network thread's clean-up for after the application object, which warned.
    QProcess p;
    // Built by hand because run() would set MIVORA_CLI_TEST_SERVER and send the request to the
    // fixture server instead of port 1. With no server to keep alive, a blocking wait is enough.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MIVORA_CLI), args({"fetch", "https://127.0.0.1:1/page"}));
    ASSERT_TRUE(p.waitForFinished(30000));
    // A failed fetch is reported on standard error and does not change the exit code.
    EXPECT_EQ(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // startsWith also rules out any warning printed ahead of the program's own message.
    EXPECT_TRUE(err.startsWith(u"Mivora: metadata for https://127.0.0.1:1/page failed")) << err.toStdString();
    EXPECT_FALSE(err.contains(u"QObject::")) << err.toStdString();
}
