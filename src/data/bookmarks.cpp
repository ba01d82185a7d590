#include "data/bookmarks.h"

#include "core/l10n.h"
#include "data/library.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <gumbo.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr QLatin1StringView folderSeparator(" / ");

QString attribute(const GumboNode *node, const char *name)
{
    const GumboAttribute *a = gumbo_get_attribute(&node->v.element.attributes, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

// The text inside a node, white space collapsed. Walked without recursion: the file is
// outside input and its nesting has no bound.
QString textOf(const GumboNode *root)
{
    QString text;
    std::vector<const GumboNode *> stack{root};
    while (!stack.empty()) {
        const GumboNode *n = stack.back();
        stack.pop_back();
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE ||
            n->type == GUMBO_NODE_CDATA) {
            text += QString::fromUtf8(n->v.text.text);
        } else if (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE) {
            const GumboVector &children = n->v.element.children;
            for (unsigned i = children.length; i-- > 0;)
                stack.push_back(static_cast<const GumboNode *>(children.data[i]));
        }
    }
    return text.simplified();
}

// The text directly inside a node, lines kept: a <DD> holds its note as text, and may also
// hold the list of a folder that has a description.
QString ownText(const GumboNode *node)
{
    QString text;
    const GumboVector &children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *c = static_cast<const GumboNode *>(children.data[i]);
        if (c->type == GUMBO_NODE_TEXT || c->type == GUMBO_NODE_WHITESPACE)
            text += QString::fromUtf8(c->v.text.text);
    }
    return text.trimmed();
}

// ADD_DATE is seconds since the epoch; some tools write milliseconds or microseconds.
std::optional<QDateTime> addDate(const QString &value)
{
    bool ok = false;
    double n = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n) || n <= 0)
        return std::nullopt;
    if (n > 1e14)
        n /= 1e6;
    else if (n > 1e11)
        n /= 1e3;
    if (n > 253402300799.0) // after the year 9999
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(n * 1000), Qt::UTC);
}

