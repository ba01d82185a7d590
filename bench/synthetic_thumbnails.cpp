/*
 * Writes one JPEG per listed thumbnail under the name the thumbnail cache derives from its
 * address. The first failure stops the loop and sets error, while files already written stay.
 */
#include "synthetic_thumbnails.h"

#include "ui/cards/thumbnail_cache.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

bool writeSyntheticThumbnails(const QString &folder,
                              const std::vector<SyntheticThumbnail> &thumbnails, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create ") + folder;
        return false;
    }
    constexpr int width = 320;
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        const SyntheticThumbnail &t = thumbnails[i];
        // An aspect ratio of 16:9 gives 180 rows; the lower bound keeps extremely wide ratios from
        // rounding to an empty image.
        const int height = std::max(1, int(std::lround(width / t.aspectRatio)));
        // A gradient in a colour of its own, so that decoding costs what a photo would
        // rather than a flat fill.
        QImage image(width, height, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, width, height);
        // 37 shares no factor with 360, so hues repeat only after 360 images: image 10 runs from
        // hue 10 to 130.
        g.setColorAt(0, QColor::fromHsv(int(i * 37 % 360), 160, 230));
        g.setColorAt(1, QColor::fromHsv(int((i * 37 + 120) % 360), 200, 70));
        p.fillRect(image.rect(), g);
        p.end();
        QSaveFile file(QDir(folder).filePath(ThumbnailCache::_name(t.url)));
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 80) || !file.commit()) {
            *error = QStringLiteral("cannot write ") + file.fileName();
            return false;
        }
    }
    return true;
}
