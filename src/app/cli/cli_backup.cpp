#include "app/cli/cli_backup.h"

#include "app/cli/cli.h"

#include "data/backup.h"
#include "data/file_io.h"
#include "data/library.h"
#include "data/library_file.h"
#include "data/library_lock.h"
#include "data/search.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char *exportUsage = "usage: mivora-cli export [--out FILE | --out -] [--force]\n";
const char *importUsage = "usage: mivora-cli import <FILE | ->\n";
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
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--force") {
            force = true;
        } else if (args[i] == u"--out" && i + 1 < args.size() && target.isEmpty()) {
            target = args[++i];
        } else {
            return usageError(err, exportUsage, QStringLiteral("unexpected argument: ") + args[i]);
        }
    }
    // Reading needs no lock: the library file is only ever replaced whole.
    Library library;
    library.setWritable(false);
    if (!loadLibrary(library, err))
        return 1;
    const QByteArray document = Backup::exportDocument(library);
    if (target == u"-") {
        out << QString::fromUtf8(document) << '\n';
        return 0;
    }
    if (target.isEmpty())
        target = QDir::current().filePath(Backup::fileName());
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
        if (text.size() > Backup::MaxImportBytes) {
            err << "mivora-cli: " << Backup::tooLargeMessage() << '\n';
            return 1;
        }
    } else {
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
    LibraryLock lock(library.filePath());
    if (!lockAndLoadLibrary(library, lock, err))
        return 1;
    ImportResult result;
    int code = 0;
    try {
        result = Backup::import(text, library);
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
    out << result.summary() << '\n'
        << QStringLiteral(R"({"added":%1,"skipped":%2,"updated":%3,"foldersCreated":%4})")
               .arg(result.added)
               .arg(result.skipped)
               .arg(result.updated)
               .arg(result.foldersCreated)
        << '\n';
    return 0;
}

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
