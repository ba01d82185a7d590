/*
 * Sorts launch arguments into file texts and links, then sends each item out at once or queues it,
 * depending on whether a listener is connected at that moment.
 */
#include "services/incoming_shares.h"

#include "data/file_io.h"

#include <QMetaMethod>

IncomingShares &IncomingShares::instance()
{
    static IncomingShares *shares = new IncomingShares; // lives as long as the process
    return *shares;
}

void IncomingShares::start(const QStringList &args)
{
    for (const QString &arg : args) {
        const QString lower = arg.toLower();
        if (lower.endsWith(QLatin1String(".mivora")) || lower.endsWith(QLatin1String(".json"))) {
            if (std::optional<QString> text = readTextFile(arg))
                deliver({std::move(*text), true});
        } else if (arg.startsWith(QLatin1String("http"))) {
            deliver({arg, false});
        }
    }
}

QList<Incoming> IncomingShares::takePending()
{
    // std::exchange leaves an empty list behind, so a second call returns only what was queued
    // since.
    return std::exchange(_pending, {});
}

void IncomingShares::deliver(Incoming item)
{
    // Checked afresh for each item, and connecting a listener does not replay the queue.
    if (isSignalConnected(QMetaMethod::fromSignal(&IncomingShares::received)))
        Q_EMIT received(item);
    else
        _pending.append(std::move(item));
}
