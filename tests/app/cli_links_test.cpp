/*
 * Tests the url and text commands by calling their functions directly, with in-memory streams in
 * place of a process. run() passes arguments and input to a command and returns its exit code,
 * output lines and error text; object() and keyOrder() then read one output line as JSON, for its
 * values and for the order of its keys. Both commands answer with one JSON object per line, and
 * meet a wrong command line with code 2, a usage text and no output.
 */
#include "app/cli/cli_links.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

struct Result {
    int code = -1;
    QStringList lines; // output lines
    QString err;
};

using Command = int (*)(const QStringList &, QTextStream &, QTextStream &, QTextStream &);

Result run(Command command, const QStringList &args, const QString &input = {})
{
    // QTextStream needs a pointer to a string it may modify, hence the copy of the const argument.
    QString inText = input;
    QString outText;
    QString errText;
    QTextStream in(&inText);
    QTextStream out(&outText);
    QTextStream err(&errText);
    Result r;
    r.code = command(args, in, out, err);
    // The streams live until run() returns, so they are flushed here, before the strings behind
    // them are read.
    out.flush();
    err.flush();
    r.lines = outText.split(u'\n', Qt::SkipEmptyParts);
    r.err = errText;
    return r;
}

// Fails the test if the line is not valid JSON, but still returns an object, an empty one, so the
// caller's checks go on.
QJsonObject object(const QString &line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

// The keys of a line in the order they were written.
QStringList keyOrder(const QString &line)
{
    QStringList keys;
    const QJsonObject o = object(line);
    for (auto it = o.begin(); it != o.end(); ++it)
        keys << it.key();
    // QJsonObject keeps its keys sorted, so the written order is recovered from where each quoted
    // key first appears in the line. This holds as long as the same quoted word does not occur
    // earlier as a value or a nested key.
    std::sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        return line.indexOf(u'"' + a + u'"') < line.indexOf(u'"' + b + u'"');
    });
    return keys;
}

} // namespace

TEST(CliUrl, DescribesOneUrl)
{
    // The two times go to different results: --start 42 ends up as start=42 in embedUrl, --at 90
    // as t=90s in urlAt.
    const Result r = run(runUrlCommand, {"--start", "42", "--at", "90",
                                         "https://youtube.com/shorts/dQw4w9WgXcQ?si=1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_EQ(keyOrder(r.lines[0]), QStringList({"url", "normalized", "canonicalKey", "source",
                                                 "identity", "needsResolution", "isVertical",
                                                 "youTubeThumbnail", "embedUrl", "urlAt"}));
    const QJsonObject o = object(r.lines[0]);
    EXPECT_EQ(o["url"].toString(), "https://youtube.com/shorts/dQw4w9WgXcQ?si=1");
    // The si parameter is dropped and www added, while the /shorts/ form stays; urlAt below uses
    // the /watch form instead.
    EXPECT_EQ(o["normalized"].toString(), "https://www.youtube.com/shorts/dQw4w9WgXcQ");
    EXPECT_EQ(o["canonicalKey"].toString(), "youtube:dQw4w9WgXcQ");
    EXPECT_EQ(o["source"].toString(), "youtube");
    const QJsonObject id = o["identity"].toObject();
    // keys() returns the names alphabetically, so this checks which keys exist, not the order they
    // were written in.
    EXPECT_EQ(id.keys(), QStringList({"hash", "id", "key", "kind", "source"}));
    EXPECT_EQ(id["source"].toString(), "youtube");
    EXPECT_EQ(id["id"].toString(), "dQw4w9WgXcQ");
    EXPECT_EQ(id["kind"].toString(), "short");
    EXPECT_TRUE(id["hash"].isNull());
    EXPECT_EQ(id["key"].toString(), "youtube:dQw4w9WgXcQ");
    // The default of true makes a missing key fail the check instead of passing as false.
    EXPECT_FALSE(o["needsResolution"].toBool(true));
    EXPECT_TRUE(o["isVertical"].toBool());
    EXPECT_EQ(o["youTubeThumbnail"].toString(), "https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg");
    EXPECT_EQ(o["embedUrl"].toString(),
              "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1&start=42");
    EXPECT_EQ(o["urlAt"].toString(), "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=90s");
}

TEST(CliUrl, ForeignLinkGivesNullsAndNoUrlAtWithoutOption)
{
    const Result r = run(runUrlCommand, {"https://vm.tiktok.com/ZMabc/"});
    ASSERT_EQ(r.code, 0);
    const QJsonObject o = object(r.lines.value(0));
    // In a const object a missing key gives an undefined value, for which isNull() is false. These
    // checks therefore also prove that the keys are written, with null as their value.
    EXPECT_TRUE(o["identity"].isNull());
    EXPECT_TRUE(o["youTubeThumbnail"].isNull());
    EXPECT_TRUE(o["embedUrl"].isNull());
    // The short link reveals the site but not the video, so the source is known while the identity
    // has to wait until the link is resolved.
    EXPECT_TRUE(o["needsResolution"].toBool());
    EXPECT_EQ(o["source"].toString(), "tiktok");
    // Unlike the keys above, urlAt is left out altogether when --at is not given.
    EXPECT_FALSE(o.contains("urlAt"));
}

