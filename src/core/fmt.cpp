/*
 * Turns counts, dates, durations and file sizes into phrases for the interface, and prepares text
 * for search. Russian words serve as lookup keys for L10n, which also decides which plural rule
 * and date order apply. The date functions form a chain: relative passes anything a day old or
 * more to shortDate, which passes anything a week old or more to day. The only state kept here is
 * constant tables, built on first use.
 */
#include "core/fmt.h"

#include "core/l10n.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

QString tr(const QString &key)
{
    return L10n::tr(key);
}

bool isEnglish()
{
    return L10n::code() == u"en";
}

// Whole seconds, halves away from zero; none when the value has no clock reading.
std::optional<qint64> wholeSeconds(double seconds)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit in qint64.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double that does not fit in qint64 is undefined behaviour, so NaN, infinities and
    // huge values must be turned away before the cast below.
    if (!std::isfinite(seconds) || std::abs(seconds) >= limit)
        return std::nullopt;
    const double rounded = std::round(seconds);
    if (std::abs(rounded) >= limit)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

// The width is a minimum: 5 becomes "05", while a value of three digits would come out whole.
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// "5 минут назад", "2 дня назад": the count, the counted word and "ago", each translated.
QString ago(qint64 n, const char16_t *one, const char16_t *few, const char16_t *many)
{
    // The words arrive as untranslated keys, since QT_TRANSLATE_NOOP at the call sites only marks
    // them for extraction. All three forms are translated before plural picks one.
    return QString::number(n) + u' ' +
           Fmt::plural(n, tr(QString::fromUtf16(one)), tr(QString::fromUtf16(few)),
                       tr(QString::fromUtf16(many))) +
           u' ' + tr(QStringLiteral("назад"));
}

// The Russian and Ukrainian names are in the genitive, the form needed after a day number ("5
// марта"). Index 0 is January, so callers subtract one from QDate's month.
const QStringList &monthNames()
{
    static const QStringList russian = {
        QStringLiteral("января"),  QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"),  QStringLiteral("мая"),     QStringLiteral("июня"),
        QStringLiteral("июля"),    QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"),  QStringLiteral("декабря")};
    static const QStringList ukrainian = {
        QStringLiteral("січня"),  QStringLiteral("лютого"),    QStringLiteral("березня"),
        QStringLiteral("квітня"), QStringLiteral("травня"),    QStringLiteral("червня"),
        QStringLiteral("липня"),  QStringLiteral("серпня"),    QStringLiteral("вересня"),
        QStringLiteral("жовтня"), QStringLiteral("листопада"), QStringLiteral("грудня")};
    static const QStringList english = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    const QString code = L10n::code();
    if (code == u"ru")
        return russian;
    if (code == u"uk")
        return ukrainian;
    return english;
}

// Lower-case characters that search treats as their plain letters. Everything that folds
// lies in Latin-1 Supplement / Latin Extended-A, plus three Cyrillic letters.
constexpr char16_t latinFirst = 0xC0;
constexpr char16_t latinLast = 0x17F;

// Both arrays are indexed by the character minus latinFirst, and a character has an entry in at
// most one of them.
struct LatinFolds {
    // Zero means that the character has no one-letter replacement.
    char16_t single[latinLast - latinFirst + 1] = {};
    // Null unless the replacement is longer than one letter; the pointers refer to string
    // literals, so they stay valid for the whole run.
    const char16_t *multi[latinLast - latinFirst + 1] = {};
};

const LatinFolds &latinFolds()
{
    static const LatinFolds table = [] {
        // Each character on the left must lie between latinFirst and latinLast, because its offset
        // is used as an array index without a check. For example, "é" is 0xE9, which gives index
        // 0x29.
        const std::pair<const char16_t *, const char16_t *> rows[] = {
            {u"áàâäãå", u"a"}, {u"ç", u"c"},     {u"éèêë", u"e"}, {u"íìîï", u"i"},
            {u"ñ", u"n"},      {u"óòôöõ", u"o"}, {u"úùûü", u"u"}, {u"ýÿ", u"y"},
            {u"š", u"s"},      {u"ž", u"z"},     {u"č", u"c"},    {u"ł", u"l"},
            {u"ß", u"ss"},     {u"ø", u"o"},     {u"æ", u"ae"},   {u"œ", u"oe"},
        };
        LatinFolds t;
        for (const auto &[from, to] : rows) {
            for (const char16_t *c = from; *c; ++c) {
                // A terminator in second place means a one-letter replacement: "a" goes to the
                // first array, while "ss" is kept as a pointer in the second.
                if (to[1] == 0)
                    t.single[*c - latinFirst] = to[0];
                else
                    t.multi[*c - latinFirst] = to;
            }
        }
        return t;
    }();
    return table;
}

// Returns 0 for a letter that stays as it is. Only lower-case letters are listed, so the text must
// be lowered first, as fold does.
char16_t cyrillicFold(char16_t c)
{
    switch (c) {
    case u'ё':
        return u'е';
    case u'й':
        return u'и';
    case u'ї':
        return u'і';
    default:
        return 0;
    }
}

constexpr qint64 minuteMs = 60 * 1000;
constexpr qint64 hourMs = 60 * minuteMs;
// A fixed span of 24 hours, unlike the calendar days that shortDate counts.
constexpr qint64 dayMs = 24 * hourMs;

} // namespace