QStringList tagList(const QString &value)
{
    QStringList tags;
    for (const QString &t : value.split(u',')) {
        const QString tag = t.simplified();
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

// Walks the document in order. A folder is an <H3> whose list is the next <DL>; each <DL>
// that follows a heading opens that folder, and closes it when it ends. This holds however
// the parser nested the unclosed <DT> and <p> tags around them.
class Reader {
public:
    QList<Bookmark> read(const GumboNode *root)
    {
        struct Frame {
            const GumboNode *node;
            unsigned next = 0;
            bool opensFolder = false;
        };
        std::vector<Frame> stack{{root}};
        while (!stack.empty()) {
            Frame &f = stack.back();
            if (f.node->type != GUMBO_NODE_ELEMENT && f.node->type != GUMBO_NODE_TEMPLATE) {
                stack.pop_back();
                continue;
            }
            const GumboVector &children = f.node->v.element.children;
            if (f.next >= children.length) {
                if (f.opensFolder)
                    _path.removeLast();
                stack.pop_back();
                continue;
            }
            const auto *child = static_cast<const GumboNode *>(children.data[f.next++]);
            if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
                continue;
            if (enter(child))
                stack.push_back({child, 0, _opened});
        }
        return std::move(_out);
    }

private:
    // Handles an element; true when its children are to be walked.
    bool enter(const GumboNode *node)
    {
        _opened = false;
        switch (node->v.element.tag) {
        case GUMBO_TAG_H3:
            _heading = textOf(node);
            _last = -1;
            return false;
        case GUMBO_TAG_DL:
            if (_heading) {
                _path.append(*std::exchange(_heading, std::nullopt));
                _opened = true;
            }
            _last = -1;
            return true;
        case GUMBO_TAG_DT:
            // A heading whose list never came was an empty folder.
            _heading.reset();
            _last = -1;
            return true;
        case GUMBO_TAG_A:
            _heading.reset();
            link(node);
            return false;
        case GUMBO_TAG_DD:
            if (_last >= 0 && _out[_last].note.isEmpty())
                _out[_last].note = ownText(node);
            _last = -1;
            return true;
        default:
            return true;
        }
    }

    void link(const GumboNode *node)
    {
        const GumboAttribute *href = gumbo_get_attribute(&node->v.element.attributes, "href");
        if (!href) {
            _last = -1;
            return;
        }
        Bookmark b;
        b.url = QString::fromUtf8(href->value).trimmed();
        b.title = textOf(node);
        QStringList parts;
        for (const QString &p : std::as_const(_path)) {
            if (!p.isEmpty())
                parts.append(p);
        }
        b.folder = parts.join(folderSeparator);
        b.addedAt = addDate(attribute(node, "add_date"));
        b.tags = tagList(attribute(node, "tags"));
        _out.append(std::move(b));
        _last = int(_out.size()) - 1;
    }

    QList<Bookmark> _out;
    QStringList _path;
    std::optional<QString> _heading; // a folder name waiting for its list
    int _last = -1;                  // the link a following <DD> describes
    bool _opened = false;
};

// Browsers nest bookmark folders a few levels deep. The HTML5 parser's work grows with the
// square of the nesting, so a file nested thousands deep would hold the window for minutes:
// such a file is refused before parsing. Counts the elements that stay open until an end
// tag closes them; the ones a browser's file leaves unclosed (DT, DD, P) and empty ones do
// not nest.
constexpr int maxNesting = 1000;

bool nestsTooDeep(QByteArrayView html)
{
    static const QSet<QByteArray> flat = {
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
        "source", "track", "wbr", "p", "dt", "dd", "li", "option", "optgroup", "tr", "td",
        "th", "thead", "tbody", "tfoot", "colgroup", "caption", "rb", "rt", "rp", "!doctype"};
    const auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '!';
    };
    int depth = 0;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (html[i] != '<')
            continue;
        if (html.sliced(i).startsWith("<!--")) {
            const qsizetype end = html.indexOf("-->", i + 4);
            if (end < 0)
                break;
            i = end + 2;
            continue;
        }
        const bool closing = i + 1 < n && html[i + 1] == '/';
        qsizetype j = i + (closing ? 2 : 1);
        const qsizetype start = j;
        while (j < n && isNameChar(html[j]))
            ++j;
        if (j == start)
            continue;
        const QByteArray name = html.sliced(start, j - start).toByteArray().toLower();
        if (flat.contains(name))
            continue;
        if (closing) {
            depth = std::max(0, depth - 1);
        } else if (++depth > maxNesting) {
            return true;
        }
    }
    return false;
}

