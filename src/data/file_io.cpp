/*
 * Reads, saves and imports files by path, with no user interface. The readers share one raw read
 * and differ in how they treat malformed UTF-8: open() and openUtf8() replace it, readTextFile()
 * refuses it. An import checks the size, loads the bytes through openUtf8() and sends them to the
 * bookmark or the backup importer.
 */
#include "data/file_io.h"

#include "data/bookmarks.h"
#include "data/library_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <simdjson.h>

namespace {

std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // QFile::readAll() cannot report a failure itself, so the error state is checked after it; an
    // empty file gives an empty array, not none.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool isUtf8(const QByteArray &bytes)
{
    return simdjson::validate_utf8(bytes.constData(), size_t(bytes.size()));
}

} // namespace

std::optional<QString> FileIO::open(const QString &path)
{
    const auto bytes = readAll(path);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<QByteArray> FileIO::openUtf8(const QString &path)
{
    auto bytes = readAll(path);
    if (!bytes)
        return std::nullopt;
    // Replacing malformed sequences first lets a backup with one bad byte still be a backup.
    if (!isUtf8(*bytes))
        *bytes = QString::fromUtf8(*bytes).toUtf8();
    return bytes;
}

bool FileIO::saveTextFile(const QString &path, const QString &text, QString *error)
{
    QString ignored;
    return LibraryFile::writeAtomically(path, text.toUtf8(), error ? error : &ignored);
}

std::optional<QString> readTextFile(const QString &path)
{
    const auto bytes = readAll(path);
    if (!bytes || !isUtf8(*bytes))
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

ImportNotice importText(Library &library, QByteArrayView utf8)
{
    // Only BackupException becomes a failed notice; other exceptions pass through to the caller.
    try {
        const ImportResult r = Bookmarks::isBookmarkFile(utf8) ? Bookmarks::import(utf8, library)
                                                               : Backup::import(utf8, library);
        return {r.summary(), ImportNotice::Icon::imported};
    } catch (const BackupException &e) {
        return {e.message, ImportNotice::Icon::failed};
    }
}

std::optional<ImportNotice> importFromFile(Library &library, const QString &path)
{
    // Refused before it is read: an import never holds more than it can take.
    if (QFileInfo(path).size() > Backup::MaxImportBytes)
        return ImportNotice{Backup::tooLargeMessage(), ImportNotice::Icon::failed};
    // A missing file has size 0, so it passes the size check and comes back as none here.
    const auto text = FileIO::openUtf8(path);
    if (!text)
        return std::nullopt;
    return importText(library, QByteArrayView(*text));
}
