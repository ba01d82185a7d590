/*
 * Checks importing a browser's bookmark file and exporting one folder by the traces an action
 * leaves: the returned bool, the finished signal, the text and icon of the shared notice. The
 * first test is one sequence: the import fills the library, the export uses a folder the import
 * made, and the failing calls run last against the same library. The second test covers file names
 * derived from folder names.
 */
#include "library/library_test_env.h"
#include "ui/bookmark_files.h"
#include "ui/notice.h"

#include <QFile>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

// A notice is shown only while a window can show it.
struct NoticeHost {
    NoticeHost() { Notice::instance()->attachHost(); }
    ~NoticeHost() { Notice::instance()->detachHost(); }
};

TEST(BookmarkFiles, ImportAndExportSayHowItWent)
{
    LibraryEnv e;
    NoticeHost host;
    BookmarkFiles files(e.library);
    QSignalSpy finished(&files, &BookmarkFiles::finished);
    const QUrl browser = QUrl::fromLocalFile(QStringLiteral(MIVORA_FIXTURES "/bookmarks/browser.html"));

    EXPECT_TRUE(files.importFile(browser));
    EXPECT_EQ(e.library.count(), 6);
    EXPECT_EQ(Notice::instance()->text(), u"Добавлено 6 видео, пропущено 3");

    // Exporting takes a folder id, which is known only after the import, so the folder is looked
    // up by name.
    const Folder *other = nullptr;
    for (const auto &f : e.library.folders())
        if (f->name == u"Other Bookmarks")
            other = f.get();
    ASSERT_NE(other, nullptr);
    const QString out = e.dir.filePath(QStringLiteral("folder.html"));
    EXPECT_TRUE(files.exportFile(QUrl::fromLocalFile(out), other->id));
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Counts link entries: one of the six imported videos is in this folder, so an export of the
    // whole library would fail here.
    EXPECT_EQ(written.readAll().count("<DT><A "), 1);
    EXPECT_EQ(Notice::instance()->text(), u"Закладки сохранены");

    // Failures are told as failures.
    const QString page = e.dir.filePath(QStringLiteral("page.html"));
    QFile p(page);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // Valid HTML with a link in it, so having links is not enough to pass as a bookmark file.
    p.write("<html><body><a href=\"https://example.com\">x</a></body></html>");
    p.close();
    const struct {
        const char *name;
        std::function<bool()> action;
        const char16_t *notice;
    } failures[] = {
        {"not bookmarks", [&] { return files.importFile(QUrl::fromLocalFile(page)); },
         u"Это не файл закладок"},
        {"missing file",
         [&] { return files.importFile(QUrl::fromLocalFile(e.dir.filePath(QStringLiteral("no.html")))); },
         u"Не удалось открыть файл «no.html»"},
        {"unknown folder", [&] { return files.exportFile(QUrl::fromLocalFile(out), QStringLiteral("nope")); },
         u"Не удалось сохранить файл"},
        {"unwritable place",
         [&] { return files.exportFile(QUrl::fromLocalFile(e.dir.filePath(QStringLiteral("no/such/dir/x.html")))); },
         nullptr},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        // Clearing per row lets the count below mean exactly one signal for this action.
        finished.clear();
        EXPECT_FALSE(f.action());
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_EQ(Notice::instance()->icon(), u"exclamationmark.circle");
        // A null notice skips the text check alone; the icon is still checked.
        if (f.notice) {
            EXPECT_EQ(Notice::instance()->text(), QString::fromUtf16(f.notice));
        }
    }
    EXPECT_EQ(e.library.count(), 6);
}

TEST(BookmarkFiles, SuggestedNamesAreSafeFileNames)
{
    LibraryEnv e;
    BookmarkFiles files(e.library);
    const struct {
        const char *folder;
        const char *file;
    } cases[] = {
        {"Монтаж / цвет", "Монтаж - цвет.html"},
        {"..", "Mivora ...html"},
        {"a\\b:c", "a-b-c.html"},
    };
    // Separators and colons become dashes, while a name of dots gets a prefix: "Mivora " + ".." +
    // ".html".
    for (const auto &c : cases) {
        const Folder *f = e.library.createFolder(QString::fromUtf8(c.folder));
        EXPECT_EQ(files.suggestedFileName(f->id), QString::fromUtf8(c.file)) << c.folder;
    }
    EXPECT_TRUE(files.suggestedFileName().startsWith(u"Mivora — "));
    EXPECT_TRUE(files.suggestedFileName().endsWith(u".html"));
}
