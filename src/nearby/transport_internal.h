#pragma once

// Shared by the transport's own files only: the server's sessions and small helpers.

#include "nearby/transport.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

struct NearbyTransport::Session {
    QString folder;
    QHash<QString, TransferFile> files;
    qint64 received = 0;
    std::function<void()> cancelled;
    FileCallback file;
    ProgressCallback progress;
};

namespace nearby_detail {

// A JSON string literal for hand-written objects whose key order matters.
inline QByteArray jsonString(const QString &s)
{
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

inline void logLine(const QString &text)
{
    qWarning().noquote() << "Mivora nearby: " + text;
}

inline QString randomHex(int bytes)
{
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(256), 2, 16,
                                        QLatin1Char('0'));
    return out;
}

// The candidates of a free name for a cleaned name, in order; `n` = 1 is the name itself.
QString nameCandidate(const QString &folder, const QString &clean, int n);

} // namespace nearby_detail
