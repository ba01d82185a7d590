/*
 * Presents one library item to the detail page and carries the page's edits back. attach() ties
 * the object to a library, setVideoId() chooses the item, and reload() finds it and emits changed.
 * The getters read through _video and give empty or default values while it is null. Edits change
 * the item in place and then call edited(), which tells the library; its libraryChanged signal
 * leads back to reload(). _video must be dropped when the library removes or resets its items,
 * while _id stays so the item can be found again.
 */
#include "ui/detail/detail_item.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "core/link_parser.h"
#include "core/source.h"
#include "data/library.h"
#include "ui/detail/detail_rules.h"
#include "ui/detail/player_controller.h"
#include "ui/menu_model.h"
#include "ui/nav.h"
#include "ui/search/search_request.h"
#include "ui/services.h"

#include <QHash>
#include <QSet>

namespace {

// The Russian text is itself the lookup key, and is read as UTF-8 because the literals hold
// non-Latin letters.
QString text(const char *key)
{
    return L10n::tr(QString::fromUtf8(key));
}

// Turns timecodes into label and seconds pairs for QML. A negative limit means no limit; a limit
// of 12 keeps the first 12.
QVariantList marks(const QList<Timecode> &codes, qsizetype limit)
{
    QVariantList out;
    for (const Timecode &t : codes) {
        if (limit >= 0 && out.size() >= limit)
            break;
        out.append(QVariantMap{{QStringLiteral("label"), t.label},
                               {QStringLiteral("seconds"), t.seconds}});
    }
    return out;
}

QVariantMap row(const QString &caption, const QString &value, bool link = false)
{
    return {{QStringLiteral("caption"), caption},
            {QStringLiteral("value"), value},
            {QStringLiteral("link"), link}};
}

} // namespace

DetailItem::DetailItem(QObject *parent) : QObject(parent) {}

// Attaches at once, so componentComplete() later finds a library and leaves it in place.
DetailItem::DetailItem(Library &library, Nav *nav, SearchRequest *search, QObject *parent)
    : QObject(parent)
{
    attach(library, nav, search);
}

// An object made without a library looks for the services here. If there are none it stays
// unattached, and its getters keep giving their empty values.
void DetailItem::componentComplete()
{
    if (_library)
        return;
    if (Services *s = Services::of(this))
        attach(*s->library(), s->nav(), s->searchRequest());
}

// Must run once per object, since a second call would connect every signal again; the check in
// componentComplete() sees to that for objects already attached.
void DetailItem::attach(Library &library, Nav *nav, SearchRequest *search)
{
    _library = &library;
    _nav = nav;
    _search = search;
    // Clears the pointer before anything can read a removed item through it.
    connect(&library, &Library::itemsRemoved, this, [this](const QStringList &ids) {
        if (_video && ids.contains(_id))
            _video = nullptr;
    });
    // After a reset the old pointer cannot be relied on, even if an item with the same id comes
    // back; the next reload() looks it up afresh.
    connect(&library, &Library::itemsReset, this, [this] { _video = nullptr; });
    // Every change ends here, so one re-read covers items, folders and resets.
    connect(&library, &Library::libraryChanged, this, &DetailItem::reload);
    reload();
}

void DetailItem::setVideoId(const QString &id)
{
    if (_id == id)
        return;
    _id = id;
    // reload() looks an item up only when the pointer is null, so without this line the page would
    // go on showing the previous item.
    _video = nullptr;
    Q_EMIT videoIdChanged();
    reload();
}

// Finds the item if there is no pointer yet, drops the cached folder list and announces the
// change. An id the library does not know leaves the page empty.
void DetailItem::reload()
{
    if (!_library)
        return;
    if (!_video && !_id.isEmpty())
        _video = _library->byId(_id);
    _folders.reset();
    Q_EMIT changed();
}

// Emits nothing itself: the page refreshes when the library answers with libraryChanged. An edit
// made straight to the item has to end with this call.
void DetailItem::edited()
{
    if (_library && _video)
        _library->changed(_video);
}

// The list is built on first use and kept until reload() clears it, so repeated reads between two
// changes do not count the items again.
QVariantList DetailItem::folders() const
{
    if (!_folders)
        _folders = foldersNow();
    return *_folders;
}

