/*
 * Derives the library screen's contents from the library, the preferences, the navigation and a
 * source filter of its own. Change signals from those objects go through schedule to a
 * zero-interval timer, and rebuild then takes the item list again if needed, refreshes the header
 * texts and chips, and emits changed. User actions mostly write to the navigation, the preferences
 * or the library, so their effect comes back by the same path. Menus are built afresh on each
 * request, and their callbacks capture this object, so it has to outlive them.
 */
#include "ui/library/library_screen_state.h"

#include "core/category.h"
#include "core/fmt.h"
#include "core/l10n.h"
#include "data/library.h"
#include "ui/actions/video_actions.h"
#include "ui/drop_action.h"
#include "ui/library/library_sort.h"
#include "ui/ordered_categories.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace {
// QObject's own tr would look in the wrong context.
QString text(const char *key)
{
    // The Russian source text is itself the lookup key, and its literals hold UTF-8 bytes, so a
    // Latin-1 conversion would garble the key.
    return L10n::tr(QString::fromUtf8(key));
}
} // namespace

LibraryScreenState::LibraryScreenState(Library &library, Prefs &prefs, Nav &nav,
                                       VideoActions &actions, QObject *parent)
    : QObject(parent), _library(library), _prefs(prefs), _nav(nav), _actions(actions),
      _items(&library, &nav)
{
    // Bursts of changes (the sorter, a bulk action) are taken once, on the next turn.
    _rebuild.setSingleShot(true);
    _rebuild.setInterval(0);
    connect(&_rebuild, &QTimer::timeout, this, &LibraryScreenState::rebuild);
    connect(&library, &Library::libraryChanged, this, [this] { schedule(true); });
    // The view, the pins and the language change no item: the shown list is taken again only
    // when the order in the filter signature changes.
    connect(&prefs, &Prefs::prefsChanged, this, [this] { schedule(false); });
    connect(&nav, &Nav::navChanged, this, [this] { schedule(false); });
    // Built at once, so the getters have real values before the event loop turns. _shownFilter and
    // _builtRevision are still empty here, which makes this first build take the list and the
    // counts.
    rebuild();
}

void LibraryScreenState::schedule(bool libraryChanged)
{
    // The flag only accumulates: a preference change arriving after a library change in the same
    // burst must not erase it. Only rebuild resets it.
    _libraryDirty = _libraryDirty || libraryChanged;
    _rebuild.start();
}

void LibraryScreenState::flush()
{
    // Without a pending change nothing is rebuilt and changed is not emitted.
    if (_rebuild.isActive()) {
        _rebuild.stop();
        rebuild();
    }
}

LibraryScreenState::View LibraryScreenState::view() const
{
    return _prefs.view() == LibraryView::list ? View::List : View::Grid;
}

bool LibraryScreenState::hasItems() const
{
    // Counts the whole library, so it stays true when the filter matches nothing.
    return _library.count() > 0;
}

QString LibraryScreenState::sourceFilterName() const
{
    return _source ? Sources::name(*_source) : QString();
}

LibraryScreenState::Filter LibraryScreenState::currentFilter() const
{
    // A snapshot compared by value in rebuild. Anything that decides which items are shown or
    // their order belongs in it, or a change to it would leave the old list on screen.
    return {_nav.smart(), _nav.category(), _nav.folderId(), _source, _prefs.sort()};
}

void LibraryScreenState::setSourceFilter(std::optional<Source> source)
{
    if (_source == source)
        return;
    _source = source;
    // Passes false because no item changed; the differing filter alone makes rebuild take the list
    // again.
    schedule(false);
}

