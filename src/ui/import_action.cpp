#include "ui/import_action.h"

#include "data/backup.h"

ImportNotice importAndReport(QByteArrayView text, Library &library)
{
    try {
        const ImportResult result = Backup::import(text, library);
        return {result.summary(), QStringLiteral("square.and.arrow.down")};
    } catch (const BackupException &e) {
        return {e.message, QStringLiteral("exclamationmark.circle")};
    }
}
