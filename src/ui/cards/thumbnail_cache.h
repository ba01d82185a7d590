#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The thumbnails on disk: one file per thumbnail address holding the bytes exactly as
// served, named by a hash of the address. Safe to call from any thread.
namespace ThumbnailCache {

// 64-bit FNV-1a of the address's UTF-16 code units, as a signed 64-bit number in lowercase
// hexadecimal ("abc" gives "-18e05de6fabea8b5").
QString _name(const QString &url);

// The "thumbnails" folder in the cache location, created on first use. The path is looked
// up once and then remembered; none when it cannot be made (the next call tries again).
std::optional<QString> directory();

// Replaces the file's content through a temporary file, so a reader never sees half a file.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Decodes the bytes at the requested width (or, without one, height), keeping the picture's
// proportions and never enlarging it. A null image when the bytes are not a picture.
QImage decode(const QByteArray &bytes, QSize requested);

} // namespace ThumbnailCache
