#pragma once

#include "data/library.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>
#include <string>

// What an import did.
struct ImportResult {
    int added = 0;   // records that became new items
    int skipped = 0; // records that did not: already present (merged or not) or no usable link
    int updated = 0; // present items that gained folders, tags or a note; also in skipped
    int foldersCreated = 0;

    // The notice text in the interface language.
    QString summary() const;
    bool operator==(const ImportResult &) const = default;
};

// An import refused or stopped, with a message for the user (already translated).
// partial holds what was imported before it stopped; all zero for a refusal.
class BackupException : public std::exception {
public:
    explicit BackupException(QString message, ImportResult partial = {});
    const char *what() const noexcept override { return _utf8.c_str(); }

    QString message;
    ImportResult partial;

private:
    std::string _utf8;
};

// One item read from another format (a browser's bookmark file), merged as a backup record.
struct ImportRecord {
    QUrl link; // without a host the record is skipped
    QString title;
    QString note;
    QStringList tags;
    std::optional<QDateTime> createdAt;
    QString folderName; // created, or reused ignoring letter case; empty: none
};

// The backup document: items and folders carried from one library to another.
class Backup {
public:
    // The document text (UTF-8 JSON, two-space indentation). Without only: every item and
    // folder in library order; with only: those items in the given order and the folders
    // at least one of them belongs to, in library order.
    static QByteArray exportDocument(const Library &library,
                                     const std::optional<QList<const Video *>> &only = std::nullopt,
                                     const QDateTime &now = QDateTime::currentDateTimeUtc());

    // "Mivora — 5 апреля 2025.json": today's date, always with the year.
    static QString fileName(const QDate &today = QDate::currentDate());

    // Merges a backup document into the library, never replacing what is there. Text that
    // is not a backup contributes the links found in it. Throws BackupException.
    static ImportResult import(QByteArrayView text, Library &library);

    // Merges records of another format by the same rules. New items keep the record's title
    // but still have their metadata fetched, since such a record carries little else.
    static ImportResult importRecords(const QList<ImportRecord> &records, Library &library);
    // The largest text an import reads. A backup of a 100,000-item library is far below it;
    // beyond it the library's memory, not the file, would be the limit.
    static constexpr qint64 MaxImportBytes = 500ll * 1000 * 1000;
    // The most links one plain text may bring: each becomes an item the sorter fetches.
    static constexpr int MaxTextLinks = 100'000;
    // The refusal for a text above MaxImportBytes, for callers that check a file's size
    // before reading it.
    static QString tooLargeMessage();
    // A text that means to be a backup: it opens an object and names "videos".
    static bool looksLikeBackup(QByteArrayView text);
};
