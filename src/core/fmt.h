/*
 * Declares stateless functions that turn raw values into display text or into a form fit for
 * searching.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Numbers, plural forms, dates, durations, sizes and the search folding, in the
// current interface language.
namespace Fmt {
QString plural(qint64 n, const QString &one, const QString &few, const QString &many);
QString count(qint64 n, const QString &one, const QString &few, const QString &many);
QString items(qint64 n);
QString links(qint64 n);
QString folders(qint64 n);
QString videos(qint64 n);

// `now` is read at the call when left out; pass one value to measure several dates against the
// same instant.
QString relative(const QDateTime &t, const QDateTime &now = QDateTime::currentDateTime());
QString shortDate(const QDateTime &t, const QDateTime &now = QDateTime::currentDateTime());
QString day(const QDateTime &t, const QDateTime &now = QDateTime::currentDateTime());

// None means there is no length worth showing, whereas longDuration always returns text.
std::optional<QString> duration(std::optional<double> seconds);
QString longDuration(double seconds);
QString fileSize(double bytes);

QString fold(QStringView text);
QStringList words(QStringView text);
} // namespace Fmt
