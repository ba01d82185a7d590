#include "services/keyword_classifier.h"

#include "core/fmt.h"
#include "core/link_parser.h"

#include <algorithm>
#include <array>

struct KeywordClassifier::_Term {
    enum class Kind { word, phrase, prefix };
    Kind kind = Kind::prefix;
    QString text;
    // Written with "-", "." or "&" and no space. Words split at those characters, so such
    // a term can never equal or begin a word; it is looked for in the folded text
    // instead, from a word start, and a whole-word term also up to a word end unless it
    // ends in "-" (so "=ии-" finds "ии-агент" but nothing inside "синии-синии").
    bool joined = false;
    int row = 0;

    static _Term parse(QStringView text)
    {
        const QString folded = Fmt::fold(text);
        _Term t;
        if (folded.startsWith(u'=')) {
            t.kind = Kind::word;
            t.text = folded.mid(1);
        } else {
            t.kind = folded.contains(u' ') ? Kind::phrase : Kind::prefix;
            t.text = folded;
        }
        t.joined = t.kind != Kind::phrase &&
                   (t.text.contains(u'-') || t.text.contains(u'.') || t.text.contains(u'&'));
        return t;
    }
};

namespace {

// Per UTF-16 unit below 0x460 (Latin and Cyrillic, nearly every character of the texts
// seen here): its folded form and whether it belongs to words. Tables instead of tests:
// on mixed Russian and English text the tests' branches are mostly mispredicted.
struct Units {
    static constexpr char16_t size = 0x460;
    static constexpr char16_t general = 0xFFFF; // fold with Fmt::fold
    char16_t folded[size];
    bool word[size];
};

const Units &buildUnits()
{
    static const Units table = [] {
        Units t{};
        for (char16_t c = 0; c < Units::size; ++c) {
            t.word[c] = QChar::isLetterOrNumber(c);
            char16_t f = Units::general;
            if (c < 0x80) {
                f = c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
            } else if (c >= 0x400) {
                f = c < 0x410 ? char16_t(c + 0x50) : c < 0x430 ? char16_t(c + 0x20) : c;
                // Fmt::fold's Cyrillic foldings.
                if (f == u'ё')
                    f = u'е';
                else if (f == u'й')
                    f = u'и';
                else if (f == u'ї')
                    f = u'і';
            }
            t.folded[c] = f;
        }
        return t;
    }();
    return table;
}

// Built when the program starts, so that the hot loops below need no first-use check.
const Units &unitTable = buildUnits();

// \p{L} or \p{N}, the characters words are made of.
bool isWordChar(char32_t c)
{
    return c < Units::size ? unitTable.word[c] : QChar::isLetterOrNumber(c);
}

char32_t codePointAt(QStringView s, qsizetype i)
{
    const char16_t high = s[i].unicode();
    if (QChar::isHighSurrogate(high) && i + 1 < s.size() &&
        QChar::isLowSurrogate(s[i + 1].unicode()))
        return QChar::surrogateToUcs4(high, s[i + 1].unicode());
    return high;
}

// Fmt::fold by table for Latin and Cyrillic text; any other character sends the whole text
// down the general path, so the result is always Fmt::fold's.
QString fold(QStringView text)
{
    const Units &u = unitTable;
    QString out(text.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char16_t f = c < Units::size ? u.folded[c] : Units::general;
        if (f == Units::general)
            return Fmt::fold(text);
        d[i] = f;
    }
    return out;
}

// A joined term as the matching expects it: letters and digits, then "-", "." or "&".
bool joinedShape(QStringView term)
{
    qsizetype i = 0;
    while (i < term.size() && isWordChar(term[i].unicode()))
        ++i;
    return i > 0 && i < term.size() && (term[i] == u'-' || term[i] == u'.' || term[i] == u'&');
}

// Which terms hit one text; reused across calls on a thread.
struct Hits {
    std::vector<quint32> stamp;
    quint32 round = 0;
    std::vector<int> list;

    void begin(size_t terms)
    {
        if (stamp.size() != terms)
            stamp.assign(terms, 0);
        if (++round == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            round = 1;
        }
        list.clear();
    }
    void add(int term)
    {
        if (stamp[size_t(term)] != round) {
            stamp[size_t(term)] = round;
            list.push_back(term);
        }
    }
};

// Terms by their UTF-16 units, so that one walk finds every term that starts where it
// starts. Built once, then laid out flat, with the first unit looked up in a dense table.
class Trie {
public:
    struct Node {
        quint32 edges = 0; // first edge in _edges
        quint16 edgeCount = 0;
        quint16 endCount = 0;  // terms that end here
        quint16 wordCount = 0; // terms that end here and need the word to end here too
        quint32 ends = 0;      // first of them in _terms; the word terms follow
    };

