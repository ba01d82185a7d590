/*
 * Writes JSON text into a growing byte buffer. Values first run prefix(), which puts the colon or
 * comma that the innermost level calls for, while key() puts the comma between members, so inside
 * an object each value needs a key() before it. _size counts the bytes written; the size of
 * _buffer is the room available. The string writers reserve their worst case at once, fill it
 * through a bare pointer and set _size from that pointer at the end. take() or drain() hands the
 * bytes over.
 */
#include "data/json_writer.h"

#include "data/json_io.h"

#include <QStringEncoder>

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What follows a backslash for the ASCII characters JSON needs escaped; 'u' for \u00XX.
constexpr char escapeOf(unsigned c)
{
    switch (c) {
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    case '"':
        return '"';
    case '\\':
        return '\\';
    default:
        return c < 0x20 ? 'u' : 0;
    }
}

// Filled at compile time; 0 means that the character is written as it is. There are entries for
// ASCII only, so callers test for c < 0x80 before they index it.
struct EscapeTable {
    char at[128];
    constexpr EscapeTable() : at()
    {
        for (unsigned c = 0; c < 128; ++c)
            at[c] = escapeOf(c);
    }
};
constexpr EscapeTable escapes;

inline char *putEscaped(char *o, unsigned char c)
{
    const char e = escapes.at[c];
    *o++ = '\\';
    *o++ = e;
    if (e == 'u') {
        static const char hex[] = "0123456789ABCDEF";
        *o++ = '0';
        *o++ = '0';
        *o++ = hex[c >> 4];
        *o++ = hex[c & 15];
    }
    return o;
}

bool isHigh(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}
bool isLow(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

} // namespace

JsonWriter::JsonWriter(size_t reserveBytes)
{
    _buffer.resize(qsizetype(std::max<size_t>(reserveBytes, 256)));
    _data = _buffer.data();
}

// Returns where to write next, with room for more bytes, but does not advance _size. Growing can
// move the buffer, so a pointer from an earlier call is no longer good. The size at least doubles:
// with 250 bytes written in a buffer of 256, asking for 10 gives 512.
char *JsonWriter::reserve(size_t more)
{
    if (_size + more > size_t(_buffer.size())) {
        // Growth by realloc: a large buffer is remapped rather than copied.
        _buffer.resize(qsizetype(std::max(_size + more, size_t(_buffer.size()) * 2)));
        _data = _buffer.data();
    }
    return _data + _size;
}

void JsonWriter::prefix()
{
    // Outside all brackets a value gets no separator.
    if (_levels.empty())
        return;
    Level &level = _levels.back();
    // A value in an object follows its key; in an array every value after the first
    // follows a comma.
    if (level.object) {
        *reserve(1) = ':';
        ++_size;
    } else if (!std::exchange(level.first, false)) {
        *reserve(1) = ',';
        ++_size;
    }
}

void JsonWriter::open(char c, bool object)
{
    // Must run before the push, since the separator depends on the level the bracket sits in, not
    // on the new one.
    prefix();
    *reserve(1) = c;
    ++_size;
    _levels.push_back({object});
}

void JsonWriter::close(char c)
{
    _levels.pop_back();
    *reserve(1) = c;
    ++_size;
}

// Goes on inside an array without writing its bracket, whatever was open before; first tells
// whether the next value goes without a comma.
void JsonWriter::resumeArray(bool first)
{
    _levels.clear();
    _levels.push_back({false, first});
}

// Adds no separator and escapes nothing, so a caller writing a value runs prefix() first.
void JsonWriter::raw(std::string_view text)
{
    std::memcpy(reserve(text.size()), text.data(), text.size());
    _size += text.size();
}

