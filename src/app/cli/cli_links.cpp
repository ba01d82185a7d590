#include "app/cli/cli_links.h"

#include "core/link_parser.h"

#include <optional>

namespace {

const char *urlUsage = "usage: mivora-cli url [--start S] [--at S] <URL | ->\n";
const char *textUsage = "usage: mivora-cli text <TEXT | -> | mivora-cli text --lines <- | TEXT>\n";

int usageError(QTextStream &err, const char *usage, const QString &message)
{
    err << "mivora-cli: " << message << '\n' << usage;
    return 2;
}

// A minimal writer for one JSON object per line, keeping keys in the order
// they are written (QJsonObject would sort them).
class JsonLine {
public:
    static QString quoted(const QString &text)
    {
        QString out;
        out.reserve(text.size() + 2);
        out += u'"';
        for (const QChar c : text) {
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
        out += u'"';
        return out;
    }

    static QString optional(const std::optional<QString> &text)
    {
        return text ? quoted(*text) : QStringLiteral("null");
    }

    static QString array(const QStringList &items)
    {
        QStringList quotedItems;
        for (const QString &item : items)
            quotedItems << quoted(item);
        return u'[' + quotedItems.join(u',') + u']';
    }

    JsonLine &add(const char *key, const QString &json)
    {
        m_text += m_text.isEmpty() ? u'{' : u',';
        m_text += quoted(QString::fromLatin1(key)) + u':' + json;
        return *this;
    }
    JsonLine &add(const char *key, bool value)
    {
        return add(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    QString text() const { return m_text.isEmpty() ? QStringLiteral("{}") : m_text + u'}'; }

private:
    QString m_text;
};

QString text(const QUrl &uri)
{
    return uri.toString(QUrl::FullyEncoded);
}

QString describeUrl(const QString &argument, std::optional<int> start, std::optional<int> at)
{
    const QUrl uri(argument.trimmed(), QUrl::TolerantMode);
    const auto identity = LinkParser::identify(uri);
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
    const auto embed = LinkParser::embedUrl(uri, start);
    JsonLine line;
    line.add("url", JsonLine::quoted(text(uri)))
        .add("normalized", JsonLine::quoted(text(LinkParser::normalize(uri))))
        .add("canonicalKey", JsonLine::quoted(LinkParser::canonicalKey(uri)))
        .add("source", JsonLine::quoted(Sources::name(Sources::detect(uri))))
        .add("identity", identityJson)
        .add("needsResolution", LinkParser::needsResolution(uri))
        .add("isVertical", LinkParser::isVertical(uri))
        .add("youTubeThumbnail", JsonLine::optional(LinkParser::youTubeThumbnail(uri)))
        .add("embedUrl", JsonLine::optional(embed ? std::optional(text(*embed)) : std::nullopt));
    if (at)
        line.add("urlAt", JsonLine::quoted(text(LinkParser::urlAt(uri, *at))));
    return line.text();
}

QString describeText(const QString &input)
{
    QStringList urls;
    for (const QUrl &uri : LinkParser::urls(input))
        urls << text(uri);
    const auto first = LinkParser::firstUrl(input);
    QStringList marks;
    for (const Timecode &t : LinkParser::timecodes(input)) {
        marks << JsonLine()
                     .add("label", JsonLine::quoted(t.label))
                     .add("seconds", QString::number(t.seconds))
                     .text();
    }
    return JsonLine()
        .add("urls", JsonLine::array(urls))
        .add("firstUrl", JsonLine::optional(first ? std::optional(text(*first)) : std::nullopt))
        .add("hashtags", JsonLine::array(LinkParser::hashtags(input)))
        .add("timecodes", u'[' + marks.join(u',') + u']')
        .text();
}

std::optional<int> readSeconds(const QString &value)
{
    bool ok = false;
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
        while (in.readLineInto(&line))
            out << describeUrl(line, start, at) << '\n';
    } else {
        out << describeUrl(positional.first(), start, at) << '\n';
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
        out << describeText(input) << '\n';
    } else {
        QStringList lines = input.split(u'\n');
        // A final line break ends the last line rather than starting an empty one.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            out << describeText(line) << '\n';
        }
    }
    out.flush();
    return 0;
}
