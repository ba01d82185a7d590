#pragma once

#include "data/video.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// The library file: reading, encoding and the atomic write.
namespace LibraryFile {

struct Decoded {
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<std::unique_ptr<Video>> videos;
    QString error; // empty when everything was read
};

// Decodes a whole file; on failure keeps whatever was decoded before it.
Decoded decode(const QByteArray &text);
// Reads and decodes the file at path (mapped into memory when it can be). An empty file
// decodes to nothing, without error.
Decoded read(const QString &path);

QByteArray encode(const std::vector<const Folder *> &folders, const std::vector<const Video *> &videos);
// Encodes straight into the file, a few megabytes at a time, through writeAtomically.
bool write(const QString &path, const std::vector<const Folder *> &folders,
           const std::vector<const Video *> &videos, QString *error);

// Writes through path + ".tmp", flushed to disk, then renamed over path.
bool writeAtomically(const QString &path, const QByteArray &data, QString *error);
// The same with the text produced piece by piece: `produce` hands each piece to `put` and
// returns false when putting one failed.
bool writeAtomically(const QString &path,
                     const std::function<bool(const std::function<bool(std::string_view)> &put)> &produce,
                     QString *error);

// Copies an unreadable file beside itself under a name that says so; returns the copy's path.
QString keepUnreadable(const QString &path);

} // namespace LibraryFile
