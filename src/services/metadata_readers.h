#pragma once

#include "services/metadata.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// What the services answer, read into Metadata. Pure functions of the answer, so they are
// tested and fuzzed without a network. A reader throws std::runtime_error when a member it
// needs has the wrong type; the fetch counts that as a failed step.
namespace MetadataReaders {

// The object of a JSON answer. None when the answer is an array or another value; error
// is set when the answer is not valid UTF-8 or not JSON.
std::optional<QJsonObject> jsonObject(const QByteArray &body, QString *error);

// An oEmbed answer (YouTube, Vimeo, TikTok, Reddit).
Metadata oEmbed(const QJsonObject &answer);
Metadata dailymotion(const QJsonObject &answer);
Metadata rutube(const QJsonObject &answer);
// The members of a YouTube watch page's embedded player answer.
Metadata youTubePage(const QString &page);

// A text trimmed; none when it is empty or not text.
std::optional<QString> clean(const QJsonValue &value);
std::optional<QString> clean(const std::optional<QString> &value);

} // namespace MetadataReaders
