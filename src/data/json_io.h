#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace simdjson::dom {
class element;
class object;
} // namespace simdjson::dom

// A member of a recognised document holds a value of the wrong JSON type.
class JsonTypeError : public std::runtime_error {
public:
    explicit JsonTypeError(const QString &key);
    QString key;
};

// Typed reads of one object member: absent or null gives none; a value of another
// type throws JsonTypeError naming the key.
namespace JsonRead {
std::optional<QString> string(const simdjson::dom::object &o, std::string_view key);
std::optional<bool> boolean(const simdjson::dom::object &o, std::string_view key);
std::optional<double> number(const simdjson::dom::object &o, std::string_view key);
// Arrays keep their string elements and drop the rest.
std::optional<QStringList> strings(const simdjson::dom::object &o, std::string_view key);
// Dates are forgiving: anything unusable gives none.
std::optional<QDateTime> date(const simdjson::dom::object &o, std::string_view key);
QString toQString(std::string_view utf8);

// The same reads on a member already looked up (null pointer: absent). Records read in
// bulk walk their object once instead of searching it for every key.
std::optional<QString> string(const simdjson::dom::element *e, std::string_view key);
std::optional<bool> boolean(const simdjson::dom::element *e, std::string_view key);
std::optional<double> number(const simdjson::dom::element *e, std::string_view key);
std::optional<QStringList> strings(const simdjson::dom::element *e, std::string_view key);
std::optional<QDateTime> date(const simdjson::dom::element *e);
} // namespace JsonRead

// Compact UTF-8 output. Strings are converted into one reused buffer, so writing a large
// library allocates nothing per value.
class JsonWriter {
public:
    // reserve: the expected output size in bytes.
    explicit JsonWriter(size_t reserve = 0) : buffer(nullptr, reserve > 0 ? reserve : 256), w(buffer) {}

    void startObject() { w.StartObject(); }
    void endObject() { w.EndObject(); }
    void startArray() { w.StartArray(); }
    void endArray() { w.EndArray(); }
    void key(std::string_view k) { w.Key(k.data(), rapidjson::SizeType(k.size())); }
    void null() { w.Null(); }
    void string(QStringView s);
    void string(const QString &s) { string(QStringView(s)); }
    void string(const std::optional<QString> &s) { s ? string(*s) : null(); }
    void boolean(bool b) { w.Bool(b); }
    void number(double d) { w.Double(d); }
    void number(const std::optional<double> &d) { d ? number(*d) : null(); }
    void integer(qint64 i) { w.Int64(i); }
    void strings(const QStringList &list);
    void date(const QDateTime &t);
    void date(const std::optional<QDateTime> &t) { t ? date(*t) : null(); }

    QByteArray take() const { return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())); }
    std::string_view view() const { return {buffer.GetString(), buffer.GetSize()}; }

private:
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w;
    std::string scratch;
};

// Fast forms of the stored date text (UTC, milliseconds, "Z"); the slow general path
// is parseDate/formatDate.
namespace JsonDates {
QString format(const QDateTime &t);
std::optional<QDateTime> parse(std::string_view text);
} // namespace JsonDates
