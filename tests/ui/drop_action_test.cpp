/*
 * Checks how dropped URLs and text become one action, and what importing files does to a library.
 * classifyDrop picks between importing files, adding a link and doing nothing; importFiles takes
 * paths in order and folds their outcomes into a single notice. The expected notices are Russian,
 * so the import tests need that interface language.
 */
#include "library/library_test_env.h"
#include "ui/drop_action.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(DropAction, Classification)
{
    using K = DropAction::Kind;
    // Nothing here creates these files, so the choice rests on the URL alone; the upper-case
    // endings check that case is ignored.
    const QUrl backup = QUrl::fromLocalFile(QStringLiteral("/tmp/a.MIVORA"));
    const QUrl json = QUrl::fromLocalFile(QStringLiteral("/tmp/b.json"));
    const QUrl picture = QUrl::fromLocalFile(QStringLiteral("/tmp/c.png"));
    const QUrl bookmarks = QUrl::fromLocalFile(QStringLiteral("/tmp/bookmarks.HTM"));
    const QUrl web(QStringLiteral("https://vimeo.com/76979871"));
    // An empty expected action means there is nothing to do. Text that holds a link is kept whole,
    // while a mere title gives way to the URL itself.
    const struct {
        const char *name;
        QList<QUrl> urls;
        QString text;
        DropAction want;
    } cases[] = {
        {"files in order", {picture, backup, json}, {}, {K::import, {}, {backup.toLocalFile(), json.toLocalFile()}}},
        {"files win over a link", {web, json}, web.toString(), {K::import, {}, {json.toLocalFile()}}},
        {"other files", {picture}, {}, {}},
        {"bookmark file", {picture, bookmarks}, {}, {K::import, {}, {bookmarks.toLocalFile()}}},
        {"link with words", {web}, QStringLiteral("look https://vimeo.com/76979871 now"),
         {K::add, QStringLiteral("look https://vimeo.com/76979871 now"), {}}},
        {"link without text", {web}, {}, {K::add, web.toString(), {}}},
        {"title as text", {web}, QStringLiteral("A video title"), {K::add, web.toString(), {}}},
        {"text only", {}, QStringLiteral("see youtu.be/dQw4w9WgXcQ"), {K::add, QStringLiteral("see youtu.be/dQw4w9WgXcQ"), {}}},
        {"words only", {}, QStringLiteral("nothing to add"), {}},
        {"other scheme", {QUrl(QStringLiteral("ftp://host/x"))}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyDrop(c.urls, c.text), c.want);
    }
}

TEST(DropAction, SeveralFilesImportOneAfterAnotherWithOneNotice)
{
    LibraryEnv e;
    auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = e.dir.filePath(QString::fromUtf8(name));
        // Closes as the lambda returns, so the bytes are written out before importFiles reads
        // them.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // The second link is in both files: the first file adds two, the second adds one, and the
    // repeat counts as skipped.
    const QString one = write("one.mivora", "https://example.com/1 https://example.com/2");
    const QString two = write("two.json", "https://example.com/2 https://example.com/3");
    ImportNotice n = importFiles({one, two}, e.library);
    EXPECT_EQ(e.library.count(), 3);
    EXPECT_EQ(n.text, u"Добавлено 3 видео, пропущено 1");
    EXPECT_EQ(n.icon, u"square.and.arrow.down");

    const QString newer = write("newer.json", R"({"app":"Mivora","version":99,"videos":[]})");
    const QString four = write("four.json", "https://example.com/4");
    n = importFiles({newer, four}, e.library);
    EXPECT_EQ(e.library.count(), 4); // the refused file does not stop the next
    // Failures come first under the file's name, totals last; one failure is enough to change the
    // icon.
    EXPECT_TRUE(n.text.startsWith(u"newer.json: "));
    EXPECT_TRUE(n.text.endsWith(u"Добавлено 1 видео"));
    EXPECT_EQ(n.icon, u"exclamationmark.circle");

    n = importFiles({e.dir.filePath(QStringLiteral("missing.mivora"))}, e.library);
    EXPECT_EQ(n.text, u"Не удалось открыть файл «missing.mivora»");
}

TEST(DropAction, HtmlFilesImportOnlyWhenTheyAreBookmarkFiles)
{
    LibraryEnv e;
    const QString page = e.dir.filePath(QStringLiteral("page.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><a href=\"https://example.com/1\">1</a></body></html>");
    // This QFile lives until the test ends, so without closing it the text could still be buffered
    // when the import reads the page.
    f.close();
    const QString browser = QStringLiteral(MIVORA_FIXTURES "/bookmarks/browser.html");

    // The link in page.html is not imported: all six videos come from the bookmark file, which is
    // still read after the refusal.
    const ImportNotice n = importFiles({page, browser}, e.library);
    EXPECT_EQ(n.text, u"page.html: Это не файл закладок · Добавлено 6 видео, пропущено 3");
    EXPECT_EQ(n.icon, u"exclamationmark.circle");
    EXPECT_EQ(e.library.count(), 6);
    EXPECT_EQ(e.library.folders().size(), 3u);
}
