/*
 * Makes random identifiers and converts dates between their stored forms and QDateTime. Both
 * parsers return local time, while formatDate writes UTC.
 */
#include "core/ids.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

QString newId()
{
    quint8 b[16];
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(b), 4);
    // The next two lines fix the version digit to 4 and the variant bits to binary 10; the other
    // 122 bits stay random.
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += QLatin1Char('-');
        out += QLatin1Char(digits[b[i] >> 4]);
        out += QLatin1Char(digits[b[i] & 0x0F]);
    }
    return out;
}

std::optional<QDateTime> parseDate(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // Qt reads at most milliseconds; cut longer fractions so microsecond stamps parse.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    // Extra digits are cut, not rounded: ".123987" becomes ".123".
    s.replace(longFraction, QStringLiteral("\\1"));
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t.toLocalTime();
}

std::optional<QDateTime> parseDate(double secondsSinceEpoch)
{
    if (!std::isfinite(secondsSinceEpoch) || std::fabs(secondsSinceEpoch) > 8'640'000'000'000.0)
        throw std::range_error("date out of range");
    const double ms = std::round(secondsSinceEpoch * 1000.0); // halves away from zero
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms)).toLocalTime();
}

QString formatDate(const QDateTime &t)
{
    // The "Z" is literal text, so the conversion to UTC must come first.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}
