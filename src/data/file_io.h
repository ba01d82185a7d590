#pragma once

#include "data/backup.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The user's files, without the dialogs: the screens pick the path and show the notice.
namespace FileIO {

// The text of a chosen file: its bytes as UTF-8, malformed sequences replaced. None when
// the file cannot be read.
std::optional<QString> open(const QString &path);
// The same bytes, ready for Backup::import: kept as they are when they are valid UTF-8.
std::optional<QByteArray> openUtf8(const QString &path);

// Writes the text as UTF-8 through a temporary file beside it, then renames it into place.
bool saveTextFile(const QString &path, const QString &text, QString *error = nullptr);

} // namespace FileIO

// Strict reading for files named on the command line: none when the file is missing,
// unreadable or not valid UTF-8.
std::optional<QString> readTextFile(const QString &path);

// What an import tells the user.
struct ImportNotice {
    enum class Icon { imported, failed }; // a document with a downward arrow; "!" in a circle
    QString text;
    Icon icon = Icon::imported;
    bool operator==(const ImportNotice &) const = default;
};

// Imports the text (UTF-8) into the library and words the outcome for the notice.
ImportNotice importText(Library &library, QByteArrayView utf8);
// As importText with the file's text; none when the file cannot be read.
std::optional<ImportNotice> importFromFile(Library &library, const QString &path);
