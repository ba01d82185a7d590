#include "ui/cards/pop_tracker.h"

#include "data/library.h"

PopTracker::PopTracker(Library &library, Clock clock, QObject *parent)
    : QObject(parent), _library(library), _clock(std::move(clock))
{
    connect(&library, &Library::justAdded, this, [this](const QString &id) { _justAdded = id; });
    // Items that come back with an import or a reload are not new to the user.
    connect(&library, &Library::itemsReset, this, [this] { _justAdded.clear(); });
}

bool PopTracker::claim(const QString &id)
{
    if (id.isEmpty() || id != _justAdded || _popped.contains(id))
        return false;
    const Video *video = _library.byId(id);
    if (!video || !video->createdAt.isValid())
        return false;
    // Whole seconds, as a person counts them.
    const qint64 seconds = video->createdAt.msecsTo(_clock()) / 1000;
    if (seconds >= freshSeconds)
        return false;
    _popped.insert(id);
    return true;
}
