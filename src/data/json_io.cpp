/*
 * Reads typed values out of a simdjson document and converts dates to and from their stored text.
 * The object overloads look a key up and hand the element to the pointer overloads, which do the
 * checking: absent or null gives none, and a wrong type throws through wrongType(), except for
 * dates. JsonDates handles the fixed UTC form with integer arithmetic on days since 1970; other
 * forms are left to formatDate() and, through JsonRead::date(), to parseDate().
 */
#include "data/json_io.h"

#include "core/ids.h"

#include <simdjson.h>

#include <cmath>

JsonTypeError::JsonTypeError(const QString &k)
    : std::runtime_error("wrong JSON type for \"" + k.toStdString() + "\""), key(k)
{
}

namespace {

// Returns the member, or none when it is absent or null.
std::optional<simdjson::dom::element> member(const simdjson::dom::object &o, std::string_view key)
{
    simdjson::dom::element e;
    if (o.at_key(key).get(e) != simdjson::SUCCESS)
        return std::nullopt;
    if (e.is_null())
        return std::nullopt;
    return e;
}

[[noreturn]] void wrongType(std::string_view key)
{
    throw JsonTypeError(JsonRead::toQString(key));
}

} // namespace

// For example, 40 Cyrillic letters come as 80 bytes, so about 40 reserved units stay unused and
// are given back. A spare of 8 units or fewer is left, without a reallocation.
QString JsonRead::toQString(std::string_view utf8)
{
    QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // The conversion reserves a unit per byte; Cyrillic text needs half of that, and a
    // large library would keep the rest for good.
    if (s.capacity() - s.size() > 8)
        s.squeeze();
    return s;
}

namespace {
// The pointer leads into the optional it is given, so it is good only while that lives. The
// callers below use it within one expression, in which the temporary from member() still exists.
const simdjson::dom::element *present(const std::optional<simdjson::dom::element> &e)
{
    return e ? &*e : nullptr;
}

bool isNull(const simdjson::dom::element *e)
{
    return !e || e->is_null();
}
} // namespace

std::optional<QString> JsonRead::string(const simdjson::dom::object &o, std::string_view key)
{
    return string(present(member(o, key)), key);
}

std::optional<bool> JsonRead::boolean(const simdjson::dom::object &o, std::string_view key)
{
    return boolean(present(member(o, key)), key);
}

std::optional<double> JsonRead::number(const simdjson::dom::object &o, std::string_view key)
{
    return number(present(member(o, key)), key);
}

std::optional<QStringList> JsonRead::strings(const simdjson::dom::object &o, std::string_view key)
{
    return strings(present(member(o, key)), key);
}

std::optional<QDateTime> JsonRead::date(const simdjson::dom::object &o, std::string_view key)
{
    return date(present(member(o, key)));
}

// Both single-string reads go through here. The view points into the parsed document and must not
// outlive it.
std::optional<std::string_view> JsonRead::utf8(const simdjson::dom::element *e,
                                               std::string_view key)
{
    if (isNull(e))
        return std::nullopt;
    std::string_view s;
    if (e->get_string().get(s) != simdjson::SUCCESS)
        wrongType(key);
    return s;
}

std::optional<QString> JsonRead::string(const simdjson::dom::element *e, std::string_view key)
{
    const std::optional<std::string_view> s = utf8(e, key);
    return s ? std::optional<QString>(toQString(*s)) : std::nullopt;
}

std::optional<bool> JsonRead::boolean(const simdjson::dom::element *e, std::string_view key)
{
    if (isNull(e))
        return std::nullopt;
    bool b = false;
    if (e->get_bool().get(b) != simdjson::SUCCESS)
        wrongType(key);
    return b;
}

std::optional<double> JsonRead::number(const simdjson::dom::element *e, std::string_view key)
{
    if (isNull(e))
        return std::nullopt;
    if (!e->is_number())
        wrongType(key);
    double d = 0;
    if (e->get_double().get(d) != simdjson::SUCCESS) {
        // Integers beyond double's exact range still read as a number.
        int64_t i = 0;
        uint64_t u = 0;
        if (e->get_int64().get(i) == simdjson::SUCCESS)
            d = double(i);
        else if (e->get_uint64().get(u) == simdjson::SUCCESS)
            d = double(u);
    }
    return d;
}

std::optional<QStringList> JsonRead::strings(const simdjson::dom::element *e, std::string_view key)
{
    if (isNull(e))
        return std::nullopt;
    simdjson::dom::array a;
    if (e->get_array().get(a) != simdjson::SUCCESS)
        wrongType(key);
    QStringList out;
    out.reserve(qsizetype(a.size()));
    // Elements of other types, null included, are skipped without an error: ["a", 1, "b"] reads as
    // two strings.
    for (simdjson::dom::element x : a) {
        std::string_view s;
        if (x.get_string().get(s) == simdjson::SUCCESS)
            out.append(toQString(s));
    }
    return out;
}

