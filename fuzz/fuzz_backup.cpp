// Arbitrary bytes imported as a backup or a plain text into a library that already holds
// items and folders. Besides crashes and sanitizer reports, it stops when an import loses
// or overwrites what was there, or reports counts that do not add up.

#include "data/backup.h"
#include "data/library.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Before {
    QString url, title, note;
    QStringList tags, folderIds;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_backup";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;

    Library library(dir.filePath(QStringLiteral("mivora-library.json")));
    library.setWritable(false);
    Folder *music = library.createFolder(QStringLiteral("Music"));
    music->id = QStringLiteral("F-1");
    library.createFolder(QStringLiteral("Переходы"))->id = QStringLiteral("F-2");
    library.add(QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")),
                {.note = QStringLiteral("склейка на 0:42"),
                 .tags = {QStringLiteral("music")},
                 .folderIds = {QStringLiteral("F-1")}});
    library.add(QUrl(QStringLiteral("https://example.com/page")), {});
    library.add(QUrl(QStringLiteral("https://vimeo.com/76979871")),
                {.tags = {QStringLiteral("свет")}, .folderIds = {QStringLiteral("F-2")}});
    library.videos()[0]->title = QStringLiteral("Свет в горах");

    QHash<QString, Before> before;
    for (const auto &v : library.videos())
        before.insert(v->id, {v->url, v->title, v->note, v->tags, v->folderIds});
    const size_t folders = library.folders().size();
    const int count = library.count();

    ImportResult r;
    bool stopped = false;
    try {
        r = Backup::import(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                           library);
    } catch (const BackupException &e) {
        check(!e.message.isEmpty());
        r = e.partial;
        stopped = true;
    }

    // Every item before is still there, its link and title unchanged; it may only have
    // gained folders, tags or a note.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const Video *v = library.byId(it.key());
        check(v != nullptr);
        check(v->url == it->url);
        check(v->title == it->title);
        check(it->note.trimmed().isEmpty() || v->note == it->note);
        for (const QString &tag : it->tags)
            check(v->tags.contains(tag));
        check(v->folderIds.mid(0, it->folderIds.size()) == it->folderIds);
    }
    check(library.folders().size() >= folders);
    check(int(library.folders().size() - folders) == r.foldersCreated);
    check(library.count() == count + r.added);
    check(r.updated <= r.skipped);
    if (stopped && r == ImportResult{})
        check(library.count() == count && library.folders().size() == folders);
    (void)library.encode();
    return 0;
}
