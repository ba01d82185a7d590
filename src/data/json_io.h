#pragma once

#include "data/json_writer.h"
#include "data/text_pool.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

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
// A string member's bytes as the document holds them, without a copy.
std::optional<std::string_view> utf8(const simdjson::dom::element *e, std::string_view key);
std::optional<bool> boolean(const simdjson::dom::element *e, std::string_view key);
std::optional<double> number(const simdjson::dom::element *e, std::string_view key);
std::optional<QStringList> strings(const simdjson::dom::element *e, std::string_view key);
std::optional<QDateTime> date(const simdjson::dom::element *e);
// Texts that repeat over many items, kept once in `pool`.
std::optional<QString> string(const simdjson::dom::element *e, std::string_view key,
                              TextPool &pool);
std::optional<QStringList> strings(const simdjson::dom::element *e, std::string_view key,
                                   TextPool &pool);
} // namespace JsonRead

// Fast forms of the stored date text (UTC, milliseconds, "Z"); the slow general path
// is parseDate/formatDate.
namespace JsonDates {
QString format(const QDateTime &t);
std::optional<QDateTime> parse(std::string_view text);
} // namespace JsonDates