QVariantList DetailItem::foldersNow() const
{
    QVariantList out;
    if (!_library || _library->folders().empty())
        return out;
    // One walk over the items counts every folder at once.
    QHash<QString, int> counts;
    // An item in two folders adds one to each. A folder that holds nothing has no entry here, and
    // counts.value() gives 0 for it below.
    for (const auto &v : _library->videos()) {
        for (const QString &f : v->folderIds)
            ++counts[f];
    }
    for (const auto &f : _library->folders()) {
        out.append(QVariantMap{
            {QStringLiteral("id"), f->id},
            {QStringLiteral("name"), f->name},
            {QStringLiteral("icon"), f->symbol},
            {QStringLiteral("count"), counts.value(f->id)},
            {QStringLiteral("selected"), _video && _video->folderIds.contains(f->id)},
        });
    }
    return out;
}

QString DetailItem::url() const
{
    return _video ? _video->url : QString();
}

QString DetailItem::displayTitle() const
{
    return _video ? _video->displayTitle() : QString();
}

// The author is left out when empty, so the line never starts with a separator: an item without
// one shows only the time and the source name.
QString DetailItem::meta() const
{
    if (!_video)
        return {};
    QStringList parts;
    if (!_video->author.isEmpty())
        parts.append(_video->author);
    parts.append(Fmt::relative(_video->createdAt));
    parts.append(Sources::displayName(_video->source));
    return parts.join(QStringLiteral(" · "));
}

QString DetailItem::aiSummary() const
{
    return _video ? _video->aiSummary : QString();
}

// An item without a category gets the fallback title, whereas no item at all gives an empty
// string.
QString DetailItem::categoryTitle() const
{
    if (!_video)
        return {};
    return _video->categoryTitle().value_or(text("Без категории"));
}

QString DetailItem::categoryIcon() const
{
    return _video ? _video->categoryIcon() : QString();
}

QString DetailItem::category() const
{
    return _video ? _video->categoryKey() : QString();
}

QString DetailItem::source() const
{
    return _video ? Sources::name(_video->source) : QString();
}

QString DetailItem::sourceName() const
{
    return _video ? Sources::displayName(_video->source) : QString();
}

QString DetailItem::sourceIcon() const
{
    return _video ? QStringLiteral("source.") + Sources::name(_video->source) : QString();
}

QString DetailItem::thumbnailUrl() const
{
    return _video ? _video->thumbnailUrl.value_or(QString()) : QString();
}

QString DetailItem::metadataState() const
{
    return _video ? MetadataStates::name(_video->metadataState) : QString();
}

QString DetailItem::durationText() const
{
    return _video ? Fmt::duration(_video->duration).value_or(QString()) : QString();
}

// heroSize() uses this as well, so with no item the picture's box takes the 16:9 shape.
double DetailItem::aspectRatio() const
{
    return _video ? _video->aspectRatio : 16.0 / 9.0;
}

bool DetailItem::isMusic() const
{
    return _video && _video->isMusic();
}

bool DetailItem::isFavorite() const
{
    return _video && _video->isFavorite;
}

bool DetailItem::isWatched() const
{
    return _video && _video->isWatched;
}

bool DetailItem::canPlay() const
{
    return _video && InlinePlayer::canPlay(_video->uri());
}

QString DetailItem::note() const
{
    return _video ? _video->note : QString();
}

// A limit of -1 lists every timecode in the note, unlike summaryMarks(), which stops at 12.
QVariantList DetailItem::noteMarks() const
{
    return _video ? marks(LinkParser::timecodes(_video->note), -1) : QVariantList();
}

QStringList DetailItem::tags() const
{
    return _video ? _video->tags : QStringList();
}

QStringList DetailItem::suggestions() const
{
    return _video ? DetailRules::freshSuggestions(*_video) : QStringList();
}

// longSummary() and summaryMarks() work on this trimmed text too, so outer blanks count towards
// neither.
QString DetailItem::summary() const
{
    return _video ? _video->summary.toString().trimmed() : QString();
}

bool DetailItem::longSummary() const
{
    return DetailRules::isLongDescription(summary());
}

QVariantList DetailItem::summaryMarks() const
{
    return marks(LinkParser::timecodes(summary()), 12);
}

// Rows for the publishing date and the duration appear only when the item has them. The address
// comes last and is the one row marked as a link.
QVariantList DetailItem::info() const
{
    QVariantList rows;
    if (!_video)
        return rows;
    rows.append(row(text("Добавлено"), Fmt::day(_video->createdAt)));
    if (_video->publishedAt)
        rows.append(row(text("Опубликовано"), Fmt::day(*_video->publishedAt)));
    if (_video->duration)
        rows.append(row(text("Длительность"), Fmt::longDuration(*_video->duration)));
    rows.append(row(text("Ссылка"), _video->url, true));
    return rows;
}

QSizeF DetailItem::heroSize(double width, double windowHeight) const
{
    return DetailRules::heroSize(DetailRules::heroBox(aspectRatio(), windowHeight), width);
}

