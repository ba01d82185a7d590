/*
 * Prints what LinkParser reads from a URL or a text as one JSON object per line. runUrlCommand and
 * runTextCommand sort the arguments and split the input, then describeUrl and describeText write
 * each object. Two writers share appendEscaped: JsonLine builds small nested objects as strings,
 * and JsonOut streams the outer object so that huge links are not copied into a JSON string.
 * JsonOut closes its object in its destructor, so the line break is written by the caller after
 * the describe function has returned.
 */
#include "app/cli/cli_links.h"

#include "core/link_parser.h"

#include <optional>
#include <utility>

namespace {

const char *urlUsage = "usage: mivora-cli url [--start S] [--at S] <URL | ->\n";
const char *textUsage = "usage: mivora-cli text <TEXT | -> | mivora-cli text --lines <- | TEXT>\n";

int usageError(QTextStream &err, const char *usage, const QString &message)
{
    err << "mivora-cli: " << message << '\n' << usage;
    return 2;
}

// Appends one UTF-16 unit as the inside of a JSON string, for both writers below. The caller adds
// the quotes.
void appendEscaped(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'"':
        out += QLatin1String("\\\"");
        break;
    case u'\\':
        out += QLatin1String("\\\\");
        break;
    case u'\n':
        out += QLatin1String("\\n");
        break;
    case u'\r':
        out += QLatin1String("\\r");
        break;
    case u'\t':
        out += QLatin1String("\\t");
        break;
    default:
        if (c.unicode() < 0x20 || c.isSurrogate()) {
            // Control characters, and lone halves of a pair, which UTF-8 cannot carry.
            out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
}

// A minimal writer for one JSON object per line, keeping keys in the order
// they are written (QJsonObject would sort them).
class JsonLine {
public:
    static QString quoted(QStringView text)
    {
        QString out;
        out.reserve(text.size() + 2);
        out += u'"';
        for (const QChar c : text)
            appendEscaped(out, c);
        out += u'"';
        return out;
    }

    static QString optional(const std::optional<QString> &text)
    {
        return text ? quoted(*text) : QStringLiteral("null");
    }

    // json is inserted as it is, so text must pass through quoted() or optional() first. add("a",
    // "1") leaves {"a":1 open, a second call continues with a comma, and text() returns the closed
    // form without changing the stored one.
    JsonLine &add(const char *key, const QString &json)
    {
        m_text += m_text.isEmpty() ? u'{' : u',';
        m_text += quoted(QString::fromLatin1(key)) + u':' + json;
        return *this;
    }
    QString text() const { return m_text.isEmpty() ? QStringLiteral("{}") : m_text + u'}'; }

private:
    QString m_text;
};

// The same object written straight to the stream, strings a slice at a time, so
// that a huge value (a link of 50 MB) is never held again as its JSON form.
class JsonOut {
public:
    explicit JsonOut(QTextStream &out) : m_out(out) {}
    // The closing brace comes from here, so nothing else may be written to the stream until this
    // object is gone. An object without fields still comes out as {}.
    ~JsonOut() { m_out << (m_first ? "{}" : "}"); }

    JsonOut &json(const char *key, const QString &json)
    {
        this->key(key);
        m_out << json;
        return *this;
    }
    JsonOut &json(const char *key, bool value) { return json(key, value ? "true" : "false"); }
    // Needed for string literals: without this overload "null" would convert to bool rather than
    // to QString, and the bool overload would call itself.
    JsonOut &json(const char *key, const char *json)
    {
        this->key(key);
        m_out << json;
        return *this;
    }
    JsonOut &string(const char *key, QStringView text)
    {
        this->key(key);
        quoted(text);
        return *this;
    }
    JsonOut &optional(const char *key, const std::optional<QString> &text)
    {
        return text ? string(key, *text) : json(key, "null");
    }
    // An array of strings, each made by `item` when it is written.
    template <typename List, typename Item>
    JsonOut &strings(const char *key, const List &list, Item item)
    {
        // Each entry is converted just before it is written, so only one converted string exists
        // at a time.
        this->key(key);
        m_out << '[';
        bool first = true;
        for (const auto &entry : list) {
            if (!first)
                m_out << ',';
            first = false;
            quoted(item(entry));
        }
        m_out << ']';
        return *this;
    }

private:
    void key(const char *key)
    {
        // The name goes out without escaping, so it has to be plain text. m_first picks the brace
        // or the comma here and tells the destructor whether a brace was opened.
        m_out << (m_first ? '{' : ',') << '"' << key << "\":";
        m_first = false;
    }
    void quoted(QStringView text)
    {
        // Plain runs go out as they are; only escaped characters are built.
        constexpr qsizetype slice = 1 << 16;
        m_out << '"';
        qsizetype from = 0;
        // from marks the first unit not yet written. For a"b the quote at index 1 writes a, then
        // \", and moves from to 2; the b goes out after the loop.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const bool plain = c.unicode() >= 0x20 && c != u'"' && c != u'\\' && !c.isSurrogate();
            // A plain run is also cut when it reaches 65536 units. The unit at i is then not
            // written yet but becomes the start of the next slice.
            if (plain && i - from < slice)
                continue;
            m_out << text.sliced(from, i - from);
            from = i;
            if (!plain) {
                m_buffer.clear();
                appendEscaped(m_buffer, c);
                m_out << m_buffer;
                from = i + 1;
            }
        }
        m_out << text.sliced(from) << '"';
    }

    QTextStream &m_out;
    QString m_buffer;
    bool m_first = true;
};

QString text(const QUrl &uri)
{
    return uri.toString(QUrl::FullyEncoded);
}

// start goes into the reading of the whole link, while at only adds the urlAt field at the end.
// The argument is taken by value so that its memory can be given up after parsing.
void describeUrl(QTextStream &out, QString argument, std::optional<int> start,
                 std::optional<int> at)
{
    const QUrl uri(std::move(argument).trimmed(), QUrl::TolerantMode);
    argument = QString(); // the link holds its own copy
    // One reading of the link for every answer: each read of a huge host is costly.
    const LinkFacts facts = LinkParser::facts(uri, start);
    const auto &identity = facts.identity;
    QString identityJson = QStringLiteral("null");
    if (identity) {
        identityJson = JsonLine()
                           .add("source", JsonLine::quoted(Sources::name(identity->source)))
                           .add("id", JsonLine::quoted(identity->id))
                           .add("kind", JsonLine::quoted(LinkKinds::name(identity->kind)))
                           .add("hash", JsonLine::optional(identity->hash))
                           .add("key", JsonLine::quoted(identity->key()))
                           .text();
    }
    const auto &embed = facts.embedUrl;
    JsonOut line(out);
    line.string("url", text(uri))
        .string("normalized", text(facts.normalized))
        .string("canonicalKey", facts.canonicalKey)
        .string("source", Sources::name(facts.source))
        .json("identity", identityJson)
        .json("needsResolution", facts.needsResolution)
        .json("isVertical", facts.isVertical)
        .optional("youTubeThumbnail", facts.youTubeThumbnail)
        .optional("embedUrl", embed ? std::optional(text(*embed)) : std::nullopt);
    if (at)
        line.string("urlAt", text(LinkParser::urlAt(uri, *at)));
}

void describeText(QTextStream &out, const QString &input)
{
    const QList<QUrl> found = LinkParser::urls(input);
    // Chosen from the list already found, so the text is not searched for links twice.
    const auto first = LinkParser::firstUrl(found);
    JsonOut line(out);
    line.strings("urls", found, text)
        .optional("firstUrl", first ? std::optional(text(*first)) : std::nullopt)
        .strings("hashtags", LinkParser::hashtags(input), [](const QString &t) { return t; });
    QStringList marks;
    for (const Timecode &t : LinkParser::timecodes(input)) {
        marks << JsonLine()
                     .add("label", JsonLine::quoted(t.label))
                     .add("seconds", QString::number(t.seconds))
                     .text();
    }
    line.json("timecodes", u'[' + marks.join(u',') + u']');
}

std::optional<int> readSeconds(const QString &value)
{
    bool ok = false;
    // The whole text must be a number that fits an int: 90 and -5 pass, 1.5 and 90s do not.
    const int s = value.toInt(&ok);
    return ok ? std::optional(s) : std::nullopt;
}

} // namespace

int runUrlCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    std::optional<int> start;
    std::optional<int> at;
    QStringList positional;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // After -- every argument is positional, so input that starts with two dashes can still be
        // passed.
        if (!optionsDone && arg == u"--") {
            optionsDone = true;
        } else if (!optionsDone && (arg == u"--start" || arg == u"--at")) {
            if (i + 1 >= args.size())
                return usageError(err, urlUsage,
                                  arg + QStringLiteral(" needs a number of seconds"));
            const auto seconds = readSeconds(args[++i]);
            if (!seconds)
                return usageError(err, urlUsage,
                                  arg + QStringLiteral(" needs a whole number: ") + args[i]);
            (arg == u"--start" ? start : at) = seconds;
        } else if (!optionsDone && arg.startsWith(QLatin1String("--"))) {
            return usageError(err, urlUsage, QStringLiteral("unknown option: ") + arg);
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 1)
        return usageError(err, urlUsage,
                          QStringLiteral("give one URL, or - to read them from standard input"));

    if (positional.first() == u"-") {
        QString line;
        while (in.readLineInto(&line)) {
            // Hands the line over instead of copying it, so that describeUrl's release of its
            // argument really frees the text; a copy kept here would hold a huge link in memory
            // twice.
            describeUrl(out, std::exchange(line, QString()), start, at);
            out << '\n';
        }
    } else {
        describeUrl(out, positional.first(), start, at);
        out << '\n';
    }
    out.flush();
    return 0;
}

int runTextCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    bool perLine = false;
    QStringList positional;
    bool optionsDone = false;
    for (const QString &arg : args) {
        if (!optionsDone && arg == u"--")
            optionsDone = true;
        else if (!optionsDone && arg == u"--lines")
            perLine = true;
        else if (!optionsDone && arg.startsWith(QLatin1String("--")))
            return usageError(err, textUsage, QStringLiteral("unknown option: ") + arg);
        else
            positional << arg;
    }
    if (positional.size() != 1) {
        return usageError(err, textUsage,
                          QStringLiteral("give one text (quote it), or - to read standard input"));
    }

    const QString input = positional.first() == u"-" ? in.readAll() : positional.first();
    if (!perLine) {
        describeText(out, input);
        out << '\n';
    } else {
        // a\nb\n splits into a, b and an empty last entry, which is dropped: two objects. Blank
        // lines in between keep their own object, so the output stays in step with the input;
        // empty input gives none.
        QStringList lines = input.split(u'\n');
        // A final line break ends the last line rather than starting an empty one.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            // Text with \r\n line ends leaves the \r behind after the split.
            if (line.endsWith(u'\r'))
                line.chop(1);
            describeText(out, line);
            out << '\n';
        }
    }
    out.flush();
    return 0;
}
