/*
 * Runs the export, import and search commands on the library. Export and search open the library
 * read-only and without a lock; import first reads its whole input, then holds the library lock
 * while it loads, imports and flushes. Results go to out and messages to err, so that output can
 * be piped. Each command returns its exit status, and a usage mistake is found before the library
 * is opened.
 */
#include "app/cli/cli_backup.h"

#include "app/cli/cli.h"

#include "data/backup.h"
#include "data/bookmarks.h"
#include "data/file_io.h"
#include "data/library.h"
#include "data/library_file.h"
#include "data/library_lock.h"
#include "data/search.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const char *exportUsage =
    "usage: mivora-cli export [--format json | --format html] [--folder NAME] [--out FILE | --out -]"
    " [--force]\n"
    "  html writes a bookmark file that browsers import\n";
const char *importUsage = "usage: mivora-cli import <FILE | ->   (a backup, a browser's bookmark file"
                          " or any text with links)\n";
const char *searchUsage = "usage: mivora-cli search <QUERY>...\n";

int usageError(QTextStream &err, const char *usage, const QString &message)
{
    err << "mivora-cli: " << message << '\n' << usage;
    return 2;
}

} // namespace

int runExportCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString target;
    bool force = false;
    bool html = false;
    // Left unset without --folder. An empty name given on the command line still counts as a
    // folder to look up, so it does not fall back to the whole library.
    std::optional<QString> folderName;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--force") {
            // A second --out after a non-empty one, or one without a value, fails this test and
            // ends in the usage error below.
            force = true;
        } else if (args[i] == u"--out" && i + 1 < args.size() && target.isEmpty()) {
            target = args[++i];
        } else if (args[i] == u"--format" && i + 1 < args.size()) {
            const QString format = args[++i];
            if (format != u"json" && format != u"html")
                return usageError(err, exportUsage, QStringLiteral("unknown format: ") + format);
            html = format == u"html";
        } else if (args[i] == u"--folder" && i + 1 < args.size() && !folderName) {
            folderName = args[++i].trimmed();
        } else {
            return usageError(err, exportUsage, QStringLiteral("unexpected argument: ") + args[i]);
        }
    }
    // Reading needs no lock: the library file is only ever replaced whole.
    Library library;
    library.setWritable(false);
    if (!loadLibrary(library, err))
        return 1;
    const Folder *folder = nullptr;
    if (folderName) {
        // By name in any letter case, as the import finds folders; an id works too.
        for (const auto &f : library.folders()) {
            // Ids must match exactly. Where several folders fit, the first in the library's order
            // wins.
            if (f->id == *folderName || f->name.compare(*folderName, Qt::CaseInsensitive) == 0) {
                folder = f.get();
                break;
            }
        }
        if (!folder) {
            err << "mivora-cli: no folder named " << *folderName << '\n';
            return 1;
        }
    }
    QByteArray document;
    if (html) {
        document = Bookmarks::write(library, folder);
    } else if (folder) {
        QList<const Video *> items;
        for (const Video *v : library.videosIn(folder))
            items.append(v);
        document = Backup::exportDocument(library, items);
    } else {
        document = Backup::exportDocument(library);
    }
    if (target == u"-") {
        out << QString::fromUtf8(document) << '\n';
        return 0;
    }
    if (target.isEmpty())
        target = QDir::current().filePath(html ? Bookmarks::fileName() : Backup::fileName());
    if (QFileInfo::exists(target) && !force) {
        err << "mivora-cli: " << target << " exists; add --force to replace it\n";
        return 1;
    }
    QString error;
    if (!LibraryFile::writeAtomically(target, document, &error)) {
        err << "mivora-cli: " << target << " could not be written: " << error << '\n';
        return 1;
    }
    out << target << '\n';
    return 0;
}

int runImportCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1)
        return usageError(err, importUsage,
                          QStringLiteral("import takes one file, or - for standard input"));
    QByteArray text;
    if (args[0] == u"-") {
        // Read no further than the largest import: more is refused, not held.
        text = in.read(Backup::MaxImportBytes + 1).toUtf8();
        // The read above counts UTF-16 units and this test counts bytes. Each unit makes at least
        // one byte, so one unit past the limit is enough to be refused, while a shorter text of
        // two-byte letters can be refused too.
        if (text.size() > Backup::MaxImportBytes) {
            err << "mivora-cli: " << Backup::tooLargeMessage() << '\n';
            return 1;
        }
    } else {
        // The size is asked before the file is opened, so a huge one is never loaded. A missing
        // file has size 0 here and is reported by the read that follows.
        if (QFileInfo(args[0]).size() > Backup::MaxImportBytes) {
            err << "mivora-cli: " << Backup::tooLargeMessage() << '\n';
            return 1;
        }
        const auto read = FileIO::openUtf8(args[0]);
        if (!read) {
            err << "mivora-cli: " << args[0] << " could not be read\n";
            return 1;
        }
        text = *read;
    }

    Library library;
    // Taken only after the input is complete, so that slow standard input does not keep other
    // writers out. It stays held until the function returns, because a change by another writer
    // between load and flush would be overwritten.
    LibraryLock lock(library.filePath());
    if (!lockAndLoadLibrary(library, lock, err))
        return 1;
    ImportResult result;
    int code = 0;
    try {
        // The content decides the format; the file's name is not looked at.
        result = Bookmarks::isBookmarkFile(text) ? Bookmarks::import(text, library)
                                                 : Backup::import(text, library);
    } catch (const BackupException &e) {
        err << "mivora-cli: " << e.message << '\n';
        code = 1;
    }
    // Also after a stop half way: what was imported before it is kept.
    if (!library.flush()) {
        err << "mivora-cli: the library could not be written: " << library.filePath() << '\n';
        return 1;
    }
    if (code != 0)
        return code;
    // A line for people, then one for programs. With 3 added, 1 skipped, none updated and 2
    // folders the second is {"added":3,"skipped":1,"updated":0,"foldersCreated":2}.
    out << result.summary() << '\n'
        << QStringLiteral(R"({"added":%1,"skipped":%2,"updated":%3,"foldersCreated":%4})")
               .arg(result.added)
               .arg(result.skipped)
               .arg(result.updated)
               .arg(result.foldersCreated)
        << '\n';
    return 0;
}

// The words are joined with one space, so foo bar and "foo bar" are the same query. No match
// prints nothing and still returns 0.
int runSearchCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty())
        return usageError(err, searchUsage, QStringLiteral("search needs a query"));
    Library library;
    library.setWritable(false);
    if (!loadLibrary(library, err))
        return 1;
    // The lines of "list": id, source, category key, title or link.
    for (const Video *v : searchLocal(library.videos(), args.join(u' '))) {
        out << v->id << '\t' << Sources::name(v->source) << '\t' << v->categoryKey() << '\t'
            << (v->title.isEmpty() ? v->url : v->title) << '\n';
    }
    return 0;
}
