#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QJsonValue;

// A new random identifier: an upper-case version-4 UUID.
QString newId();

// A stored date: ISO-8601 text (local time when it has no zone) or seconds since the
// epoch. Returns none for anything unusable; throws std::range_error for a number
// beyond the representable range.
std::optional<QDateTime> parseDate(const QString &text);
std::optional<QDateTime> parseDate(double secondsSinceEpoch);

// The stored form of a date-time: UTC, milliseconds, microseconds only when present.
// QDateTime holds milliseconds, so the microsecond digits never appear on write.
QString formatDate(const QDateTime &t);
