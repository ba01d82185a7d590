/*
 * Turns a thumbnail address into a file name, finds the folder for it, replaces a file's content
 * whole and decodes picture bytes at the size asked for. A caller joins directory() and _name()
 * into the path it reads or hands to write(). The remembered folder is the one state shared
 * between calls, and a mutex guards it.
 */
#include "ui/cards/thumbnail_cache.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

QString ThumbnailCache::_name(const QString &url)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (const QChar c : url) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    // The sign is worked out on the unsigned value, so nothing overflows: "abc" hashes to
    // e71fa2190541574b, whose top bit is set, and 0 - h gives the digits 18e05de6fabea8b5 after
    // the minus.
    if (h >> 63)
        return QLatin1Char('-') + QString::number(0 - h, 16);
    return QString::number(h, 16);
}

std::optional<QString> ThumbnailCache::directory()
{
    static QMutex mutex;
    static QString remembered;
    // Held to the end, so two first callers cannot both set the string.
    QMutexLocker lock(&mutex);
    if (!remembered.isEmpty())
        return remembered;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return std::nullopt;
    const QString path = base + QStringLiteral("/thumbnails");
    if (!QDir().mkpath(path))
        return std::nullopt;
    remembered = path;
    return remembered;
}

bool ThumbnailCache::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Where no temporary file can be made, this gives an error rather than an overwrite in place.
    file.setDirectWriteFallback(false);
    // A short write never reaches commit(), so the earlier file stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QImage ThumbnailCache::decode(const QByteArray &bytes, QSize requested)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid()) {
        // Decoding straight at the shown size keeps large grids light on memory.
        if (requested.width() > 0 && requested.width() < full.width()) {
            // A 1280 × 720 picture asked for at width 320 gets height 720 · 320 / 1280 = 180. A
            // very flat one could round to 0, hence the minimum of 1 below.
            const int h =
                int(std::lround(double(full.height()) * requested.width() / full.width()));
            reader.setScaledSize(QSize(requested.width(), std::max(1, h)));
        } else if (requested.width() <= 0 && requested.height() > 0 &&
                   requested.height() < full.height()) {
            const int w =
                int(std::lround(double(full.width()) * requested.height() / full.height()));
            reader.setScaledSize(QSize(std::max(1, w), requested.height()));
        }
    }
    return reader.read();
}
