#pragma once

#include <QString>

#include <cstdint>

// The file name a thumbnail URL has in the app's thumbnail cache. This must match the app's
// own cache naming exactly, or the generated files are never found: 64-bit FNV-1a over the
// URL's UTF-16 code units, written as a signed 64-bit number in lowercase hex.
inline QString thumbnailCacheName(const QString &url)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (QChar c : url) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    if (h >> 63)
        return QLatin1Char('-') + QString::number(~h + 1, 16);
    return QString::number(h, 16);
}
