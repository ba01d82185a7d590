/*
 * Checks JSON text against the grammar in one pass and collects replacements for the damage that
 * can be mended. mend() first makes the bytes valid UTF-8, then runs a Scanner, whose run() tracks
 * the open brackets and what may come next while string() and scalar() read single tokens. They
 * share the position _at, which moves only forward, and send their changes through replace(). A
 * failure records its byte offset, which mend() turns into a line and a column.
 */
#include "data/json_mend.h"

#include <QString>

#include <simdjson.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One linear pass over the text: checks the grammar, collects the replacements.
class Scanner {
public:
    explicit Scanner(std::string_view in) : _in(in) {}

    // A state machine instead of recursion: stack holds the open brackets, expect what may come
    // next. keyOrClose and valueOrClose apply only right after an opening bracket, so [] and {}
    // pass while a trailing comma, as in [1,], fails at the closing bracket.
    bool run()
    {
        enum class Expect { value, valueOrClose, key, keyOrClose, colon, commaOrClose };
        std::vector<char> stack; // '{' or '['
        Expect expect = Expect::value;
        bool done = false;
        while (true) {
            skipSpace();
            // The end of the text is good only after a complete value, so empty text or an
            // unclosed bracket fails here. After that value only white space may follow.
            if (_at == _in.size())
                return done || fail(_at);
            if (done)
                return fail(_at);
            const char c = _in[_at];
            switch (expect) {
            case Expect::colon:
                if (c != ':')
                    return fail(_at);
                ++_at;
                expect = Expect::value;
                continue;
            case Expect::commaOrClose:
                if (c == ',') {
                    ++_at;
                    expect = stack.back() == '{' ? Expect::key : Expect::value;
                    continue;
                }
                if (c != (stack.back() == '{' ? '}' : ']'))
                    return fail(_at);
                ++_at;
                stack.pop_back();
                if (stack.empty())
                    done = true;
                continue;
            case Expect::key:
            case Expect::keyOrClose:
                if (c == '}' && expect == Expect::keyOrClose) {
                    ++_at;
                    stack.pop_back();
                    done = stack.empty();
                    expect = Expect::commaOrClose;
                    continue;
                }
                // When string() fails it leaves _at on the fault, so the offset points into the
                // key and not at its opening quote.
                if (c != '"' || !string())
                    return fail(_at);
                expect = Expect::colon;
                continue;
            case Expect::value:
            case Expect::valueOrClose:
                break;
            }
            if (c == ']' && expect == Expect::valueOrClose) {
                ++_at;
                stack.pop_back();
                done = stack.empty();
                expect = Expect::commaOrClose;
                continue;
            }
            if (c == '{' || c == '[') {
                // MaxDepth brackets may be open at once; the next opening bracket is the fault.
                if (stack.size() >= JsonMend::MaxDepth)
                    return fail(_at);
                stack.push_back(c);
                ++_at;
                expect = c == '{' ? Expect::keyOrClose : Expect::valueOrClose;
                continue;
            }
            if (!(c == '"' ? string() : scalar()))
                return fail(_at);
            if (stack.empty())
                done = true;
            expect = Expect::commaOrClose;
        }
    }

    // To be called once, after run(): it adds the tail behind the last replacement and moves _out
    // away. Empty when nothing was replaced.
    std::string takeMended()
    {
        if (!_changed)
            return {};
        _out.append(_in.substr(_flushed));
        return std::move(_out);
    }
    std::size_t errorAt() const { return _errorAt; }

private:
    bool fail(std::size_t at)
    {
        _errorAt = std::min(at, _in.size());
        return false;
    }

    void skipSpace()
    {
        while (_at < _in.size() && isSpace(_in[_at]))
            ++_at;
    }

    // Copies the untouched text since the last replacement, then the new text. Calls must come in
    // text order and not overlap, or from - _flushed would wrap. For [NaN,1], replace(1, 4,
    // "null") leaves [null in _out and _flushed at 4, and takeMended() adds ,1].
    void replace(std::size_t from, std::size_t to, std::string_view with)
    {
        _out.append(_in.substr(_flushed, from - _flushed));
        _out.append(with);
        _flushed = to;
        _changed = true;
    }

    // Moves _at only on a match, so one failed try can follow another.
    bool word(std::string_view w)
    {
        if (_in.substr(_at, w.size()) != w)
            return false;
        _at += w.size();
        return true;
    }

    // A \uXXXX escape's value, or -1.
    int escapeAt(std::size_t at) const
    {
        if (at + 6 > _in.size() || _in[at] != '\\' || _in[at + 1] != 'u')
            return -1;
        int v = 0;
        for (std::size_t i = at + 2; i < at + 6; ++i) {
            const int h = hexValue(_in[i]);
            if (h < 0)
                return -1;
            v = v * 16 + h;
        }
        return v;
    }

