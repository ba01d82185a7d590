/*
 * Decides what dropped URLs and text amount to, and imports dropped files into the library.
 * classifyDrop() judges files by their name endings without opening them; importFiles() then reads
 * each one whole and picks the importer by content first. Failures arrive as BackupException with
 * the counts reached so far, so one bad file neither stops the next nor hides what was added.
 */
#include "ui/drop_action.h"

#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/backup.h"
#include "data/bookmarks.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isHtmlFile(const QString &path)
{
    return path.endsWith(QLatin1StringView(".html"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1StringView(".htm"), Qt::CaseInsensitive);
}

// Backups, and browsers' bookmark files (which are HTML).
bool isImportFile(const QString &path)
{
    return path.endsWith(QLatin1StringView(".mivora"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1StringView(".json"), Qt::CaseInsensitive) || isHtmlFile(path);
}

ImportResult importFile(const QByteArray &bytes, const QString &path, Library &library)
{
    // The content is asked before the name, so a bookmark file is recognised whatever its ending,
    // and other bytes named .html never reach the backup reader.
    if (Bookmarks::isBookmarkFile(bytes))
        return Bookmarks::import(bytes, library);
    // Any other web page is full of links nobody meant to save.
    if (isHtmlFile(path))
        throw BackupException(L10n::tr(QStringLiteral("Это не файл закладок")));
    return Backup::import(bytes, library);
}

bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host is required: "http:notes" parses with a web scheme but an empty host and is
    // refused.
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace

DropAction classifyDrop(const QList<QUrl> &urls, const QString &text)
{
    DropAction action;
    for (const QUrl &url : urls) {
        // Other URLs are passed over without spoiling the drop: a.json and b.png together give an
        // import of a.json alone.
        if (url.isLocalFile() && isImportFile(url.toLocalFile()))
            action.files.append(url.toLocalFile());
    }
    if (!action.files.isEmpty()) {
        action.kind = DropAction::Kind::import;
        return action;
    }
    // A browser sends the link as a URL and often its title or the selection as text; the
    // text keeps the words around the link for the note.
    if (LinkParser::firstUrl(text)) {
        action.kind = DropAction::Kind::add;
        action.text = text;
        return action;
    }
    for (const QUrl &url : urls) {
        if (isWebLink(url)) {
            action.kind = DropAction::Kind::add;
            // Fully encoded, a space in the path becomes %20, so the link stays one unbroken word
            // in the text. The first web link wins and later ones are ignored.
            action.text = url.toString(QUrl::FullyEncoded);
            return action;
        }
    }
    return action;
}

ImportNotice importFiles(const QStringList &paths, Library &library)
{
    ImportResult total;
    QString failure;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        QFile file(path);
        try {
            if (!file.open(QIODevice::ReadOnly))
                throw BackupException(L10n::trf(QStringLiteral("Не удалось открыть файл «{name}»"),
                                                {{QStringLiteral("name"), name}}));
            const ImportResult r = importFile(file.readAll(), path, library);
            total.added += r.added;
            total.skipped += r.skipped;
            total.updated += r.updated;
            total.foldersCreated += r.foldersCreated;
        } catch (const BackupException &e) {
            // What a file brought in before it failed still counts: 3 added here and 2 from
            // another file make a total of 5.
            total.added += e.partial.added;
            total.skipped += e.partial.skipped;
            total.updated += e.partial.updated;
            total.foldersCreated += e.partial.foldersCreated;
            // Only the first failure is worded. A single path shows the bare message; with
            // several, the file name goes in front, as in "b.json: " and the message. Later
            // failures still add their counts above.
            if (failure.isEmpty())
                failure = paths.size() == 1 ? e.message : name + QStringLiteral(": ") + e.message;
        }
    }
    if (failure.isEmpty())
        return {total.summary(), QStringLiteral("square.and.arrow.down")};
    // The counts follow a failure only if something was added; files that merely skipped or
    // updated items leave the message alone.
    if (total.added > 0)
        failure += QStringLiteral(" · ") + total.summary();
    return {failure, QStringLiteral("exclamationmark.circle")};
}