namespace Fmt {

// Picks the word form that agrees with a number. The Slavic choice rests on the last digit and the
// last two digits: 21 takes `one`, 22 takes `few`, 25 takes `many`, and 112 takes `many` because
// it ends in 12.
QString plural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // Two forms are enough outside the Slavic languages, so `few` goes unused and zero takes
    // `many`.
    if (!L10n::isSlavic())
        return (n == 1 || n == -1) ? one : many;
    // Unsigned, so that the smallest qint64 has a magnitude too.
    const quint64 m = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    const quint64 d = m % 10;
    const quint64 h = m % 100;
    if (d == 1 && h != 11)
        return one;
    // 11 is caught here as well as 12–14: "11 материалов", "111 материалов".
    if (d == 0 || d >= 5 || (h >= 11 && h <= 14))
        return many;
    // Last digits 2 to 4 remain here, except in numbers ending in 12 to 14: 3, 24 or 102.
    return few;
}

// The words must already be translated; nothing here looks them up.
QString count(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return QString::number(n) + u' ' + plural(n, one, few, many);
}

QString items(qint64 n)
{
    return count(n, tr(QStringLiteral("материал")), tr(QStringLiteral("материала")),
                 tr(QStringLiteral("материалов")));
}

QString links(qint64 n)
{
    return count(n, tr(QStringLiteral("ссылка")), tr(QStringLiteral("ссылки")),
                 tr(QStringLiteral("ссылок")));
}

QString folders(qint64 n)
{
    return count(n, tr(QStringLiteral("папка")), tr(QStringLiteral("папки")),
                 tr(QStringLiteral("папок")));
}

QString videos(qint64 n)
{
    // The key "видео" has a single translation, which could not serve both "video" and "videos",
    // so the English words are written out here.
    if (isEnglish())
        return QString::number(n) + (n == 1 ? QStringLiteral(" video") : QStringLiteral(" videos"));
    // "видео" does not change with the number in Russian or Ukrainian.
    return QString::number(n) + u' ' + tr(QStringLiteral("видео"));
}