    void insert(QStringView text, int term, bool wholeWord)
    {
        int node = 0;
        for (const QChar c : text) {
            auto &next = _build[size_t(node)].next;
            const auto it = std::find_if(next.begin(), next.end(),
                                         [c](const auto &e) { return e.first == c.unicode(); });
            if (it != next.end()) {
                node = it->second;
                continue;
            }
            const int to = int(_build.size());
            next.emplace_back(c.unicode(), to);
            _build.emplace_back();
            node = to;
        }
        (wholeWord ? _build[size_t(node)].words : _build[size_t(node)].ends).push_back(term);
    }

    void freeze()
    {
        _nodes.resize(_build.size());
        for (size_t i = 0; i < _build.size(); ++i) {
            const BuildNode &b = _build[i];
            Node &n = _nodes[i];
            n.edges = quint32(_edges.size());
            n.edgeCount = quint16(b.next.size());
            for (const auto &[unit, to] : b.next)
                _edges.push_back({unit, to});
            n.ends = quint32(_terms.size());
            n.endCount = quint16(b.ends.size());
            n.wordCount = quint16(b.words.size());
            _terms.insert(_terms.end(), b.ends.begin(), b.ends.end());
            _terms.insert(_terms.end(), b.words.begin(), b.words.end());
        }
        const auto &first = _build.front().next;
        if (!first.empty()) {
            _low = first.front().first;
            char16_t high = _low;
            for (const auto &[unit, to] : first) {
                _low = std::min(_low, unit);
                high = std::max(high, unit);
            }
            _root.assign(size_t(high - _low) + 1, -1);
            for (const auto &[unit, to] : first)
                _root[unit - _low] = to;
        }
        _build.clear();
    }

    int child(int node, char16_t c) const
    {
        if (node == 0)
            return c < _low || size_t(c - _low) >= _root.size() ? -1 : _root[c - _low];
        const Node &n = _nodes[size_t(node)];
        for (const Edge *e = &_edges[n.edges], *end = e + n.edgeCount; e != end; ++e) {
            if (e->unit == c)
                return e->to;
        }
        return -1;
    }
    const Node &node(int n) const { return _nodes[size_t(n)]; }
    const int *terms(const Node &n) const { return _terms.data() + n.ends; }

private:
    struct BuildNode {
        std::vector<std::pair<char16_t, int>> next;
        std::vector<int> ends;
        std::vector<int> words;
    };
    struct Edge {
        char16_t unit;
        int to;
    };

    std::vector<BuildNode> _build{1};
    std::vector<Node> _nodes;
    std::vector<Edge> _edges;
    std::vector<int> _terms;
    char16_t _low = 0;
    std::vector<int> _root;
};

} // namespace

struct KeywordClassifier::_Lexicon {
    std::vector<_Term> terms;
    std::vector<ItemCategory> rows;
    // Whole-word and prefix terms, walked along each word.
    Trie words;
    // Joined terms, walked from the start of each word that "-", "." or "&" ends.
    Trie joined;
    // Phrases by their text before the first space, reversed: walked backwards from each
    // space of a text, then the rest of each phrase found is compared from that space.
    // A phrase matches anywhere, even inside a word, so every space is a candidate.
    Trie phraseHeads;
};

const KeywordClassifier::_Lexicon &KeywordClassifier::_lexicon()
{
    static const _Lexicon lexicon = [] {
        _Lexicon l;
        for (const TermRow &row : termTable()) {
            const int r = int(l.rows.size());
            l.rows.push_back(row.category);
            for (const QStringView text : row.terms) {
                _Term t = _Term::parse(text);
                t.row = r;
                const int index = int(l.terms.size());
                const bool word = t.kind == _Term::Kind::word;
                if (t.joined) {
                    Q_ASSERT(joinedShape(t.text));
                    l.joined.insert(t.text, index, word && !t.text.endsWith(u'-'));
                } else if (t.kind == _Term::Kind::phrase) {
                    QString head = t.text.left(t.text.indexOf(u' '));
                    std::reverse(head.begin(), head.end());
                    l.phraseHeads.insert(head, index, false);
                } else {
                    l.words.insert(t.text, index, word);
                }
                l.terms.push_back(std::move(t));
            }
        }
        l.words.freeze();
        l.joined.freeze();
        l.phraseHeads.freeze();
        return l;
    }();
    return lexicon;
}

