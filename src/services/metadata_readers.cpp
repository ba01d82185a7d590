/*
 * Turns the services' answers into Metadata. For JSON services, jsonObject checks and parses the
 * bytes, and a reader for each answer format then maps members to fields; the YouTube page is
 * searched as text instead, and the strings found there are decoded afterwards. In the JSON
 * readers, titles, descriptions and author names pass through clean, which treats a wrong type as
 * absent, while addresses and durations pass through helpers that throw. An odd title therefore
 * costs one field, but an odd duration costs the whole answer.
 */
#include "services/metadata_readers.h"

#include "core/ids.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

#include <stdexcept>

namespace {

std::optional<QString> nonEmpty(QString text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A member that must be text when present: absent or null gives none, any other type
// is an error.
std::optional<QString> textMember(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw std::runtime_error(QStringLiteral("\"%1\" is not text").arg(key).toStdString());
    return nonEmpty(v.toString());
}

// The numeric counterpart of textMember: absent or null gives none, and a quoted "12" throws. Zero
// and negative numbers pass through, so a consumer has to check the range itself, as
// Sorter::_apply does.
std::optional<double> numberMember(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw std::runtime_error(QStringLiteral("\"%1\" is not a number").arg(key).toStdString());
    return v.toDouble();
}

// Unlike numberMember this does not throw: a width given as the text "100%" simply counts as
// absent. A result is above zero, so it can serve as a divisor.
std::optional<double> positiveNumber(const QJsonValue &v)
{
    if (v.isDouble() && v.toDouble() > 0)
        return v.toDouble();
    return std::nullopt;
}

// The first string value of a JSON member in page source, still escaped.
std::optional<QString> memberText(const QRegularExpression &pattern, const QString &page)
{
    const QRegularExpressionMatch m = pattern.match(page);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// An escaped JSON string body read with the JSON rules; none when it is not valid.
std::optional<QString> decodeJsonString(const QString &escaped)
{
    QJsonParseError error;
    // The body is wrapped as the only element of an array, because a JSON document here needs an
    // array or object at its top. The parser then resolves the escapes, so a backslash followed by
    // n comes back as a real line break.
    const QJsonDocument doc = QJsonDocument::fromJson("[\"" + escaped.toUtf8() + "\"]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array().at(0).toString();
}

// The string body is made of plain characters or a backslash with the character after it, so an
// escaped quote does not end the match. The possessive ++ and *+ stop the engine from retrying
// shorter splits, which matters on a long string with no closing quote. The name goes into the
// pattern as it is and must hold no regex metacharacters.
QRegularExpression stringMemberPattern(const char *name)
{
    return QRegularExpression(
        QStringLiteral("\"%1\"\\s*:\\s*\"((?:[^\"\\\\]++|\\\\.)*+)\"").arg(QLatin1String(name)));
}

} // namespace

std::optional<QJsonObject> MetadataReaders::jsonObject(const QByteArray &body, QString *error)
{
    // Only the error flag is wanted: the decoded text is dropped and the parser reads the raw
    // bytes.
    QStringDecoder strict(QStringDecoder::Utf8);
    (void)strict.decode(body);
    if (strict.hasError()) {
        *error = QStringLiteral("the answer is not valid UTF-8");
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the answer is not JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    // Valid JSON of another shape leaves *error untouched, so a caller should pass in an empty
    // string to tell this case from a failure.
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

Metadata MetadataReaders::oEmbed(const QJsonObject &map)
{
    Metadata m;
    m.title = clean(map.value(u"title"));
    m.author = clean(map.value(u"author_name"));
    m.description = clean(map.value(u"description"));
    m.authorUrl = textMember(map, QStringLiteral("author_url"));
    m.thumbnailUrl = textMember(map, QStringLiteral("thumbnail_url"));
    m.duration = numberMember(map, QStringLiteral("duration"));
    const auto width = positiveNumber(map.value(u"width"));
    const auto height = positiveNumber(map.value(u"height"));
    const auto thumbWidth = positiveNumber(map.value(u"thumbnail_width"));
    const auto thumbHeight = positiveNumber(map.value(u"thumbnail_height"));
    // The player's size is preferred and the thumbnail's is the fallback. 480 by 270 gives about
    // 1.78; if the width is "100%", a 480 by 360 thumbnail gives about 1.33.
    if (width && height)
        m.aspectRatio = *width / *height;
    else if (thumbWidth && thumbHeight)
        m.aspectRatio = *thumbWidth / *thumbHeight;
    return m;
}

Metadata MetadataReaders::dailymotion(const QJsonObject &o)
{
    Metadata m;
    m.title = clean(o.value(u"title"));
    m.description = clean(o.value(u"description"));
    m.duration = numberMember(o, QStringLiteral("duration"));
    m.thumbnailUrl = textMember(o, QStringLiteral("thumbnail_720_url"));
    // The dot is part of the key: the answer is read as one flat object with the field names
    // listed in dailymotionFields, not as a nested owner.
    m.author = clean(o.value(u"owner.screenname"));
    m.authorUrl = textMember(o, QStringLiteral("owner.url"));
    m.aspectRatio = numberMember(o, QStringLiteral("aspect_ratio"));
    const QJsonValue created = o.value(u"created_time");
    // A creation time of any other type is left out without failing the answer.
    if (created.isDouble())
        m.publishedAt = parseDate(created.toDouble());
    return m;
}

Metadata MetadataReaders::rutube(const QJsonObject &o)
{
    Metadata m;
    m.title = clean(o.value(u"title"));
    m.description = clean(o.value(u"description"));
    m.duration = numberMember(o, QStringLiteral("duration"));
    m.thumbnailUrl = textMember(o, QStringLiteral("thumbnail_url"));
    const QJsonValue author = o.value(u"author");
    // The name sits one level down here, and an author that is null or not an object leaves the
    // field absent.
    if (author.isObject())
        m.author = clean(author.toObject().value(u"name"));
    const QJsonValue published = o.value(u"publication_ts");
    if (published.isString())
        m.publishedAt = parseDate(published.toString());
    return m;
}

// Each pattern takes its first match anywhere in the page, and a member that is not found leaves
// only its own field absent. The length is written as quoted digits, so "212" becomes 212 seconds.
Metadata MetadataReaders::youTubePage(const QString &page)
{
    static const QRegularExpression lengthSeconds(
        QStringLiteral("\"lengthSeconds\"\\s*:\\s*\"(\\d+)\""));
    static const QRegularExpression shortDescription = stringMemberPattern("shortDescription");
    static const QRegularExpression publishDate = stringMemberPattern("publishDate");
    static const QRegularExpression ownerChannelName = stringMemberPattern("ownerChannelName");
    Metadata m;
    if (const auto digits = memberText(lengthSeconds, page)) {
        bool ok = false;
        const double seconds = digits->toDouble(&ok);
        if (ok)
            m.duration = seconds;
    }
    // A body that cannot be decoded gives none, which clean passes on. The date and channel name
    // below need a plain string, so they are unwrapped first.
    if (const auto text = memberText(shortDescription, page))
        m.description = clean(decodeJsonString(*text));
    if (const auto text = memberText(publishDate, page)) {
        if (const auto date = decodeJsonString(*text))
            m.publishedAt = parseDate(*date);
    }
    if (const auto text = memberText(ownerChannelName, page)) {
        if (const auto name = decodeJsonString(*text))
            m.author = nonEmpty(*name);
    }
    return m;
}

std::optional<QString> MetadataReaders::clean(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Trimming comes before the emptiness check, so text of nothing but spaces gives none.
    return nonEmpty(value.toString().trimmed());
}

std::optional<QString> MetadataReaders::clean(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    return nonEmpty(value->trimmed());
}