// Needs an open object. The reserve covers six bytes for each input byte plus the comma and two
// quotes. Bytes of 0x80 and above are copied as they are, so k must be UTF-8.
void JsonWriter::key(std::string_view k)
{
    Level &level = _levels.back();
    char *o = reserve(k.size() * 6 + 3);
    if (!std::exchange(level.first, false))
        *o++ = ',';
    *o++ = '"';
    for (unsigned char c : k) {
        if (c < 0x80 && escapes.at[c])
            o = putEscaped(o, c);
        else
            *o++ = char(c);
    }
    *o++ = '"';
    _size = size_t(o - _data);
}

void JsonWriter::null()
{
    prefix();
    raw("null");
}

void JsonWriter::boolean(bool b)
{
    prefix();
    raw(b ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::number(double d)
{
    // Tested before prefix(), because null() runs it too and the separator would come twice.
    if (!std::isfinite(d))
        return null(); // JSON has no such number
    prefix();
    char *o = reserve(25);
    _size = size_t(rapidjson::internal::dtoa(d, o) - _data);
}

void JsonWriter::integer(qint64 i)
{
    prefix();
    // The longest value, -9223372036854775808, takes 20 characters.
    char *o = reserve(21);
    _size = size_t(rapidjson::internal::i64toa(i, o) - _data);
}

void JsonWriter::string(QStringView s)
{
    prefix();
    // Taken after prefix(), so the slow path can start the string again and keep its comma or
    // colon.
    const size_t start = _size;
    // Each UTF-16 unit becomes at most three bytes, or six as an escape.
    char *o = reserve(size_t(s.size()) * 6 + 2);
    *o++ = '"';
    const char16_t *in = s.utf16();
    const char16_t *const end = in + s.size();
    while (in != end) {
#if defined(__SSE2__)
        // Eight plain ASCII characters at a time (the most common case by far).
        while (end - in >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            // With 0x20 subtracted, the signed range 0 to 0x5F stands for 0x20 to 0x7F. Control
            // characters turn negative, and units from 0x8000 up also land outside the range.
            const __m128i shifted = _mm_sub_epi16(v, _mm_set1_epi16(0x20));
            const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(shifted, _mm_set1_epi16(-1)),
                                                    _mm_cmplt_epi16(shifted, _mm_set1_epi16(0x60)));
            const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')),
                                                 _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
            const __m128i ascii = _mm_andnot_si128(special, printable);
            if (_mm_movemask_epi8(ascii) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(v, v));
                in += 8;
                o += 8;
                continue;
            }
            // Two-byte characters (Cyrillic, most of Latin-1), alone or mixed with plain
            // ASCII: both bytes of every unit are made at once, then laid out without a
            // branch per character. Signed compares leave out 0x8000 and above.
            const __m128i twoByte = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x7F)),
                                                  _mm_cmplt_epi16(v, _mm_set1_epi16(0x800)));
            if (_mm_movemask_epi8(_mm_or_si128(ascii, twoByte)) != 0xFFFF)
                break;
            const int twoMask = _mm_movemask_epi8(twoByte);
            // Two-byte UTF-8 is 110xxxxx 10xxxxxx: U+0416 gives 0x10 | 0xC0 = 0xD0 and 0x16 | 0x80
            // = 0x96.
            const __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xC0));
            const __m128i trail =
                _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
            // Per unit, in memory order: the first byte, then the second (unused for ASCII).
            const __m128i pairs = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(twoByte, lead), _mm_andnot_si128(twoByte, v)),
                _mm_slli_epi16(trail, 8));
            if (twoMask == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(o), pairs);
                o += 16;
            } else {
                alignas(16) unsigned char bytes[16];
                _mm_store_si128(reinterpret_cast<__m128i *>(bytes), pairs);
                // Both bytes are stored each time, but o moves by two only for a two-byte unit, so
                // the next write covers the spare byte of an ASCII one. twoMask holds two bits per
                // unit, hence the shift by 2 * i.
                for (int i = 0; i < 8; ++i) {
                    o[0] = char(bytes[2 * i]);
                    o[1] = char(bytes[2 * i + 1]);
                    o += 1 + ((twoMask >> (2 * i)) & 1);
                }
            }
            in += 8;
        }
        if (in == end)
            break;