KeywordVerdict KeywordClassifier::classify(QStringView author, QStringView link,
                                           QStringView summary, QStringView title, QStringView note,
                                           const QStringList &tags)
{
    const _Lexicon &lexicon = _lexicon();
    const QString joinedTags = tags.join(u' ');
    const QString summaryTags = LinkParser::hashtags(summary).join(u' ');
    const std::array<std::pair<QStringView, double>, 6> texts{{
        {title, 2.0},
        {joinedTags, 2.5},
        {summaryTags, 2.0},
        {note, 1.5},
        {summary, 1.0},
        {author, 0.5},
    }};

    constexpr int categories = ItemCategoryCount;
    std::array<double, categories> score{};
    std::array<bool, categories> scored{};
    // Categories in the order they first scored; ties keep this order.
    std::vector<ItemCategory> entered;
    const auto add = [&](ItemCategory c, double points) {
        const auto i = size_t(c);
        if (!scored[i]) {
            scored[i] = true;
            entered.push_back(c);
        }
        score[i] += points;
    };

    // Reused across calls; taken once here, as every use of a thread_local goes through
    // its initialisation check.
    thread_local Hits scratch;
    Hits &hits = scratch;
    for (const auto &[text, weight] : texts) {
        if (text.isEmpty())
            continue;
        const QString folded = fold(text);
        const QStringView f(folded);
        const qsizetype n = f.size();
        hits.begin(lexicon.terms.size());

        // Walks a trie forwards from a position: prefix terms hit wherever they end,
        // whole-word ones only where the word ends too.
        const auto walk = [&](const Trie &trie, qsizetype from) {
            int node = 0;
            for (qsizetype q = from; q < n; ++q) {
                node = trie.child(node, f[q].unicode());
                if (node < 0)
                    return;
                const Trie::Node &here = trie.node(node);
                if (here.endCount + here.wordCount == 0)
                    continue;
                const int *terms = trie.terms(here);
                for (int k = 0; k < here.endCount; ++k)
                    hits.add(terms[k]);
                if (here.wordCount > 0 && (q + 1 == n || !isWordChar(codePointAt(f, q + 1)))) {
                    for (int k = 0; k < here.wordCount; ++k)
                        hits.add(terms[here.endCount + k]);
                }
            }
        };
        // Phrases through the space at position at: their heads end just before it.
        const auto phrasesAt = [&](qsizetype at) {
            int node = 0;
            for (qsizetype q = at - 1; q >= 0; --q) {
                node = lexicon.phraseHeads.child(node, f[q].unicode());
                if (node < 0)
                    return;
                const Trie::Node &here = lexicon.phraseHeads.node(node);
                const int *terms = lexicon.phraseHeads.terms(here);
                for (int k = 0; k < here.endCount; ++k) {
                    const QString &phrase = lexicon.terms[size_t(terms[k])].text;
                    const qsizetype head = at - q;
                    if (f.mid(at).startsWith(QStringView(phrase).mid(head)))
                        hits.add(terms[k]);
                }
            }
        };

        // One pass: each word walks the word trie, each word that "-", "." or "&" ends walks
        // the joined terms, each space looks back for phrase heads.
        qsizetype wordStart = -1;
        for (qsizetype i = 0; i < n;) {
            const char32_t c = codePointAt(f, i);
            if (isWordChar(c)) {
                if (wordStart < 0) {
                    wordStart = i;
                    // The word trie's terms hold only letters and digits: the walk ends
                    // with the word.
                    walk(lexicon.words, i);
                }
            } else {
                if (c == u' ')
                    phrasesAt(i);
                else if (wordStart >= 0 && (c == u'-' || c == u'.' || c == u'&'))
                    walk(lexicon.joined, wordStart);
                wordStart = -1;
            }
            i += c > 0xFFFF ? 2 : 1;
        }

        std::array<int, categories> count{};
        for (const int t : hits.list)
            ++count[size_t(lexicon.terms[size_t(t)].row)];
        for (size_t row = 0; row < lexicon.rows.size(); ++row) {
            if (count[row] > 0)
                add(lexicon.rows[row], weight * std::min(count[row], 3));
        }
    }

    if (isMusicSource(author, link))
        add(ItemCategory::sound, 6.0);

    if (entered.empty())
        return KeywordVerdict::none();
    // The first of the highest scores wins; the runner-up is the best of the rest.
    size_t best = 0;
    for (size_t k = 1; k < entered.size(); ++k) {
        if (score[size_t(entered[k])] > score[size_t(entered[best])])
            best = k;
    }
    const double top = score[size_t(entered[best])];
    if (top < 1.5)
        return KeywordVerdict::none();
    double second = 0;
    for (size_t k = 0; k < entered.size(); ++k) {
        if (k != best)
            second = std::max(second, score[size_t(entered[k])]);
    }
    return {entered[best], std::min(1.0, top / (top + second + 2.0))};
}

bool KeywordClassifier::isMusicSource(QStringView author, QStringView link)
{
    const QString lowerLink = link.toString().toLower();
    for (const QStringView fragment : musicSources()) {
        if (lowerLink.contains(fragment))
            return true;
    }
    const QString a = author.trimmed().toString().toLower();
    return a.endsWith(u" - topic") || a.endsWith(u" \u2013 topic") || a.endsWith(u"vevo");
}