TEST(CliUrl, ReadsOneUrlPerLineFromStandardInput)
{
    // Four answers for four lines: the blank third line gets one as well, so output lines match
    // input lines by position. The first line ends in \r\n, and the carriage return must not end
    // up in the hash.
    const Result r = run(runUrlCommand, {"-"},
                         "https://vimeo.com/123456789/abcdef1234\r\nnot a url "
                         "\"quoted\"\n\nhttps://t.me/s/Durov/5\n");
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.lines.size(), 4);
    const QJsonObject vimeo = object(r.lines[0]);
    EXPECT_EQ(vimeo["identity"].toObject()["hash"].toString(), "abcdef1234");
    EXPECT_EQ(object(r.lines[1])["source"].toString(), "web");
    EXPECT_TRUE(object(r.lines[2])["identity"].isNull());
    // The /s/ part is removed and the channel name put in lower case, so different spellings of
    // one post share a key.
    EXPECT_EQ(object(r.lines[3])["canonicalKey"].toString(), "telegram:durov/5");
}

TEST(CliUrl, UsageErrors)
{
    // No URL, two URLs, an option without its value, a value that is not a number, one that is not
    // whole, and an unknown option.
    const QList<QStringList> bad = {
        {},
        {"https://a.example.com/", "https://b.example.com/"},
        {"--start"},
        {"--start", "soon", "https://example.com/"},
        {"--at", "1.5", "https://example.com/"},
        {"--verbose", "https://example.com/"},
    };
    for (const QStringList &args : bad) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Result r = run(runUrlCommand, args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.lines.isEmpty());
        EXPECT_TRUE(r.err.contains(u"usage: mivora-cli url"));
    }
    // After "--" an argument that looks like an option is the URL.
    EXPECT_EQ(run(runUrlCommand, {"--", "--start"}).code, 0);
}

TEST(CliText, DescribesText)
{
    const Result r =
        run(runTextCommand,
            {QString::fromUtf8(
                "Смотри youtu.be/dQw4w9WgXcQ и https://example.com/a, с 1:23 #Монтаж #монтаж")});
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_EQ(keyOrder(r.lines[0]), QStringList({"urls", "firstUrl", "hashtags", "timecodes"}));
    const QJsonObject o = object(r.lines[0]);
    EXPECT_EQ(o["urls"].toArray(),
              QJsonArray({"https://youtu.be/dQw4w9WgXcQ", "https://example.com/a"}));
    EXPECT_EQ(o["firstUrl"].toString(), "https://youtu.be/dQw4w9WgXcQ");
    // Two spellings that differ in case become one tag in lower case.
    EXPECT_EQ(o["hashtags"].toArray(), QJsonArray({QString::fromUtf8("монтаж")}));
    const QJsonArray marks = o["timecodes"].toArray();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].toObject()["label"].toString(), "1:23");
    // 1:23 is 1 * 60 + 23 = 83 seconds.
    EXPECT_EQ(marks[0].toObject()["seconds"].toInt(), 83);
}

TEST(CliText, StandardInputWholeOrPerLine)
{
    // The quotes, tab and backslash in the middle line are characters that JSON would have to
    // escape; object() would report a line they had broken.
    const QString input =
        QStringLiteral("a https://example.com/x\nplain \"text\"\twith\\tab\n#tag 2:00\n");

    Result whole = run(runTextCommand, {"-"}, input);
    ASSERT_EQ(whole.code, 0);
    ASSERT_EQ(whole.lines.size(), 1);
    const QJsonObject o = object(whole.lines[0]);
    EXPECT_EQ(o["urls"].toArray().size(), 1);
    EXPECT_EQ(o["hashtags"].toArray(), QJsonArray({"tag"}));

    // The same input now gives three objects, one per line, where "-" alone treated it as one
    // text.
    Result lines = run(runTextCommand, {"--lines", "-"}, input);
    ASSERT_EQ(lines.code, 0);
    ASSERT_EQ(lines.lines.size(), 3);
    EXPECT_EQ(object(lines.lines[0])["firstUrl"].toString(), "https://example.com/x");
    EXPECT_TRUE(object(lines.lines[1])["firstUrl"].isNull());
    EXPECT_EQ(object(lines.lines[1])["urls"].toArray().size(), 0);
    EXPECT_EQ(object(lines.lines[2])["timecodes"].toArray()[0].toObject()["seconds"].toInt(), 120);

    // Empty input still answers.
    Result empty = run(runTextCommand, {"-"}, QString());
    ASSERT_EQ(empty.code, 0);
    EXPECT_EQ(object(empty.lines.value(0))["urls"].toArray().size(), 0);
}

TEST(CliText, UsageErrors)
{
    // No text, two texts, --lines with nothing to read, and an unknown option.
    for (const QStringList &args :
         QList<QStringList>{{}, {"two", "texts"}, {"--lines"}, {"--all", "x"}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Result r = run(runTextCommand, args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.lines.isEmpty());
        EXPECT_TRUE(r.err.contains(u"usage: mivora-cli text"));
    }
}

TEST(CliText, ControlCharactersAndBrokenPairsStayValidJson)
{
    QString text = QStringLiteral("bell\a https://example.com/ \x01");
    // Half of a surrogate pair, which has no valid UTF-8 form. Together with the control
    // characters above it must neither break the JSON nor hide the link.
    text += QChar(0xD800);
    const Result r = run(runTextCommand, {text});
    ASSERT_EQ(r.code, 0);
    const QJsonObject o = object(r.lines.value(0));
    EXPECT_EQ(o["urls"].toArray(), QJsonArray({"https://example.com/"}));
}
