/*
 * Turns the encoded query of a link into an ordered list of unique, decoded keys and values, and
 * writes such a list back as encoded text. Parsing cuts at "&" and at the first "=" before it
 * decodes either half, so an escaped "&" or "=" stays inside its key or value, and "a=b=c" gives
 * the key "a" with the value "b=c". QueryLookup::value walks the raw text by the same rules for a
 * single key, so a change to the rules in QueryMap::parse has to be made there too.
 */
#include "core/query_map.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>

namespace {

QString percentDecode(QStringView text)
{
    if (!text.contains(u'%') && !text.contains(u'+'))
        return text.toString();
    QByteArray bytes = text.toUtf8();
    // The plus signs go first, while an escaped plus is still "%2B" and can't be mistaken for a
    // space: "a%2Bb+c" becomes "a+b c".
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

QueryMap QueryMap::parse(QStringView encodedQuery)
{
    QueryMap map;
    if (encodedQuery.isEmpty())
        return map;
    // Past a few keys, positions come from a hash, so a query of many keys stays linear.
    constexpr qsizetype linearKeys = 8;
    QHash<QString, qsizetype> positions;
    for (QStringView piece : encodedQuery.tokenize(u'&')) {
        // An empty piece ("a=1&&b=2", a trailing "&") carries no key at all.
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf(u'=');
        if (eq == 0)
            continue;
        const QString key = percentDecode(eq < 0 ? piece : piece.first(eq));
        QString value = eq < 0 ? QString() : percentDecode(piece.sliced(eq + 1));
        auto &entries = map.m_entries;
        if (entries.size() < linearKeys) {
            map.set(key, value);
            continue;
        }
        // Runs once, on the first piece read after the map holds eight entries, and records
        // positions 0 to 7. From then on each append must also be entered here, or a repeated key
        // would be added twice.
        if (positions.isEmpty()) {
            positions.reserve(encodedQuery.count(u'&') + 1);
            for (qsizetype i = 0; i < entries.size(); ++i)
                positions.insert(entries[i].first, i);
        }
        const auto at = positions.constFind(key);
        if (at != positions.cend()) {
            entries[*at].second = std::move(value);
        } else {
            positions.insert(key, entries.size());
            entries.append({key, std::move(value)});
        }
    }
    return map;
}

std::optional<QString> QueryLookup::value(QAnyStringView key) const
{
    // As the map reads it: the last piece with the key gives the value.
    std::optional<QStringView> found;
    for (QStringView piece : m_query.tokenize(u'&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf(u'=');
        if (eq == 0)
            continue;
        const QStringView raw = eq < 0 ? piece : piece.first(eq);
        // A key without escapes is compared in place, with no string built for it; "%61" has to be
        // decoded before it can match "a".
        const bool plain = !raw.contains(u'%') && !raw.contains(u'+');
        if (plain ? QAnyStringView::equal(raw, key)
                  : QAnyStringView::equal(percentDecode(raw), key))
            found = eq < 0 ? QStringView() : piece.sliced(eq + 1);
    }
    if (!found)
        return std::nullopt;
    return percentDecode(*found);
}

QueryMap QueryMap::of(const QUrl &uri)
{
    return parse(uri.query(QUrl::FullyEncoded));
}

namespace {

void appendComponent(QString &out, QStringView text)
{
    // Most keys and values need no escapes at all.
    if (std::all_of(text.begin(), text.end(), [](QChar c) {
            // The range test comes first because the cast keeps only the low byte: U+0141 would
            // turn into 0x41 and pass as "A".
            return c.unicode() < 0x80 && isUnreserved(char(c.unicode()));
        })) {
        out += text;
        return;
    }
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    out.reserve(out.size() + bytes.size());
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else if (c == ' ') {
            out += u'+';
        } else {
            // Where char is signed, a byte above 0x7F is negative and would index before the
            // table. As an unsigned value 0xC3 gives "C" and "3", so "é" is written as "%C3%A9".
            const auto b = uchar(c);
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
}

} // namespace

QString QueryMap::encodeComponent(QStringView text)
{
    QString out;
    appendComponent(out, text);
    return out;
}

QString QueryMap::encoded() const
{
    QString out;
    for (const auto &[key, value] : m_entries) {
        // Every entry writes at least its "=", so the text is empty only before the first one.
        if (!out.isEmpty())
            out += u'&';
        appendComponent(out, key);
        out += u'=';
        appendComponent(out, value);
    }
    return out;
}

qsizetype QueryMap::indexOf(QAnyStringView key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (QAnyStringView::equal(m_entries[i].first, key))
            return i;
    }
    return -1;
}

std::optional<QString> QueryMap::value(QAnyStringView key) const
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return std::nullopt;
    return m_entries[i].second;
}

void QueryMap::set(const QString &key, const QString &value)
{
    // Looking the key up before appending keeps keys unique, which is why value and remove can
    // stop at the first match.
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({key, value});
}

void QueryMap::remove(QAnyStringView key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries.removeAt(i);
}