std::optional<QUrl> webLink(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Folder names split at " / " into a tree, so that nested folders are written nested.
struct FolderNode {
    QString name;
    std::vector<std::unique_ptr<FolderNode>> children;
    QSet<QString> folderIds; // library folders whose full name ends here

    FolderNode *child(const QString &n)
    {
        for (auto &c : children) {
            if (c->name == n)
                return c.get();
        }
        children.push_back(std::make_unique<FolderNode>());
        children.back()->name = n;
        return children.back().get();
    }
};

class Writer {
public:
    explicit Writer(const Library &library) : _library(library) {}

    QByteArray write(const Folder *only)
    {
        _out += QStringLiteral(
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
            "<!-- This is an automatically generated file.\n"
            "     It will be read and overwritten.\n"
            "     DO NOT EDIT! -->\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
            "<TITLE>Bookmarks</TITLE>\n"
            "<H1>Bookmarks</H1>\n"
            "<DL><p>\n");
        FolderNode root;
        for (const auto &f : _library.folders()) {
            if (only && f.get() != only)
                continue;
            FolderNode *node = &root;
            for (const QString &part : f->name.split(folderSeparator)) {
                if (!part.trimmed().isEmpty())
                    node = node->child(part.trimmed());
            }
            if (node != &root)
                node->folderIds.insert(f->id);
        }
        for (const auto &c : root.children)
            writeFolder(*c, 1);
        if (!only) {
            for (const auto &v : _library.videos()) {
                if (!inAnyFolder(*v))
                    writeItem(*v, 1);
            }
        }
        _out += QStringLiteral("</DL><p>\n");
        return _out.toUtf8();
    }

private:
    bool inAnyFolder(const Video &v) const
    {
        for (const QString &id : v.folderIds) {
            if (_library.folder(id))
                return true;
        }
        return false;
    }

    void indent(int depth) { _out += QString(depth * 4, u' '); }

    void writeFolder(const FolderNode &node, int depth)
    {
        indent(depth);
        _out += QStringLiteral("<DT><H3>") + escaped(node.name) + QStringLiteral("</H3>\n");
        indent(depth);
        _out += QStringLiteral("<DL><p>\n");
        for (const auto &c : node.children)
            writeFolder(*c, depth + 1);
        if (!node.folderIds.isEmpty()) {
            for (const auto &v : _library.videos()) {
                for (const QString &id : v->folderIds) {
                    if (node.folderIds.contains(id)) {
                        writeItem(*v, depth + 1);
                        break;
                    }
                }
            }
        }
        indent(depth);
        _out += QStringLiteral("</DL><p>\n");
    }

    void writeItem(const Video &v, int depth)
    {
        const QString title = v.title.simplified();
        indent(depth);
        _out += QStringLiteral("<DT><A HREF=\"") + escaped(v.url) + u'"';
        if (v.createdAt.isValid())
            _out += QStringLiteral(" ADD_DATE=\"%1\"").arg(v.createdAt.toSecsSinceEpoch());
        if (!v.tags.isEmpty())
            _out += QStringLiteral(" TAGS=\"") + escaped(v.tags.join(u',')) + u'"';
        _out += u'>' + escaped(title.isEmpty() ? v.url : title) + QStringLiteral("</A>\n");
        if (!v.note.trimmed().isEmpty()) {
            indent(depth);
            _out += QStringLiteral("<DD>") + escaped(v.note.trimmed()) + u'\n';
        }
    }

    const Library &_library;
    QString _out;
};

} // namespace

bool Bookmarks::isBookmarkFile(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // Markup from its first character: a backup or a message quoting some HTML is not one.
    const QByteArray head =
        text.first(std::min<qsizetype>(text.size(), 4096)).toByteArray().trimmed().toLower();
    if (!head.startsWith('<'))
        return false;
    if (head.contains("<!doctype netscape-bookmark-file-1>"))
        return true;
    // Files written without the doctype still start with the list of links.
    const qsizetype dl = head.indexOf("<dl");
    return dl >= 0 && head.indexOf("<dt", dl) > dl;
}

QList<Bookmark> Bookmarks::parse(QByteArrayView html)
{
    if (html.startsWith("\xEF\xBB\xBF"))
        html = html.sliced(3);
    if (nestsTooDeep(html))
        return {};
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(),
                                                   size_t(html.size()));
    if (!output)
        return {};
    QList<Bookmark> out = Reader().read(output->root);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return out;
}

ImportResult Bookmarks::import(QByteArrayView html, Library &library)
{
    if (nestsTooDeep(html))
        throw BackupException(L10n::tr(QStringLiteral("Это не файл закладок")));
    return import(parse(html), library);
}

ImportResult Bookmarks::import(const QList<Bookmark> &bookmarks, Library &library)
{
    QList<ImportRecord> records;
    records.reserve(bookmarks.size());
    for (const Bookmark &b : bookmarks) {
        ImportRecord rec;
        if (const std::optional<QUrl> link = webLink(b.url))
            rec.link = *link;
        // A link shown by its address has no title of its own.
        if (b.title != b.url)
            rec.title = b.title;
        rec.note = b.note;
        rec.tags = b.tags;
        rec.createdAt = b.addedAt;
        rec.folderName = b.folder;
        records.append(std::move(rec));
    }
    return Backup::importRecords(records, library);
}

QByteArray Bookmarks::write(const Library &library, const Folder *only)
{
    return Writer(library).write(only);
}

QString Bookmarks::fileName(const QDate &today)
{
    QString name = Backup::fileName(today);
    name.chop(5); // ".json"
    return name + QStringLiteral(".html");
}