void LibraryScreenState::rebuild()
{
    // A direct call also covers whatever was pending, so the timer must not fire a second build
    // for it.
    _rebuild.stop();
    const Filter filter = currentFilter();
    // Read and cleared together, before any work, so that a change reported during the build marks
    // the next one.
    const bool libraryDirty = std::exchange(_libraryDirty, false);
    const quint64 revision = _library.itemsRevision();
    // An empty _builtRevision differs from every number, so the first build counts as a change
    // even at revision 0.
    const bool itemsChanged = _builtRevision != revision;
    _builtRevision = revision;
    // Items joining folders by their rules change nothing here unless a folder filters.
    if (itemsChanged || (libraryDirty && !filter.folderId.isEmpty()) || _shownFilter != filter) {
        // In local time every comparison converts through the time zone database.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<Video *> shown;
        shown.reserve(_library.count());
        for (const auto &v : _library.videos()) {
            // The four conditions add up: an item is shown only if it passes the smart filter and
            // every one of category, folder and source that is set. An empty string or an empty
            // optional means that condition is not set.
            if (!SmartFilters::matches(filter.smart, *v, now))
                continue;
            if (!filter.category.isEmpty() && v->categoryKey() != filter.category)
                continue;
            if (!filter.folderId.isEmpty() && !v->folderIds.contains(filter.folderId))
                continue;
            if (filter.source && v->source != *filter.source)
                continue;
            shown.append(v.get());
        }
        // Must come after filtering in library order, since the newest-first order is simply the
        // order in which the items were collected.
        shown = sortVideos(shown, filter.sort);
        // Another filter or order is a new layout; the same one follows each change.
        if (_shownFilter == filter)
            _items.setItems(shown);
        else
            _items.resetItems(shown);
        // Stored only after the choice above, which needs the filter of the previous list.
        _shownFilter = filter;
    }

    // The order matters: a library still loading may also have a count of 0 and must not be
    // reported as empty, and an empty library must not be reported as a filter without matches.
    if (!_library.loaded())
        _body = Body::Loading;
    else if (_library.count() == 0)
        _body = Body::EmptyLibrary;
    else if (_items.count() == 0)
        _body = Body::NoMatch;
    else
        _body = Body::Items;

    // A folder id that no longer has a folder gives null, and the title falls back to the app's
    // name.
    const Folder *folder = _nav.folderId().isEmpty() ? nullptr : _library.folder(_nav.folderId());
    _title = folder ? folder->name : QStringLiteral("Mivora");

    // Both values depend on the items alone, so they are kept between builds; switching the view
    // or a filter does not compute them again.
    if (itemsChanged) {
        _totalDuration = _library.totalDuration();
        _counts = _library.categoryCounts();
    }
    // Formatted on every build: the language may have changed.
    QString totals = Fmt::items(_library.count());
    // A total below 60 is left out: at 59 the text has the item count alone, at 60 the duration
    // follows it.
    if (_totalDuration >= 60)
        totals += QStringLiteral(" · ") + Fmt::longDuration(_totalDuration);
    _totals = totals;
    rebuildChips(_counts);
    // Emitted on every build, even if the list stayed as it was: the view, the selection title and
    // the source filter are read live by their getters, and this is their only notification.
    Q_EMIT changed();
}

void LibraryScreenState::rebuildChips(const std::vector<std::pair<QString, int>> &counts)
{
    std::vector<CategoryChips::Chip> chips;
    // The source filter is not considered here, so the "all" chip can be active while one is set.
    const bool noFilter = _nav.category().isEmpty() && _nav.folderId().isEmpty();
    chips.push_back({.kind = CategoryChips::Kind::All,
                     .label = text("Все"),
                     .count = _library.count(),
                     .active = noFilter && _nav.smart() == SmartFilter::all});
    QHash<QString, int> countOf;
    for (const auto &[key, n] : counts)
        countOf.insert(key, n);
    for (const QString &key : orderedCategories(counts, _prefs)) {
        const std::optional<CategoryInfo> info = CategoryInfo::of(key);
        // A key without category info has no title or icon to show, so it gets no chip.
        if (!info)
            continue;
        chips.push_back({.kind = CategoryChips::Kind::Category,
                         .key = key,
                         .label = info->title,
                         .icon = info->icon,
                         .count = countOf.value(key),
                         .active = _nav.category() == key});
    }
    chips.push_back({.kind = CategoryChips::Kind::Arrange,
                     .label = text("Порядок категорий"),
                     .icon = QStringLiteral("slider.horizontal.3")});
    _chips.setChips(std::move(chips));
}

void LibraryScreenState::activateChip(int row)
{
    const auto &chips = _chips.chips();
    if (row < 0 || row >= int(chips.size()))
        return;
    // The reference points into the model's vector. It stays valid during the filter calls below
    // because this class answers navChanged by starting the timer, not by replacing the chips at
    // once.
    const CategoryChips::Chip &chip = chips[size_t(row)];
    switch (chip.kind) {
    case CategoryChips::Kind::All:
        _nav.filter(SmartFilter::all);
        break;
    case CategoryChips::Kind::Category:
        // A second tap on the active category clears it and returns to the unfiltered library.
        if (chip.active)
            _nav.filter(SmartFilter::all);
        else
            _nav.filter(chip.key, {}, SmartFilter::all);
        break;
    case CategoryChips::Kind::Arrange:
        Q_EMIT categoryOrderRequested();
        break;
    }
}

void LibraryScreenState::showAll()
{
    // Both calls only schedule, so the two changes end in a single rebuild.
    setSourceFilter(std::nullopt);
    _nav.filter(SmartFilter::all);
}