    // Expects _at on the opening quote and leaves it past the closing one, or on the offending
    // byte or escape when it fails. Bytes of 0x80 and above pass, since mend() has made the text
    // valid UTF-8.
    bool string()
    {
        ++_at; // the opening quote
        while (_at < _in.size()) {
            const unsigned char c = static_cast<unsigned char>(_in[_at]);
            if (c == '"') {
                ++_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\') {
                ++_at;
                continue;
            }
            if (_at + 1 >= _in.size())
                return false;
            const char e = _in[_at + 1];
            if (e != 'u') {
                if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' &&
                    e != 'r' && e != 't')
                    return false;
                _at += 2;
                continue;
            }
            const int v = escapeAt(_at);
            if (v < 0)
                return false;
            if (v >= 0xD800 && v <= 0xDBFF) {
                const int low = escapeAt(_at + 6);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    _at += 12;
                    continue;
                }
            }
            if (v >= 0xD800 && v <= 0xDFFF)
                replace(_at, _at + 6, "\\ufffd");
            _at += 6;
        }
        return false;
    }

    bool scalar()
    {
        const std::size_t start = _at;
        if (word("true") || word("false") || word("null"))
            return true;
        // -Infinity must be tried before the number grammar, which would take the minus sign and
        // then fail.
        if (word("NaN") || word("Infinity") || word("-Infinity")) {
            replace(start, _at, "null");
            return true;
        }
        // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        std::size_t i = _at;
        auto digits = [&] {
            const std::size_t from = i;
            while (i < _in.size() && isDigit(_in[i]))
                ++i;
            return i > from;
        };
        if (i < _in.size() && _in[i] == '-')
            ++i;
        // A leading 0 stands alone: in 012 the number ends after the 0, and run() then fails at
        // the 1.
        if (i < _in.size() && _in[i] == '0')
            ++i;
        else if (!digits())
            return false;
        bool integer = true;
        if (i < _in.size() && _in[i] == '.') {
            ++i;
            integer = false;
            if (!digits())
                return false;
        }
        if (i < _in.size() && (_in[i] == 'e' || _in[i] == 'E')) {
            ++i;
            integer = false;
            if (i < _in.size() && (_in[i] == '+' || _in[i] == '-'))
                ++i;
            if (!digits())
                return false;
        }
        _at = i;
        if (!fits(_in.substr(start, i - start), integer)) {
            // Same length where it can be, so later places stay where they were.
            std::string null = "null";
            null.resize(std::max<std::size_t>(4, i - start), ' ');
            replace(start, i, null);
        }
        return true;
    }

    // Negative integers must fit the signed 64-bit range, others the unsigned one:
    // 18446744073709551615 fits, 18446744073709551616 does not. errno is cleared first because a
    // successful conversion leaves it alone.
    static bool fits(std::string_view number, bool integer)
    {
        const std::string text(number);
        errno = 0;
        char *end = nullptr;
        if (integer) {
            if (text[0] == '-') {
                (void)std::strtoll(text.c_str(), &end, 10);
            } else {
                (void)std::strtoull(text.c_str(), &end, 10);
            }
            // The parser refuses integers beyond 64 bits rather than reading a double.
            return errno != ERANGE;
        }
        // Only overflow counts as not fitting: 1e400 becomes null, while 1e-400 can also set
        // ERANGE but is not infinite, so it stays.
        const double d = std::strtod(text.c_str(), &end);
        return !(errno == ERANGE && std::isinf(d));
    }

    std::string_view _in;
    std::size_t _at = 0;
    std::size_t _errorAt = 0;
    std::string _out;
    std::size_t _flushed = 0;
    bool _changed = false;
};

} // namespace

// substr() stops at the end of the text, so fewer than three bytes do no harm. mend() does not
// call this; in valid text it would report the mark as a fault at offset 0.
std::string_view JsonMend::withoutBom(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

JsonMend::Result JsonMend::mend(std::string_view text)
{
    Result r;
    std::string valid;
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        // valid must outlive the scanner, which only views it. From here on the offset, line and
        // column refer to the replaced text.
        valid = QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString();
        text = valid;
    }
    Scanner scanner(text);
    r.ok = scanner.run();
    // This also runs after a failure, when mended may hold a partly mended text; it counts only
    // when ok is true.
    r.mended = scanner.takeMended();
    // Only the UTF-8 needed mending. Moving valid leaves text without its bytes, but text is read
    // again only when ok is false.
    if (r.ok && r.mended.empty() && !valid.empty())
        r.mended = std::move(valid);
    if (!r.ok) {
        r.errorAt = scanner.errorAt();
        r.line = 1;
        r.column = 1;
        for (std::size_t i = 0; i < r.errorAt; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\n') {
                ++r.line;
                r.column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++r.column;
            }
        }
    }
    return r;
}
