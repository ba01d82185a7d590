#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Compact UTF-8 JSON output, written straight from UTF-16 into one growing buffer. Its
// bytes are those of rapidjson's default writer (same escapes, same numbers), except that a
// number that is not finite is written as null so the document stays valid.
class JsonWriter {
public:
    // reserve: the expected output size in bytes.
    explicit JsonWriter(size_t reserve = 0);

    void startObject() { open('{', true); }
    void endObject() { close('}'); }
    void startArray() { open('[', false); }
    void endArray() { close(']'); }
    // Goes on as if inside an array already open, holding values unless `first`, with
    // nothing written yet: pieces of one array can be written apart and joined in order.
    void resumeArray(bool first);
    void key(std::string_view k);
    void null();
    void string(QStringView s);
    void string(const QString &s) { string(QStringView(s)); }
    void string(const std::optional<QString> &s) { s ? string(*s) : null(); }
    // Text already in UTF-8 (valid); the same bytes as string() of its UTF-16.
    void utf8String(std::string_view s);
    void utf8String(const QByteArray &s)
    {
        utf8String(std::string_view(s.constData(), size_t(s.size())));
    }
    void boolean(bool b);
    void number(double d);
    void number(const std::optional<double> &d) { d ? number(*d) : null(); }
    void integer(qint64 i);
    void strings(const QStringList &list);
    void date(const QDateTime &t);
    void date(const std::optional<QDateTime> &t) { t ? date(*t) : null(); }

    // The text written so far (since the last drain).
    std::string_view view() const { return {_data, _size}; }
    size_t size() const { return _size; }
    QByteArray take();

    // Hands the text written so far to `out` and starts again with an empty buffer, so a
    // large document can be written out in pieces. False when `out` fails.
    bool drain(const std::function<bool(std::string_view)> &out);

private:
    char *reserve(size_t more);
    void prefix();
    void open(char c, bool object);
    void close(char c);
    void raw(std::string_view text);
    void escapedSlow(QStringView s);

    QByteArray _buffer; // its bytes up to _size are the output
    char *_data = nullptr;
    size_t _size = 0;
    struct Level {
        bool object;
        bool first = true;
    };
    std::vector<Level> _levels;
    std::string _scratch;
};