MenuModel *LibraryScreenState::filterMenu()
{
    // No parent is passed, so the QML engine takes ownership of a menu returned to QML; a C++
    // caller has to delete it. The same goes for the other menus.
    auto *menu = new MenuModel(text("Фильтр"));
    // Walks the enum by number, which relies on its values running without gaps from 0 to recent.
    // A value placed after recent would not appear in the menu.
    for (int i = 0; i <= int(SmartFilter::recent); ++i) {
        const auto f = SmartFilter(i);
        // An entry is ticked only while neither a source nor a category narrows the list, and
        // choosing one drops the source filter too.
        menu->choice(SmartFilters::name(f), SmartFilters::title(f), SmartFilters::icon(f),
                     f == _nav.smart() && !_source && _nav.category().isEmpty(), [this, f] {
                         setSourceFilter(std::nullopt);
                         _nav.filter(f);
                     });
    }
    // Indexed by the numeric value of Source, so each value has to stay below SourceCount.
    bool present[SourceCount] = {};
    int distinct = 0;
    for (const auto &v : _library.videos()) {
        bool &seen = present[int(v->source)];
        if (!seen) {
            seen = true;
            ++distinct;
        }
    }
    // With one source in the library the choice would filter nothing, so the section appears from
    // two on.
    if (distinct > 1) {
        menu->divider();
        for (Source s : Sources::all()) {
            if (!present[int(s)])
                continue;
            // Fixed when the menu is built: choosing the ticked source removes the filter,
            // choosing another replaces it.
            const bool checked = _source == s;
            menu->choice(QStringLiteral("source.") + Sources::name(s), Sources::displayName(s),
                         QStringLiteral("source.") + Sources::name(s), checked, [this, s, checked] {
                             setSourceFilter(checked ? std::nullopt : std::optional<Source>(s));
                         });
        }
    }
    return menu;
}

MenuModel *LibraryScreenState::moreMenu()
{
    auto *menu = new MenuModel(text("Ещё"));
    menu->action(QStringLiteral("select"), text("Выбрать"), QStringLiteral("checkmark.circle"),
                 [this] { _nav.startSelection(); });
    menu->divider();
    const LibraryView view = _prefs.view();
    menu->choice(QStringLiteral("grid"), text("Сетка"), QStringLiteral("square.grid.2x2"),
                 view == LibraryView::grid, [this] { _prefs.setView(LibraryView::grid); });
    menu->choice(QStringLiteral("list"), text("Список"), QStringLiteral("list.bullet"),
                 view == LibraryView::list, [this] { _prefs.setView(LibraryView::list); });
    menu->divider();
    const LibrarySort sort = _prefs.sort();
    const std::pair<LibrarySort, const char *> sorts[] = {
        {LibrarySort::newest, "Сначала новые"},
        {LibrarySort::oldest, "Сначала старые"},
        {LibrarySort::title, "По названию"},
        {LibrarySort::duration, "Сначала длинные"},
    };
    // Indexed by the value of LibrarySort, not by position in the table above, so these ids must
    // follow the enum's own order.
    static const char *const ids[] = {"newest", "oldest", "title", "duration"};
    for (const auto &[value, label] : sorts) {
        const LibrarySort s = value;
        menu->choice(QString::fromLatin1(ids[int(s)]), text(label), {}, sort == s,
                     [this, s] { _prefs.setSort(s); });
    }
    menu->divider();
    menu->action(QStringLiteral("categoryOrder"), text("Порядок категорий"),
                 QStringLiteral("slider.horizontal.3"),
                 [this] { Q_EMIT categoryOrderRequested(); });
    menu->action(QStringLiteral("import"), text("Импорт из файла"),
                 QStringLiteral("square.and.arrow.down"), [this] { Q_EMIT importRequested(); });
    menu->action(QStringLiteral("settings"), text("Настройки"), QStringLiteral("gearshape"),
                 [this] { Q_EMIT settingsRequested(); });
    return menu;
}

MenuModel *LibraryScreenState::chipMenu(const QString &key)
{
    if (!CategoryInfo::of(key))
        return nullptr;
    auto *menu = new MenuModel(CategoryInfo::of(key)->title);
    const QStringList pinned = _prefs.pinnedCategories();
    if (pinned.contains(key)) {
        menu->action(QStringLiteral("unpin"), text("Открепить"), QStringLiteral("pin"),
                     [this, key] {
                         // Read again when the entry is chosen, since the pins may have changed
                         // while the menu was open.
                         QStringList list = _prefs.pinnedCategories();
                         list.removeAll(key);
                         _prefs.setPinnedCategories(list);
                     });
    } else {
        menu->action(QStringLiteral("pin"), text("Закрепить первой"), QStringLiteral("pin.fill"),
                     [this, key] {
                         QStringList list = _prefs.pinnedCategories();
                         // Removing first keeps the key unique if it was pinned in the meantime.
                         // Pinning c with a, b stored gives c, a, b.
                         list.removeAll(key);
                         list.prepend(key);
                         _prefs.setPinnedCategories(list);
                     });
    }
    menu->action(QStringLiteral("hide"), text("Скрыть из ряда"), QStringLiteral("eye.slash"),
                 [this, key] {
                     QStringList hidden = _prefs.hiddenCategories();
                     // Avoids a duplicate entry and a needless write.
                     if (!hidden.contains(key)) {
                         hidden.append(key);
                         _prefs.setHiddenCategories(hidden);
                     }
                 });
    menu->action(QStringLiteral("categoryOrder"), text("Порядок категорий"),
                 QStringLiteral("slider.horizontal.3"),
                 [this] { Q_EMIT categoryOrderRequested(); });
    return menu;
}

