/*
 * Moves bookmarks between the library and a file the user picked. importFile reads and recognises
 * the bytes before the library is touched, and exportFile settles the folder and path before it
 * writes. Both end each outcome in report, which shows the notice and then emits finished.
 */
#include "ui/bookmark_files.h"

#include "core/l10n.h"
#include "data/bookmarks.h"
#include "data/library.h"
#include "data/library_file.h"
#include "ui/import_action.h"
#include "ui/notice.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString localPath(const QUrl &file)
{
    // Accepts a dialog's file URL as well as a plain path, which has no scheme and comes back as
    // its own text.
    return file.isLocalFile() ? file.toLocalFile() : file.toString(QUrl::PreferLocalFile);
}

} // namespace

BookmarkFiles::BookmarkFiles(Library &library, QObject *parent)
    : QObject(parent), _library(library)
{
}

bool BookmarkFiles::importFile(const QUrl &file)
{
    const QString path = localPath(file);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        report(false,
               L10n::trf(QStringLiteral("Не удалось открыть файл «{name}»"),
                         {{QStringLiteral("name"), QFileInfo(path).fileName()}}),
               QStringLiteral("exclamationmark.circle"));
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Tested before the import, so a file of another kind leaves the library unchanged.
    if (!Bookmarks::isBookmarkFile(bytes)) {
        report(false, L10n::tr(QStringLiteral("Это не файл закладок")),
               QStringLiteral("exclamationmark.circle"));
        return false;
    }
    const ImportNotice notice = importAndReport(bytes, _library);
    report(true, notice.text, notice.icon);
    return true;
}

bool BookmarkFiles::exportFile(const QUrl &file, const QString &folderId)
{
    const Folder *folder = folderId.isEmpty() ? nullptr : _library.folder(folderId);
    const QString path = localPath(file);
    // An unknown folder id has to fail here: Bookmarks::write gets a null folder for a
    // whole-library export, so going on would write everything instead of one folder.
    if ((!folderId.isEmpty() && !folder) || path.isEmpty()) {
        report(false, L10n::tr(QStringLiteral("Не удалось сохранить файл")),
               QStringLiteral("exclamationmark.circle"));
        return false;
    }
    QString error;
    if (!LibraryFile::writeAtomically(path, Bookmarks::write(_library, folder), &error)) {
        // The user chose where to save: a failure there must not pass for a success.
        report(false, error.isEmpty() ? L10n::tr(QStringLiteral("Не удалось сохранить файл")) : error,
               QStringLiteral("exclamationmark.circle"));
        return false;
    }
    report(true, L10n::tr(QStringLiteral("Закладки сохранены")), QStringLiteral("checkmark"));
    return true;
}

QString BookmarkFiles::suggestedFileName(const QString &folderId) const
{
    const Folder *folder = folderId.isEmpty() ? nullptr : _library.folder(folderId);
    // An unknown id falls back to the general name, as an empty one does.
    if (!folder)
        return Bookmarks::fileName();
    // A folder name may hold characters that a file name cannot.
    QString name = folder->name;
    // Each such character becomes a dash, so "a/b:c" is proposed as "a-b-c.html".
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            c = u'-';
    }
    name = name.trimmed();
    // A leading dot would make a hidden file on Unix systems, so ".work" becomes "Mivora
    // .work.html".
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("Mivora "));
    return name + QStringLiteral(".html");
}

void BookmarkFiles::report(bool ok, const QString &text, const QString &icon)
{
    Notice::instance()->show(text, icon);
    Q_EMIT finished(ok, text);
}
