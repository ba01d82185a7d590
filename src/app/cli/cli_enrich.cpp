/*
 * Classifies items by keyword, fetches the metadata of a link and runs the sorter on one library
 * item, all from the command line. Classification works directly on the given texts; fetching and
 * sorting are asynchronous, so each runs a local event loop until the callback or signal for its
 * item arrives. JSON answers go to out, while errors and progress go to err. The test server has
 * to be set before the first request, so both network paths call useTestServerFromEnvironment
 * before they start any work.
 */
#include "app/cli/cli_enrich.h"

#include "core/ids.h"
#include "core/link_parser.h"
#include "data/library.h"
#include "data/prefs.h"
#include "services/http_client.h"
#include "services/keyword_classifier.h"
#include "services/metadata.h"
#include "services/sorter.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <memory>

namespace {

const char *classifyUsage =
    "usage: mivora-cli classify --title T --author A --link HOSTPATH --summary S [--note N] "
    "[--tag T]...\n"
    "       mivora-cli classify --batch -   (JSON lines with \"author\", \"link\", \"summary\", "
    "\"title\", \"note\", \"tags\")\n";
const char *fetchUsage = "usage: mivora-cli fetch <link>\n";

int usageError(QTextStream &err, const char *usage, const QString &message)
{
    err << "mivora-cli: " << message << '\n' << usage;
    return 2;
}

QByteArray verdictJson(const KeywordVerdict &verdict)
{
    // The compact form has no line breaks, which batch mode relies on for one answer per line.
    const QJsonObject o{{QStringLiteral("category"), ItemCategories::name(verdict.category)},
                        {QStringLiteral("confidence"), verdict.confidence}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// One batch line; none with the reason in error when it cannot be read.
std::optional<KeywordVerdict> classifyLine(const QByteArray &line, QString &error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    QString texts[5];
    // texts follows this order, and it is also the order of classify's arguments below; change all
    // three together. A missing or null key leaves its text empty, while {"title":5} is refused.
    const char *keys[5] = {"author", "link", "summary", "title", "note"};
    for (int i = 0; i < 5; ++i) {
        const QJsonValue v = o.value(QLatin1String(keys[i]));
        if (v.isString()) {
            texts[i] = v.toString();
        } else if (!v.isUndefined() && !v.isNull()) {
            error = QStringLiteral("\"%1\" is not text").arg(QLatin1String(keys[i]));
            return std::nullopt;
        }
    }
    QStringList tags;
    const QJsonValue t = o.value(u"tags");
    if (t.isArray()) {
        for (const QJsonValue tag : t.toArray()) {
            if (!tag.isString()) {
                error = QStringLiteral("\"tags\" holds something other than text");
                return std::nullopt;
            }
            tags.append(tag.toString());
        }
    } else if (!t.isUndefined() && !t.isNull()) {
        error = QStringLiteral("\"tags\" is not a list");
        return std::nullopt;
    }
    return KeywordClassifier::classify(texts[0], texts[1], texts[2], texts[3], texts[4], tags);
}

int classifyBatch(QTextStream &in, QTextStream &out, QTextStream &err)
{
    bool failed = false;
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines are counted but get no answer, so the number in an error matches the line in
        // the input.
        ++number;
        if (line.trimmed().isEmpty())
            continue;
        QString error;
        if (const auto verdict = classifyLine(line.toUtf8(), error)) {
            out << verdictJson(*verdict) << '\n';
        } else {
            // One answer per input line, so that answers stay paired with their items.
            failed = true;
            out << QJsonDocument(QJsonObject{{QStringLiteral("error"), error}})
                       .toJson(QJsonDocument::Compact)
                << '\n';
            err << "mivora-cli: line " << number << ": " << error << '\n';
        }
    }
    return failed ? 2 : 0;
}

// One JSON value as text.
QByteArray jsonValue(const QJsonValue &v)
{
    // QJsonDocument holds only an object or an array at its top, so the value is wrapped and the
    // brackets are cut off: "hi" becomes ["hi"] and then "hi" again, with its quotes and escapes.
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

template <typename T> QJsonValue orNull(const std::optional<T> &v)
{
    // A default QJsonValue is null, so a field without a value keeps its key in the output.
    return v ? QJsonValue(*v) : QJsonValue();
}

// The fields in their own order (QJsonObject would sort the keys).
QByteArray metadataJson(const Metadata &m)
{
    const std::pair<const char *, QJsonValue> fields[] = {
        {"title", orNull(m.title)},
        {"author", orNull(m.author)},
        {"authorUrl", orNull(m.authorUrl)},
        {"description", orNull(m.description)},
        {"thumbnailUrl", orNull(m.thumbnailUrl)},
        {"aspectRatio", orNull(m.aspectRatio)},
        {"duration", orNull(m.duration)},
        {"publishedAt", m.publishedAt ? QJsonValue(formatDate(*m.publishedAt)) : QJsonValue()},
        {"resolvedUrl",
         m.resolvedUrl ? QJsonValue(m.resolvedUrl->toString(QUrl::FullyEncoded)) : QJsonValue()},
    };
    QByteArray out = "{";
    for (const auto &[key, value] : fields) {
        if (out.size() > 1)
            out += ',';
        out += '"' + QByteArray(key) + "\":" + jsonValue(value);
    }
    return out + '}';
}

// Tells the terminal what the sorter does to one item, as the library reports changes.
class Progress {
public:
    // Keeps a copy of the item, not the pointer, so that update() can compare it with the item
    // after a change. For an unknown id there is no copy and nothing is ever reported.
    Progress(Library &library, QString id, QTextStream &err)
        : _library(library), _id(std::move(id)), _err(err)
    {
        if (const Video *v = _library.byId(_id))
            _last = *v;
    }

    // Runs on every change the library signals, whichever item it concerns. It prints a line for
    // each step it recognises by comparing with the last copy. Several steps can fall into one
    // call, hence separate tests instead of a chain.
    void update()
    {
        const Video *v = _library.byId(_id);
        if (!v || !_last)
            return;
        const Video &was = *_last;
        if (v->metadataState == MetadataState::loading &&
            was.metadataState != MetadataState::loading)
            say(QStringLiteral("fetching metadata for ") + v->url);
        if (v->url != was.url)
            say(QStringLiteral("the short link leads to ") + v->url);
        if (was.metadataState == MetadataState::loading && v->metadataState == MetadataState::ready)
            say(QStringLiteral("metadata: ") + (v->title.isEmpty() ? v->url : v->title));
        if (was.metadataState == MetadataState::loading &&
            v->metadataState == MetadataState::failed)
            say(QStringLiteral("no metadata found"));
        if (v->classifiedAt && !was.classifiedAt)
            say(QStringLiteral("category: ") + v->categoryKey());
        for (const QString &folderId : v->folderIds) {
            if (was.folderIds.contains(folderId))
                continue;
            if (const Folder *f = _library.folder(folderId))
                say(QStringLiteral("collected into the folder ") + f->name);
        }
        // Comes last, because was refers to this copy. Without the update, the next change would
        // report the same steps again.
        _last = *v;
    }

private:
    void say(const QString &line)
    {
        _err << "mivora-cli: " << line << '\n';
        // Flushed at once so that a step shows while the sorter is still working.
        _err.flush();
    }

    Library &_library;
    QString _id;
    QTextStream &_err;
    std::optional<Video> _last;
};

} // namespace

int runClassifyCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    // Batch mode is these two arguments alone. With fewer or more, --batch reaches the loop below
    // and is refused as an unexpected argument.
    if (args.size() == 2 && args[0] == u"--batch") {
        if (args[1] != u"-")
            return usageError(err, classifyUsage, QStringLiteral("--batch reads only from \"-\""));
        return classifyBatch(in, out, err);
    }
    // Optional so that an empty value, which is allowed, differs from one that was left out.
    std::optional<QString> title, author, link, summary;
    QString note;
    QStringList tags;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (i + 1 >= args.size() || !a.startsWith(u"--"))
            return usageError(err, classifyUsage, QStringLiteral("unexpected argument: ") + a);
        // The next argument is the value whatever it looks like: --title --tag makes the title
        // "--tag". A repeated option keeps its last value, except --tag, which collects.
        const QString value = args[++i];
        if (a == u"--title")
            title = value;
        else if (a == u"--author")
            author = value;
        else if (a == u"--link")
            link = value;
        else if (a == u"--summary")
            summary = value;
        else if (a == u"--note")
            note = value;
        else if (a == u"--tag")
            tags.append(value);
        else
            return usageError(err, classifyUsage, QStringLiteral("unexpected argument: ") + a);
    }
    if (!title || !author || !link || !summary) {
        return usageError(err, classifyUsage,
                          QStringLiteral("--title, --author, --link and --summary are required "
                                         "(they may be empty)"));
    }
    out << verdictJson(KeywordClassifier::classify(*author, *link, *summary, *title, note, tags))
        << '\n';
    return 0;
}

int runFetchCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1)
        return usageError(err, fetchUsage, QStringLiteral("fetch needs one link"));
    const auto uri = LinkParser::firstUrl(args.first());
    if (!uri)
        return usageError(err, fetchUsage, QStringLiteral("no link in: ") + args.first());
    useTestServerFromEnvironment();
    QEventLoop loop;
    Metadata result;
    // The callback fills result and ends the loop below. Both are locals captured by reference, so
    // the function has to stay in the loop until the callback has run.
    MetadataService::fetch(*uri, &loop, [&](const Metadata &m) {
        result = m;
        loop.quit();
    });
    loop.exec();
    out << metadataJson(result) << '\n';
    return 0;
}

bool sortNewItem(Library &library, const QString &id, QTextStream &err)
{
    useTestServerFromEnvironment();
    // The desktop program's store; the language was resolved when the command started.
    Prefs prefs(std::make_unique<QSettings>());
    Sorter sorter(library, prefs);
    Progress progress(library, id, err);
    QEventLoop loop;
    // Connected before start(), so that no step is missed. The connections belong to loop, which
    // is declared last and destroyed first, so neither handler can outlive what it refers to.
    QObject::connect(&library, &Library::libraryChanged, &loop, [&progress] { progress.update(); });
    QObject::connect(&sorter, &Sorter::processed, &loop, [&loop, &id](const QString &done) {
        if (done == id)
            loop.quit();
    });
    // The loop runs only if the item is still due after this. For one the sorter is not going to
    // process, no processed signal would come to end it.
    sorter.start();
    // Only this item is waited for; leaving the loop drops the sorter's next step.
    if (sorter.isDue(id))
        loop.exec();
    return library.flush();
}

void useTestServerFromEnvironment()
{
    // An unset variable and an empty one look the same here, and both leave the HTTP client as it
    // is.
    const QString origin = qEnvironmentVariable("MIVORA_CLI_TEST_SERVER");
    if (!origin.isEmpty())
        HttpClient::setTestServer(HttpClient::TestServer{QUrl(origin), 1.0});
}