QString LibraryScreenState::selectionTitle() const
{
    const int n = _nav.selectedCount();
    return n == 0 ? text("Выберите видео")
                  : L10n::trf(QStringLiteral("Выбрано: {n}"),
                              {{QStringLiteral("n"), QString::number(n)}});
}

bool LibraryScreenState::hasSelection() const
{
    return _nav.selectedCount() > 0;
}

QList<Video *> LibraryScreenState::itemsFor(const QStringList &ids) const
{
    return _library.byIds(ids);
}

QList<Video *> LibraryScreenState::selectedItems() const
{
    return itemsFor(_nav.selected());
}

void LibraryScreenState::toggleAllShown()
{
    // Works on the ids of the current list, so items hidden by the filter are not passed on.
    _nav.toggleAll(_items.ids());
}

MenuModel *LibraryScreenState::selectionMenu()
{
    const QList<Video *> selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    // The callbacks keep ids rather than pointers, because an item may be deleted while the menu
    // is open; itemsFor then skips it. The ids come from found items, so stale ones in the
    // selection are already dropped.
    QStringList ids;
    for (const Video *v : selected)
        ids.append(v->id);
    auto *menu = new MenuModel(text("Действия"));
    menu->action(QStringLiteral("favorite"), text("В избранное"), QStringLiteral("heart"),
                 [this, ids] {
                     const QList<Video *> items = itemsFor(ids);
                     // Sets the flag instead of toggling it, so a mixed selection ends up uniform.
                     // The library is told once for the whole batch, after all items are written.
                     for (Video *v : items)
                         v->isFavorite = true;
                     _library.changed(items);
                 });
    menu->action(QStringLiteral("watched"), text("Просмотрено"), QStringLiteral("eye"),
                 [this, ids] {
                     const QList<Video *> items = itemsFor(ids);
                     for (Video *v : items)
                         v->isWatched = true;
                     _library.changed(items);
                 });
    menu->action(QStringLiteral("folder"), text("В папку…"), QStringLiteral("folder.fill"),
                 [this, ids] { _actions.chooseFolders(ids); });
    menu->action(QStringLiteral("category"), text("Категория…"), QStringLiteral("sparkles"),
                 [this, ids] { _actions.chooseCategory(ids); });
    menu->divider();
    menu->action(QStringLiteral("nearby"), text("Отправить на устройство"),
                 QStringLiteral("antenna.radiowaves.left.and.right"),
                 [this, ids] { _actions.sendToDevice(ids); });
    menu->action(QStringLiteral("sendToMivora"), text("Отправить в Mivora"),
                 QStringLiteral("paperplane"), [this, ids] { _actions.sendToMivora(ids); });
    menu->action(QStringLiteral("copyLinks"), text("Скопировать ссылки"),
                 QStringLiteral("doc.on.doc"), [this, ids] {
                     QStringList urls;
                     for (const Video *v : itemsFor(ids))
                         urls.append(v->url);
                     if (QClipboard *clipboard = QGuiApplication::clipboard())
                         clipboard->setText(urls.join(QLatin1Char('\n')));
                     Q_EMIT noticeRequested(text("Ссылка скопирована"), QStringLiteral("link"));
                 });
    menu->divider();
    menu->action(
        QStringLiteral("delete"), text("Удалить"), QStringLiteral("trash"),
        [this, ids] { _actions.remove(ids); }, true);
    return menu;
}

void LibraryScreenState::importFile(const QUrl &file)
{
    // A URL that is not a local file has no path to extract, so it is passed on whole as text.
    const ImportNotice notice =
        importFiles({file.isLocalFile() ? file.toLocalFile() : file.toString()}, _library);
    Q_EMIT noticeRequested(notice.text, notice.icon);
}

void LibraryScreenState::open(const QString &id, bool wide)
{
    if (_nav.selecting()) {
        _nav.toggle(id);
        return;
    }
    // Ignores an id that is not in the shown list, which also serves as the queue and so has to
    // contain the opened item.
    if (_items.indexOf(id) < 0)
        return;
    _actions.open(id, _items.ids(), wide);
}

QString LibraryScreenState::titleOf(const QString &id) const
{
    const Video *v = _library.byId(id);
    return v ? v->displayTitle() : QString();
}
