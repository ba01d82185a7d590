/*
 * Holds one waiting query: send() overwrites it, and take() empties it before signalling, so
 * listeners find none.
 */
#include "ui/search/search_request.h"

#include <utility>

void SearchRequest::send(const QString &query)
{
    _pending = query;
    Q_EMIT pendingChanged();
}

QString SearchRequest::take()
{
    if (_pending.isEmpty())
        return {};
    const QString query = std::exchange(_pending, QString());
    Q_EMIT pendingChanged();
    return query;
}
