/*
 * Pulls metadata out of raw HTML with regular expressions instead of a full parser. One pass
 * gathers the meta tags into a table, and each field then takes the first non-blank value from an
 * ordered list of tag names. The title element is only a fallback for a page whose tags name no
 * title. Calls share nothing but the compiled patterns, and a value that is missing or unusable
 * leaves its field absent.
 */
#include "services/metadata_page.h"

#include "services/metadata_readers.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

std::optional<double> positiveDecimal(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double d = text->toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= 0)
        return std::nullopt;
    return d;
}

} // namespace

Metadata MetadataPage::read(const QUrl &uri, const QString &html)
{
    static const QRegularExpression metaTag(QStringLiteral("<meta\\s[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The leading \s keeps an attribute such as data-name from matching. Each quote style has its
    // own group, so a value may hold the other kind of quote, as in "It's here".
    static const QRegularExpression nameAttribute(
        QStringLiteral("\\s(?:property|name|itemprop)\\s*=\\s*(?:\"([^\"]+)\"|'([^']+)')"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression contentAttribute(
        QStringLiteral("\\scontent\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);

    QHash<QString, QString> tags;
    for (auto it = metaTag.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QRegularExpressionMatch name = nameAttribute.match(tag);
        const QRegularExpressionMatch content = contentAttribute.match(tag);
        if (!name.hasMatch() || !content.hasMatch())
            continue;
        // Whichever group captured tells the quote style. Keys are lower-cased, so the names given
        // to pick must be lower case too, which is why it asks for "thumbnailurl". The first tag
        // of a name wins over later ones.
        const QString key = (name.hasCaptured(1) ? name.captured(1) : name.captured(2)).toLower();
        if (!tags.contains(key))
            tags.insert(
                key, unescape(content.hasCaptured(1) ? content.captured(1) : content.captured(2)));
    }
    // A blank value counts as missing: with og:title holding only spaces and twitter:title "Clip",
    // the result is "Clip".
    const auto pick = [&tags](std::initializer_list<const char *> names) -> std::optional<QString> {
        for (const char *n : names) {
            const QString value = tags.value(QLatin1String(n)).trimmed();
            if (!value.isEmpty())
                return value;
        }
        return std::nullopt;
    };

    Metadata m;
    auto named = pick({"og:title", "twitter:title", "title"});
    if (!named)
        named = title(html);
    m.title = MetadataReaders::clean(named);
    m.description = MetadataReaders::clean(pick({"og:description", "twitter:description", "description"}));
    m.author = MetadataReaders::clean(pick({"author", "og:site_name", "twitter:creator"}));
    m.thumbnailUrl = pick(
        {"og:image:secure_url", "og:image", "twitter:image", "twitter:image:src", "thumbnailurl"});
    // A value of "/img/a.jpg" takes the page's scheme and host; one starting with "//" takes only
    // the scheme.
    if (m.thumbnailUrl && m.thumbnailUrl->startsWith(u'/'))
        m.thumbnailUrl = uri.resolved(QUrl(*m.thumbnailUrl)).toString();
    const auto width = positiveDecimal(pick({"og:video:width", "og:image:width"}));
    const auto height = positiveDecimal(pick({"og:video:height", "og:image:height"}));
    // 1280 by 720 gives about 1.78; with either side missing the ratio stays absent.
    if (width && height)
        m.aspectRatio = *width / *height;
    m.duration = positiveDecimal(pick({"video:duration", "og:video:duration"}));
    return m;
}

std::optional<QString> MetadataPage::title(const QString &html)
{
    static const QRegularExpression titleTag(QStringLiteral("<title[^>]*>([^<]*)</title>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = titleTag.match(html);
    if (!m.hasMatch())
        return std::nullopt;
    return unescape(m.captured(1));
}

QString MetadataPage::unescape(QString text)
{
    // Every reference starts with an ampersand, so text without one needs no further work.
    if (!text.contains(u'&'))
        return text;
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&#x27;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    static const QRegularExpression decimal(QStringLiteral("&#(\\d+);"));
    static const QRegularExpression hex(QStringLiteral("&#x([0-9a-fA-F]+);"));
    // The decimal pass runs first and the hexadecimal pass reads its result. Both "&#8217;" and
    // "&#x2019;" become the same apostrophe.
    for (const auto &[pattern, base] : {std::pair{&decimal, 10}, std::pair{&hex, 16}}) {
        QString out;
        qsizetype from = 0;
        for (auto it = pattern->globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            bool ok = false;
            // A number too large for uint clears ok, and the reference is then copied through
            // unchanged.
            const uint code = m.captured(1).toUInt(&ok, base);
            out += QStringView(text).mid(from, m.capturedStart() - from);
            // A reference to no character stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code)) {
                // A code point above 0xFFFF needs two UTF-16 units, which fromUcs4 produces.
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
            } else
                out += m.captured(0);
            from = m.capturedEnd();
        }
        // The tail after the last match; with no match at all, from is still 0 and this copies the
        // whole text.
        out += QStringView(text).mid(from);
        text = std::move(out);
    }
    return text;
}