// Translates the rule's answer into this class's own enum. With no item canPlay() is false, and
// the rule decides from that.
DetailItem::PlayStep DetailItem::playStep(bool playing, int at) const
{
    switch (DetailRules::playStep(canPlay(), playing, at)) {
    case DetailRules::PlayStep::External: return External;
    case DetailRules::PlayStep::Seek: return Seek;
    case DetailRules::PlayStep::Start: break;
    }
    return Start;
}

void DetailItem::setNote(const QString &note)
{
    // Writing back the text already stored stops here, so it sends no notice through the library.
    if (!_video || _video->note == note)
        return;
    _video->note = note;
    edited();
}

// Only a tag that was really there makes a change, because removeAll() returns how many it took
// out.
void DetailItem::removeTag(const QString &tag)
{
    if (_video && _video->tags.removeAll(tag) > 0)
        edited();
}

// True means there was an item and the answer held at least one word, not that the list grew:
// cleanTags() has the last say on what is kept.
bool DetailItem::addTags(const QString &answer)
{
    const QStringList words = DetailRules::splitTags(answer);
    if (!_video || words.isEmpty())
        return false;
    _video->tags = Library::cleanTags(_video->tags + words);
    edited();
    return true;
}

// Takes the suggestion as one tag, without splitTags(), which is for typed answers.
void DetailItem::addSuggested(const QString &tag)
{
    if (!_video || tag.isEmpty())
        return;
    _video->tags = Library::cleanTags(_video->tags + QStringList{tag});
    edited();
}

// The library makes this change itself, so edited() is not called. An id without a folder does
// nothing.
void DetailItem::toggleFolder(const QString &folderId)
{
    if (!_video || !_library)
        return;
    if (Folder *f = _library->folder(folderId))
        _library->toggleFolder(_video, f);
}

void DetailItem::createFolder(const QString &name)
{
    if (!_video || !_library || name.trimmed().isEmpty())
        return;
    Video *video = _video; // createFolder notifies, which re-reads this page
    Folder *f = _library->createFolder(name.trimmed());
    // Toggling an item that is already in the folder would take it out, so membership is checked
    // first.
    if (f && !video->folderIds.contains(f->id))
        _library->toggleFolder(video, f);
}

// Has no early exit for an item already watched, because the time of the last opening moves on
// with each play.
void DetailItem::markPlayed()
{
    if (!_video)
        return;
    _video->isWatched = true;
    _video->lastOpenedAt = QDateTime::currentDateTime();
    edited();
}

// The search is sent before the tab is switched. Either helper may be absent, and the signal is
// emitted all the same.
void DetailItem::findTag(const QString &tag)
{
    if (_search)
        _search->send(QStringLiteral("#") + tag);
    if (_nav)
        _nav->go(AppTab::Search);
    Q_EMIT tagSearchStarted();
}

QStringList DetailItem::musicQueue(const QStringList &queue) const
{
    return _library ? musicQueue(*_library, queue, _id) : QStringList();
}

// Keeps the queue's order but drops repeats and whatever is not music. If b is not music, the
// queue a, b, a, c becomes a, c; for an item d known to the library but not in the queue, the
// result is d, a, c.
QStringList DetailItem::musicQueue(const Library &library, const QStringList &queue,
                                   const QString &id)
{
    QStringList out;
    QSet<QString> seen;
    bool hasItself = false;
    for (const Video *v : library.byIds(queue)) {
        if (!v->isMusic() || seen.contains(v->id))
            continue;
        seen.insert(v->id);
        out.append(v->id);
        hasItself = hasItself || v->id == id;
    }
    // The screen starts on this item, so it must be in what it plays.
    if (!hasItself && library.byId(id))
        out.prepend(id);
    return out;
}

// Builds a menu with the actions for one tag, or gives null when there is no item. The actions
// hold a guarded pointer that turns null with the page, so choosing one after the page is gone
// does nothing.
MenuModel *DetailItem::tagMenu(const QString &tag)
{
    if (!_video)
        return nullptr;
    // The menu may outlive the page.
    const QPointer<DetailItem> self(this);
    auto *m = new MenuModel(QStringLiteral("#") + tag);
    m->action(QStringLiteral("find"), text("Найти по тегу"), QStringLiteral("magnifyingglass"),
              [self, tag] {
                  if (self)
                      self->findTag(tag);
              });
    m->action(
        QStringLiteral("remove"), text("Удалить тег"), QStringLiteral("trash"),
        [self, tag] {
            if (self)
                self->removeTag(tag);
        },
        true);
    return m;
}