#endif
        // Handles one character that stopped the wide loop, or one of the last few; then the wide
        // loop is tried again.
        const char16_t c = *in;
        if (c < 0x80) {
            if (escapes.at[c])
                o = putEscaped(o, (unsigned char)c);
            else
                *o++ = char(c);
            ++in;
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
            ++in;
        } else if (c < 0xD800 || c >= 0xE000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
            ++in;
        } else if (isHigh(c) && end - in >= 2 && isLow(in[1])) {
            // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F
            // 98 80.
            const char32_t u =
                0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(in[1]) - 0xDC00);
            *o++ = char(0xF0 | (u >> 18));
            *o++ = char(0x80 | ((u >> 12) & 0x3F));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
            in += 2;
        } else {
            // A lone surrogate: Qt's encoder decides what stands for it, as it always has.
            _size = start;
            escapedSlow(s);
            return;
        }
    }
    *o++ = '"';
    _size = size_t(o - _data);
}

// For text that is already UTF-8: bytes of 0x80 and above are copied as they are, so the caller
// must pass valid UTF-8.
void JsonWriter::utf8String(std::string_view s)
{
    prefix();
    char *o = reserve(s.size() * 6 + 2);
    *o++ = '"';
    const char *in = s.data();
    const char *const end = in + s.size();
    while (in != end) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while none is a control character, a quote or a backslash.
        while (end - in >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            // The unsigned maximum with 0x1F equals 0x1F only for bytes up to 0x1F; a signed
            // compare would also catch those from 0x80 up.
            const __m128i control =
                _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
            const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
            if (_mm_movemask_epi8(_mm_or_si128(control, special)) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), v);
            in += 16;
            o += 16;
        }
        if (in == end)
            break;
#endif
        const auto c = static_cast<unsigned char>(*in++);
        if (c < 0x80 && escapes.at[c])
            o = putEscaped(o, c);
        else
            *o++ = char(c);
    }
    *o++ = '"';
    _size = size_t(o - _data);
}

// Expects prefix() to have run and _size to be back at the start of the string, so that its output
// replaces what string() had written.
void JsonWriter::escapedSlow(QStringView s)
{
    // Rewrites the whole string (the quote is already written): ASCII first, then the rest
    // through Qt's converter, escaping the ASCII bytes of the result.
    _scratch.resize(size_t(s.size()) * 3);
    // Three bytes per unit are enough: a single unit takes at most three, and a surrogate pair
    // takes four for its two.
    char *begin = _scratch.data();
    char *end = begin;
    const char16_t *in = s.utf16();
    const char16_t *stop = in + s.size();
    while (in != stop && *in < 0x80)
        *end++ = char(*in++);
    if (in != stop) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        end = encoder.appendToBuffer(end, QStringView(in, stop));
    }
    char *o = reserve(size_t(end - begin) * 6 + 2);
    *o++ = '"';
    for (const char *p = begin; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80 && escapes.at[c])
            o = putEscaped(o, c);
        else
            *o++ = char(c);
    }
    *o++ = '"';
    _size = size_t(o - _data);
}

void JsonWriter::strings(const QStringList &list)
{
    startArray();
    for (const QString &s : list)
        string(s);
    endArray();
}

void JsonWriter::date(const QDateTime &t)
{
    string(JsonDates::format(t));
}

// Cuts the buffer to the bytes written, hands it over and starts a small new one, so that _data
// points to usable room for the next call. Open levels are left as they are.
QByteArray JsonWriter::take()
{
    _buffer.resize(qsizetype(_size));
    QByteArray out = std::move(_buffer);
    _buffer = QByteArray();
    _buffer.resize(256);
    _data = _buffer.data();
    _size = 0;
    return out;
}

// The view is good only during the call, since the same buffer is then filled again from the
// start. _size is reset even when out returns false. The levels stay, so commas still come right
// in the next chunk.
bool JsonWriter::drain(const std::function<bool(std::string_view)> &out)
{
    const bool ok = out(view());
    _size = 0;
    return ok;
}