std::optional<QString> JsonRead::string(const simdjson::dom::element *e, std::string_view key,
                                        TextPool &pool)
{
    const std::optional<std::string_view> s = utf8(e, key);
    return s ? std::optional<QString>(pool.text(*s)) : std::nullopt;
}

std::optional<QStringList> JsonRead::strings(const simdjson::dom::element *e, std::string_view key,
                                             TextPool &pool)
{
    if (isNull(e))
        return std::nullopt;
    simdjson::dom::array a;
    if (e->get_array().get(a) != simdjson::SUCCESS)
        wrongType(key);
    // The calls go in this order for each array: start(), one add() per string element, list().
    pool.start();
    for (simdjson::dom::element x : a) {
        std::string_view s;
        if (x.get_string().get(s) == simdjson::SUCCESS)
            pool.add(s);
    }
    return pool.list();
}

// Takes no key, since no type is an error here: text is tried in the fast form and then by
// parseDate(), a number goes to parseDate() as a double, and other types give none.
std::optional<QDateTime> JsonRead::date(const simdjson::dom::element *e)
{
    if (isNull(e))
        return std::nullopt;
    std::string_view s;
    if (e->get_string().get(s) == simdjson::SUCCESS) {
        if (auto fast = JsonDates::parse(s))
            return fast;
        return parseDate(toQString(s));
    }
    if (e->is_number()) {
        double d = 0;
        if (e->get_double().get(d) != simdjson::SUCCESS)
            return std::nullopt;
        try {
            return parseDate(d);
        } catch (const std::range_error &) {
            // A date beyond the representable range reads as unusable.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the end of a year, so January and
    // February belong to the year before. An era is 400 years or 146097 days, and 719468 days lie
    // between 0000-03-01 and 1970-01-01. For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: year -1 falls in era -1,
    // not 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days before dividing by 365: doe 135080 gives (135080 - 92 + 3 - 0) / 365
    // = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = qint64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

// Rounds down where C++ division rounds toward zero. One millisecond before 1970 is then day -1
// with 86399999 ms left, which format() writes as 1969-12-31T23:59:59.999Z.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

QString JsonDates::format(const QDateTime &t)
{
    const qint64 ms = t.toMSecsSinceEpoch();
    const qint64 days = floorDiv(ms, 86'400'000);
    qint64 rest = ms - days * 86'400'000;
    qint64 y;
    unsigned mo, d;
    civilFromDays(days, y, mo, d);
    // The buffer below has room for a four-digit year only, so other years go to formatDate().
    if (y < 0 || y > 9999)
        return formatDate(t);
    const int h = int(rest / 3'600'000);
    rest %= 3'600'000;
    const int mi = int(rest / 60'000);
    rest %= 60'000;
    const int s = int(rest / 1000);
    const int milli = int(rest % 1000);
    char16_t buf[24];
    // Writes the digits from the right and so pads with zeros: put(5, 4, 2) gives "04".
    auto put = [&buf](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            buf[at + i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, int(y), 4);
    buf[4] = u'-';
    put(5, int(mo), 2);
    buf[7] = u'-';
    put(8, int(d), 2);
    buf[10] = u'T';
    put(11, h, 2);
    buf[13] = u':';
    put(14, mi, 2);
    buf[16] = u':';
    put(17, s, 2);
    buf[19] = u'.';
    put(20, milli, 3);
    buf[23] = u'Z';
    return QString(reinterpret_cast<const QChar *>(buf), 24);
}

// Accepts 20 characters without a fraction, or 24 to 30 with three to nine fractional digits. None
// does not mean a bad date: JsonRead::date() then tries parseDate().
std::optional<QDateTime> JsonDates::parse(std::string_view s)
{
    // Only the exact form this program writes; everything else takes the general path.
    auto digits = [&s](size_t at, size_t n, int &out) {
        out = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    // The length test must come first, as it makes the fixed indexes up to 19 valid.
    if (s.size() < 20 || s.back() != 'Z' || s[4] != '-' || s[7] != '-' || s[10] != 'T' ||
        s[13] != ':' || s[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, sec, frac = 0;
    if (!digits(0, 4, y) || !digits(5, 2, mo) || !digits(8, 2, d) || !digits(11, 2, h) ||
        !digits(14, 2, mi) || !digits(17, 2, sec))
        return std::nullopt;
    if (s.size() > 20) {
        // Takes off the 19 characters of date and time, the dot and the Z. The first three digits
        // are the milliseconds; the rest are checked but dropped, so .123456Z keeps 123.
        const size_t fracLen = s.size() - 21;
        if (s[19] != '.' || fracLen < 3 || fracLen > 9 || !digits(20, 3, frac))
            return std::nullopt;
        int ignored;
        if (!digits(23, fracLen - 3, ignored))
            return std::nullopt;
    }
    // February has 29 days here; the leap-year test below refuses the 29th in other years, such as
    // 1900.
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo == 2 && d == 29 && !leap)
        return std::nullopt;
    const qint64 days = daysFromCivil(y, unsigned(mo), unsigned(d));
    const qint64 ms = ((days * 24 + h) * 60 + mi) * 60'000 + qint64(sec) * 1000 + frac;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
