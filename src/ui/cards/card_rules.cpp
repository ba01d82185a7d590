/*
 * Works out how a saved item's card looks from plain values: image crop, badge, caption, animation
 * curves and text lines. The functions keep no state, so the same input gives the same result.
 * letterboxRect feeds imageWindow, and rowMeta and cardMeta feed description and face, which
 * gathers the finished texts.
 */
#include "ui/cards/card_rules.h"

#include "core/link_parser_hosts.h"
#include "ui/icons.h"

#include <QEasingCurve>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

bool isLoading(const QString &metadataState)
{
    return metadataState == u"pending" || metadataState == u"loading";
}

// Also turns away NaN and infinity, so the divisions in the geometry below get finite, positive
// sizes.
bool measurable(double v)
{
    return std::isfinite(v) && v > 0;
}

const QString separator = QStringLiteral(" · ");

} // namespace

QString CardRules::thumbProvider(const QString &thumbnailUrl)
{
    // The address is percent-encoded so that its own "/", "?" and "#" stay inside the image id.
    return QStringLiteral("image://thumb/") +
           QString::fromLatin1(QUrl::toPercentEncoding(thumbnailUrl));
}

bool CardRules::_isShort(const QString &url)
{
    return url.contains(u"/shorts/");
}

bool CardRules::_isLetterboxed(const QString &thumbnailUrl, const QString &url, double aspectRatio)
{
    if (!thumbnailUrl.contains(LinkHosts::youTubeImage))
        return false;
    if (!thumbnailUrl.contains(u"/hqdefault") && !thumbnailUrl.contains(u"/sddefault"))
        return false;
    // A narrow short keeps its whole image: a /shorts/ link with ratio 0.56 is not letterboxed,
    // while the same link with ratio 1.78 is.
    return !(aspectRatio < 0.95 && _isShort(url));
}

QRectF CardRules::letterboxRect(double w, double h)
{
    if (!measurable(w) || !measurable(h))
        return {};
    // Sizes a 4:3 image so that its 16:9 middle covers the frame and the bars fall outside. A 320
    // by 180 frame gives 320 by 240 at y -30, hiding 30 at the top and at the bottom.
    const double drawnW = w / h < 16.0 / 9.0 ? h * 16.0 / 9.0 : w;
    const double drawnH = 0.75 * drawnW;
    return {(w - drawnW) / 2, (h - drawnH) / 2, drawnW, drawnH};
}

QRectF CardRules::imageWindow(double w, double h, double imageW, double imageH, bool letterboxed)
{
    if (!measurable(w) || !measurable(h) || !measurable(imageW) || !measurable(imageH))
        return {};
    QRectF drawn;
    if (letterboxed) {
        drawn = letterboxRect(w, h);
    } else {
        // The larger scale covers the frame and crops the rest. A 200 by 100 image in a 100 by 100
        // frame keeps scale 1 and starts at x -50.
        const double scale = std::max(w / imageW, h / imageH);
        drawn = QRectF((w - imageW * scale) / 2, (h - imageH * scale) / 2, imageW * scale,
                       imageH * scale);
    }
    // The visible part as fractions of the image; that example gives x 0.25, y 0, width 0.5 and
    // height 1.
    return {-drawn.x() / drawn.width(), -drawn.y() / drawn.height(), w / drawn.width(),
            h / drawn.height()};
}

CardRules::Badge CardRules::topBadge(bool selected, bool selecting, bool favorite)
{
    if (selected)
        return Selected;
    if (selecting)
        return Selecting;
    return favorite ? Favorite : NoBadge;
}

CardRules::Caption CardRules::caption(const QString &title, const QString &metadataState)
{
    // A title wins over the state, so a failed or loading item that has one is drawn normally.
    if (!title.isEmpty())
        return Normal;
    if (isLoading(metadataState))
        return Skeleton;
    return metadataState == u"failed" ? FailedLine : Normal;
}

QString CardRules::placeholderGlyph(const QString &metadataState, const QString &category,
                                    const QString &source)
{
    if (isLoading(metadataState))
        return {};
    if (category == u"sound")
        return MivoraIcons::symbol(QStringLiteral("music.note"));
    return MivoraIcons::source(source);
}

double CardRules::popScale(double v)
{
    if (v <= 0 || v >= 1)
        return 1;
    constexpr double dip = 0.13, low = 0.85;
    // The scale falls from 1 to 0.85 over the first 0.13 of progress, and the elastic part starts
    // from that same 0.85, so there is no jump between the two.
    if (v < dip)
        return 1 - (1 - low) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(v / dip);
    QEasingCurve elastic(QEasingCurve::OutElastic);
    elastic.setAmplitude(1);
    elastic.setPeriod(0.55);
    return low + (1 - low) * elastic.valueForProgress((v - dip) / (1 - dip));
}

double CardRules::ringOpacity(double v, bool selected, bool active)
{
    if (selected || active)
        return 1;
    double o;
    // Written as a negation so that NaN also gives 0. The ring fades in until 0.15, holds until
    // 0.6 and fades out: both 0.075 and 0.8 give about 0.5.
    if (!(v > 0))
        o = 0;
    else if (v < 0.15)
        o = v / 0.15;
    else if (v < 0.6)
        o = 1;
    else
        o = 1 - (v - 0.6) / 0.4;
    return std::clamp(o, 0.0, 1.0);
}

int CardRules::entranceDelay(int index)
{
    // Index 3 waits 84; from index 12 on the delay stays at 336, so long lists do not keep the
    // later cards waiting.
    return std::clamp(index, 0, 12) * 28;
}

QString CardRules::rowMeta(const QString &author, const QString &shortDate,
                           const QString &sourceName)
{
    QStringList parts;
    if (!author.isEmpty())
        parts.append(author);
    parts.append(shortDate);
    parts.append(sourceName);
    return parts.join(separator);
}

QStringList CardRules::cardMeta(const QString &author, const QString &shortDate)
{
    // Two entries are returned in both cases, which face relies on when it reads meta[0] and
    // meta[1]. The separator belongs to the date, so it disappears when there is no author.
    if (author.isEmpty())
        return {QString(), shortDate};
    return {author, separator + shortDate};
}

QString CardRules::description(const QString &author, const QString &shortDate,
                               const QString &sourceName, const QString &durationText)
{
    const QString meta = rowMeta(author, shortDate, sourceName);
    return durationText.isEmpty() ? meta : meta + separator + durationText;
}

CardFace CardRules::face(const QString &displayTitle, bool isWatched, const QString &author,
                         const QString &shortDate, const QString &sourceName,
                         const QString &durationText)
{
    const QStringList meta = cardMeta(author, shortDate);
    // Only an unwatched item gets the bullet before its title.
    return {isWatched ? displayTitle : QStringLiteral("\u2022\u2005") + displayTitle, meta[0],
            meta[1], description(author, shortDate, sourceName, durationText)};
}