QString relative(const QDateTime &t, const QDateTime &now)
{
    const qint64 ms = t.msecsTo(now);
    // A time in the future gives a negative difference and also reads as "just now", as does an
    // invalid date, for which msecsTo returns 0.
    if (ms < minuteMs)
        return tr(QStringLiteral("только что"));
    // Division drops the remainder, so 59 minutes and 59 seconds still reads as 59 minutes.
    if (ms < hourMs)
        return ago(ms / minuteMs, QT_TRANSLATE_NOOP("Mivora", u"минуту"),
                   QT_TRANSLATE_NOOP("Mivora", u"минуты"), QT_TRANSLATE_NOOP("Mivora", u"минут"));
    // Must come before the hour phrase, which therefore shows only 1 to 23 hours.
    if (ms >= dayMs)
        return shortDate(t, now);
    return ago(ms / hourMs, QT_TRANSLATE_NOOP("Mivora", u"час"),
               QT_TRANSLATE_NOOP("Mivora", u"часа"), QT_TRANSLATE_NOOP("Mivora", u"часов"));
}

QString shortDate(const QDateTime &t, const QDateTime &now)
{
    const qint64 ms = t.msecsTo(now);
    if (ms < minuteMs)
        return tr(QStringLiteral("только что"));
    // Tested before the calendar day, so 23:50 seen at 00:10 reads as 20 minutes ago and not as
    // yesterday.
    if (ms < hourMs)
        return L10n::trf(QStringLiteral("{n} мин назад"), {{QStringLiteral("n"), ms / minuteMs}});
    // Calendar days, not 24-hour spans: 23:00 seen at 01:00 is already "yesterday".
    const qint64 days = t.toLocalTime().date().daysTo(now.toLocalTime().date());
    // Less than an hour was handled above, so the count here is at least 1.
    if (days == 0)
        return L10n::trf(QStringLiteral("{n} ч назад"), {{QStringLiteral("n"), ms / hourMs}});
    if (days == 1)
        return tr(QStringLiteral("вчера"));
    // From the seventh day on, the weekday distance gives way to a plain date.
    if (days >= 2 && days <= 6)
        return ago(days, QT_TRANSLATE_NOOP("Mivora", u"день"), QT_TRANSLATE_NOOP("Mivora", u"дня"),
                   QT_TRANSLATE_NOOP("Mivora", u"дней"));
    return day(t, now);
}

// Needs a valid date: the month of an invalid one is 0, which would index the names at -1. The two
// callers above answer "just now" for invalid dates before they get here.
QString day(const QDateTime &t, const QDateTime &now)
{
    const QDate date = t.toLocalTime().date();
    const QString month = monthNames().at(date.month() - 1);
    // Both years are read in local time, so 31 December seen on 1 January already carries its
    // year.
    const bool otherYear = date.year() != now.toLocalTime().date().year();
    // English puts the month first and sets the year off with a comma, "March 5, 2023"; the other
    // languages give "5 марта 2023".
    if (isEnglish()) {
        QString text = month + u' ' + QString::number(date.day());
        if (otherYear)
            text += QStringLiteral(", ") + QString::number(date.year());
        return text;
    }
    QString text = QString::number(date.day()) + u' ' + month;
    if (otherYear)
        text += u' ' + QString::number(date.year());
    return text;
}

std::optional<QString> duration(std::optional<double> seconds)
{
    // Tested before rounding, so 0.6 yields nothing although it would round to 1.
    if (!seconds || std::isnan(*seconds) || *seconds < 1)
        return std::nullopt;
    const std::optional<qint64> s = wholeSeconds(*seconds);
    if (!s)
        return std::nullopt;
    // For 3725.4 seconds the rounded 3725 splits into 1 hour, 2 minutes and 5 seconds, shown as
    // "1:02:05".
    const qint64 h = *s / 3600;
    const qint64 m = *s % 3600 / 60;
    const qint64 r = *s % 60;
    // The leading part is not padded: 65 seconds gives "1:05".
    if (h == 0)
        return QString::number(m) + u':' + twoDigits(r);
    return QString::number(h) + u':' + twoDigits(m) + u':' + twoDigits(r);
}

