#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

// The texts of a card, made once per item: a card rebound to another item takes them in one
// change, so each of its texts is laid out once rather than once per role it depends on.
struct CardFace {
    Q_GADGET
    QML_VALUE_TYPE(cardFace)
    // The title as shown: an unwatched item's starts with a dot, a character of the text so
    // that a long title still ends in an ellipsis.
    Q_PROPERTY(QString title MEMBER title)
    // The meta line in two parts, as cardMeta gives them.
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(QString date MEMBER date)
    // What a screen reader says after the title.
    Q_PROPERTY(QString description MEMBER description)

public:
    QString title;
    QString author;
    QString date;
    QString description;
    bool operator==(const CardFace &o) const
    {
        return title == o.title && author == o.author && date == o.date &&
               description == o.description;
    }
};

// What an item's card and row show, decided here so the QML only lays out.
class CardRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Badge { NoBadge, Selected, Selecting, Favorite };
    Q_ENUM(Badge)
    enum Caption { Skeleton, FailedLine, Normal };
    Q_ENUM(Caption)

    explicit CardRules(QObject *parent = nullptr) : QObject(parent) {}

    // The image source of a thumbnail address, served by the thumbnail provider; the same
    // address always gives the same source, so the image cache shares the decoded picture.
    Q_INVOKABLE static QString thumbProvider(const QString &thumbnailUrl);

    // A link to a YouTube short.
    Q_INVOKABLE static bool _isShort(const QString &url);
    // YouTube's 4:3 hqdefault and sddefault pictures frame a 16:9 picture with black bands;
    // a vertical short's picture fills its frame and is left alone.
    Q_INVOKABLE static bool _isLetterboxed(const QString &thumbnailUrl, const QString &url,
                                           double aspectRatio);
    // Where a letterboxed picture is drawn in a box of w × h: the 4:3 picture, at least as
    // wide as a 16:9 band filling the box, centred. Empty when the box cannot be measured.
    Q_INVOKABLE static QRectF letterboxRect(double w, double h);
    // The part of an image of imageW × imageH that shows in a box of w × h, in texture
    // coordinates (0–1): the letterbox's band, or the centred crop that covers the box.
    // Empty when the box or the image has no size.
    Q_INVOKABLE static QRectF imageWindow(double w, double h, double imageW, double imageH,
                                          bool letterboxed);

    Q_INVOKABLE static CardRules::Badge topBadge(bool selected, bool selecting, bool favorite);
    Q_INVOKABLE static CardRules::Caption caption(const QString &title,
                                                  const QString &metadataState);
    // The placeholder's glyph (a ligature): none while metadata is on its way, a music
    // note for music, else the source's glyph.
    Q_INVOKABLE static QString placeholderGlyph(const QString &metadataState,
                                                const QString &category, const QString &source);

    // The greeting of a just-added item, as functions of its animation value v (0–1).
    Q_INVOKABLE static double popScale(double v);
    Q_INVOKABLE static double ringOpacity(double v, bool selected, bool active);

    // How long an entry of a collection waits before it enters.
    Q_INVOKABLE static int entranceDelay(int index);

    // The row's meta line: author (when there is one), short date, source name.
    Q_INVOKABLE static QString rowMeta(const QString &author, const QString &shortDate,
                                       const QString &sourceName);
    // The card's meta line in two parts, so that a long author is cut short without taking
    // the date with it: [author or empty, the rest].
    Q_INVOKABLE static QStringList cardMeta(const QString &author, const QString &shortDate);
    // What a screen reader says after the title: the meta line and the duration.
    Q_INVOKABLE static QString description(const QString &author, const QString &shortDate,
                                           const QString &sourceName, const QString &durationText);
    // A card's texts from the item's displayed title and meta.
    Q_INVOKABLE static CardFace face(const QString &displayTitle, bool isWatched,
                                     const QString &author, const QString &shortDate,
                                     const QString &sourceName, const QString &durationText);
};
