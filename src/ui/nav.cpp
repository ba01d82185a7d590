/*
 * Holds the navigation state and changes it through small methods that set their fields first and
 * emit navChanged last, so that a listener reads a complete new state. The SmartFilters functions
 * translate a quick filter to and from its name, give its title and symbol, and test an item
 * against it. The selection is kept twice, as a list for order and a set for quick lookup, and
 * both must change together.
 */
#include "ui/nav.h"

#include "core/l10n.h"
#include "data/video.h"

#include <QDebug>
#include <QMetaEnum>

#include <algorithm>
#include <array>

namespace {
// Indexed by the enum's value, so the order must match SmartFilter and a new filter needs a name
// at the same place.
constexpr std::array<QStringView, 4> smartNames = {u"all", u"favorites", u"unwatched", u"recent"};
constexpr qint64 dayMs = 24 * 60 * 60 * 1000;
} // namespace

QString SmartFilters::name(SmartFilter f)
{
    return smartNames[size_t(f)].toString();
}

// The comparison is exact, including case. Unknown names give nullopt and leave the fallback to
// the caller.
std::optional<SmartFilter> SmartFilters::fromName(QStringView name)
{
    for (size_t i = 0; i < smartNames.size(); ++i)
        if (smartNames[i] == name)
            return SmartFilter(i);
    return std::nullopt;
}

QString SmartFilters::title(SmartFilter f)
{
    switch (f) {
    case SmartFilter::all:
        return L10n::tr(QStringLiteral("Все"));
    case SmartFilter::favorites:
        return L10n::tr(QStringLiteral("Избранное"));
    case SmartFilter::unwatched:
        return L10n::tr(QStringLiteral("Не просмотрено"));
    case SmartFilter::recent:
        return L10n::tr(QStringLiteral("Недавние"));
    }
    return {};
}

QString SmartFilters::icon(SmartFilter f)
{
    switch (f) {
    case SmartFilter::all:
        return QStringLiteral("square.stack");
    case SmartFilter::favorites:
        return QStringLiteral("heart");
    case SmartFilter::unwatched:
        return QStringLiteral("eye.slash");
    case SmartFilter::recent:
        return QStringLiteral("clock");
    }
    return {};
}

// The age test counts whole days: 6 days and 23 hours divides to 6 and is recent, while exactly 7
// days is not.
bool SmartFilters::matches(SmartFilter f, const Video &video, const QDateTime &now)
{
    switch (f) {
    case SmartFilter::all:
        return true;
    case SmartFilter::favorites:
        return video.isFavorite;
    case SmartFilter::unwatched:
        return !video.isWatched;
    case SmartFilter::recent:
        // Integer division truncates towards zero, so an item from the future is recent.
        return video.createdAt.msecsTo(now) / dayMs < 7;
    }
    return false;
}

void Nav::go(AppTab tab)
{
    // QML can pass any number as the enum. One without a key is logged and leaves the tab as it
    // was, without a signal.
    if (!QMetaEnum::fromType<AppTab>().valueToKey(int(tab))) {
        qWarning().noquote() << "Mivora: unknown tab" << int(tab);
        return;
    }
    _tab = tab;
    Q_EMIT navChanged();
}

// Only the library tab reacts to a repeated tap: filter() without arguments clears category,
// folder and smart filter.
void Nav::pressTab(AppTab tab)
{
    if (_tab == AppTab::Library && tab == AppTab::Library)
        filter();
    else
        go(tab);
}

void Nav::filter(const QString &category, const QString &folderId, const QString &smart)
{
    filter(category, folderId, SmartFilters::fromName(smart).value_or(SmartFilter::all));
}

// The other filter overloads end here. All three parts are replaced together, so choosing a
// folder, for example, drops an earlier category unless it is passed again.
void Nav::filter(const QString &category, const QString &folderId, SmartFilter smart)
{
    _smart = smart;
    _category = category;
    _folderId = folderId;
    _tab = AppTab::Library;
    Q_EMIT navChanged();
}

void Nav::openPane(const QString &videoId, const QStringList &queue)
{
    _pane = videoId;
    _queue = queue;
    Q_EMIT navChanged();
}

// Clears only the open item; the queue stays until the next openPane.
void Nav::closePane()
{
    _pane.clear();
    Q_EMIT navChanged();
}

// Keeps ids that are already selected. An empty id just turns the mode on.
void Nav::startSelection(const QString &videoId)
{
    _selecting = true;
    if (!videoId.isEmpty())
        select(videoId);
    Q_EMIT navChanged();
}

void Nav::endSelection()
{
    _selecting = false;
    _selected.clear();
    _selectedSet.clear();
    Q_EMIT navChanged();
}

void Nav::toggle(const QString &id)
{
    // remove() reports whether the id was in the set, so one call both tests and deselects; the
    // list has to follow.
    if (_selectedSet.remove(id))
        _selected.removeOne(id);
    else
        select(id);
    Q_EMIT navChanged();
}

void Nav::toggleAll(const QStringList &ids)
{
    // An empty list also counts as fully selected, since all_of is true for it, and so empties the
    // selection.
    const bool all = std::all_of(ids.begin(), ids.end(),
                                 [this](const QString &id) { return _selectedSet.contains(id); });
    if (all) {
        _selected.clear();
        _selectedSet.clear();
    } else {
        for (const QString &id : ids)
            select(id);
    }
    Q_EMIT navChanged();
}

// Ignores an id that is already selected, which keeps the list free of duplicates. It emits
// nothing, so that a caller adding many ids can signal once at the end.
void Nav::select(const QString &id)
{
    if (!_selectedSet.contains(id)) {
        _selectedSet.insert(id);
        _selected.append(id);
    }
}
