#include "ui/import_action.h"

#include "data/backup.h"
#include "data/bookmarks.h"

ImportNotice importAndReport(QByteArrayView text, Library &library)
{
    try {
        // A browser's bookmark file is full of links too, but it also names their folders.
        const ImportResult result = Bookmarks::isBookmarkFile(text)
                                        ? Bookmarks::import(text, library)
                                        : Backup::import(text, library);
        return {result.summary(), QStringLiteral("square.and.arrow.down")};
    } catch (const BackupException &e) {
        return {e.message, QStringLiteral("exclamationmark.circle")};
    }
}