// Seconds show only when there is not a full minute: 45 gives "45 с", 119 gives "1 мин" and 3725
// gives "1 ч 2 мин". Unlike duration, it returns text for zero too.
QString longDuration(double seconds)
{
    // Callers pass a stored duration; a negative or unreadable one reads as nothing at all.
    const qint64 s = seconds > 0 ? wholeSeconds(seconds).value_or(0) : 0;
    const qint64 h = s / 3600;
    const qint64 m = s % 3600 / 60;
    if (h == 0 && m == 0)
        return L10n::trf(QStringLiteral("{s} с"), {{QStringLiteral("s"), s}});
    if (h == 0)
        return L10n::trf(QStringLiteral("{m} мин"), {{QStringLiteral("m"), m}});
    if (m == 0)
        return L10n::trf(QStringLiteral("{h} ч"), {{QStringLiteral("h"), h}});
    return L10n::trf(QStringLiteral("{h} ч {m} мин"),
                     {{QStringLiteral("h"), h}, {QStringLiteral("m"), m}});
}

QString fileSize(double bytes)
{
    static const char16_t *const units[] = {
        QT_TRANSLATE_NOOP("Mivora", u"Б"), QT_TRANSLATE_NOOP("Mivora", u"КБ"),
        QT_TRANSLATE_NOOP("Mivora", u"МБ"), QT_TRANSLATE_NOOP("Mivora", u"ГБ"),
        QT_TRANSLATE_NOOP("Mivora", u"ТБ")};
    // Divides by 1000 until the value drops below that or the last unit is reached, so 5000
    // terabytes stays "5000 ТБ".
    double v = bytes;
    int i = 0;
    // Decimal thousands, as file managers show them.
    while (v >= 1000 && i < 4) {
        v /= 1000;
        ++i;
    }
    QString number;
    // Bytes and kilobytes are shown whole, so 1500 gives "2 КБ"; from megabytes up one decimal is
    // kept, so 1500000 gives "1,5 МБ".
    if (i < 2) {
        number = QString::number(std::round(v), 'f', 0);
    } else {
        number = QString::number(v, 'f', 1).replace(u'.', u',');
        // With one decimal digit, ",0" can occur only at the end, so "2,0" becomes "2" and "10,5"
        // is left alone.
        number.remove(QStringLiteral(",0"));
    }
    return number + u' ' + tr(QString::fromUtf16(units[i]));
}

// Lowers the case and replaces accented letters with plain ones, so that "Straße" becomes
// "strasse" and "ёлка" becomes "елка".
QString fold(QStringView text)
{
    // Search texts are folded in bulk when a library loads: replace in place and
    // rebuild only for the rare letters that become two.
    QString out = text.toString().toLower();
    const LatinFolds &latin = latinFolds();
    bool expands = false;
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const char16_t c = d[i];
        // Everything below 0xC0, plain ASCII included, has no fold and leaves the loop early.
        if (c < latinFirst)
            continue;
        if (c <= latinLast) {
            if (const char16_t r = latin.single[c - latinFirst])
                d[i] = r;
            else if (latin.multi[c - latinFirst])
                expands = true;
        } else if (const char16_t r = cyrillicFold(c)) {
            d[i] = r;
        }
    }
    if (!expands)
        return out;
    QString wide;
    // Each such letter adds one character, so up to eight of them fit without another allocation.
    wide.reserve(out.size() + 8);
    for (const QChar c : std::as_const(out)) {
        const char16_t u = c.unicode();
        if (u >= latinFirst && u <= latinLast && latin.multi[u - latinFirst])
            wide += QStringView(latin.multi[u - latinFirst]);
        else
            wide += c;
    }
    return wide;
}

// Splits at each run of characters that are neither letters nor digits, so "foo_bar-2" gives
// "foo", "bar" and "2". Text with no letter or digit gives an empty list, and case is kept.
QStringList words(QStringView text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.toString().split(separators, Qt::SkipEmptyParts);
}

} // namespace Fmt
