/*
 * Turns typed, pasted or shared text into a link, previews it and saves it to the library with the
 * user's choices. Text from every entry point ends in changed, which sets _current and starts the
 * debounce timer; the timer calls load, and the fetched answer goes through apply into _preview
 * and _record, which the text and picture getters read. Saving needs a link and an attached
 * library, but not a finished preview. Nothing here sets _open back to true after close, so one
 * object serves one showing of the sheet.
 */
#include "ui/sheets/add_sheet_state.h"

#include "core/category.h"
#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/library.h"
#include "data/prefs.h"
#include "services/keyword_classifier.h"
#include "ui/services.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHash>
#include <QQmlEngine>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// ---- Folder chips ----

int AddSheetFolders::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, being a row itself, has no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant AddSheetFolders::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row &row = _rows[size_t(index.row())];
    switch (role) {
    case FolderIdRole:
        return row.folderId;
    case NameRole:
    case Qt::DisplayRole:
        return row.name;
    case SymbolRole:
        return row.symbol;
    case CountRole:
        return row.count;
    case ChosenRole:
        return row.chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> AddSheetFolders::roleNames() const
{
    return {{FolderIdRole, "folderId"},
            {NameRole, "name"},
            {SymbolRole, "symbol"},
            {CountRole, "count"},
            {ChosenRole, "chosen"}};
}

void AddSheetFolders::setRows(std::vector<Row> rows)
{
    // The sizes are compared first because this form of std::equal would read past the end of a
    // shorter _rows. The order matters too: folders a, b becoming b, a is a reset, while a new
    // count for a is not.
    const bool sameFolders =
        rows.size() == _rows.size() &&
        std::equal(rows.begin(), rows.end(), _rows.begin(),
                   [](const Row &a, const Row &b) { return a.folderId == b.folderId; });
    if (!sameFolders) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == _rows[i])
            continue;
        // The row is stored before the signal, since views answer dataChanged by reading data
        // again.
        _rows[i] = std::move(rows[i]);
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at);
    }
}

// ---- The sheet's state ----

namespace {
// None means there is no clipboard object, while an empty text means it holds no text.
// pasteFromClipboard gives a different notice for each.
std::optional<QString> systemClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    return clipboard->text();
}

// The symbol set has no clipboard; its copy glyph stands in for it.
const QString clipboardIcon = QStringLiteral("doc.on.clipboard");

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace

AddSheetState::AddSheetState(QObject *parent)
    : QObject(parent), _fetch(&MetadataService::fetch), _readClipboard(&systemClipboard)
{
    // Each start of a running timer begins the wait anew, so a burst of edits leads to one load.
    // The link is read when the timer fires, not when it was started.
    _debounce.setSingleShot(true);
    connect(&_debounce, &QTimer::timeout, this, [this] {
        if (_current)
            load(*_current);
    });
}

AddSheetState::AddSheetState(Library &library, Prefs *prefs, QObject *parent)
    : AddSheetState(parent)
{
    attach(library, prefs);
}

AddSheetState::~AddSheetState() = default;

void AddSheetState::componentComplete()
{
    // A library given to the constructor is already attached; attaching again would connect its
    // signals twice.
    if (_library)
        return;
    if (Services *services = Services::of(this))
        attach(*services->library(), services->prefs());
    else
        qWarning() << "Mivora: the add sheet has no services";
}

void AddSheetState::attach(Library &library, Prefs *prefs)
{
    // The library is not owned. The QPointer becomes null when the library is destroyed, which is
    // why later uses test it first.
    _library = &library;
    connect(&library, &Library::libraryChanged, this, [this] {
        refreshExisting();
        rebuildFolders();
        // The one chosen folder may have been renamed or deleted.
        if (_chosenFolders.size() == 1)
            Q_EMIT foldersChanged();
    });
    if (prefs) {
        // The keys and ids stay the same, but the getters translate when they are read, so the
        // bindings must be told to read again. refreshRecord announces the preview texts itself.
        connect(prefs, &Prefs::languageChanged, this, [this] {
            refreshRecord();
            Q_EMIT existingChanged();
            Q_EMIT categoryChanged();
            Q_EMIT foldersChanged();
        });
    }
    rebuildFolders();
}

// ---- Texts and link ----

void AddSheetState::setLinkText(const QString &text)
{
    // Stopping at an equal text lets setText and then changed set the same text with a single
    // signal.
    if (text == _linkText)
        return;
    _linkText = text;
    Q_EMIT linkTextChanged();
}

void AddSheetState::setNoteText(const QString &text)
{
    if (text == _noteText)
        return;
    _noteText = text;
    Q_EMIT noteTextChanged();
}

QString AddSheetState::currentLinkText() const
{
    return _current ? _current->toString() : QString();
}

void AddSheetState::open(const QString &text)
{
    // With no starting text the clipboard is tried quietly, so a clipboard without a link brings
    // up no notice.
    if (!text.trimmed().isEmpty())
        setText(text);
    else
        pasteFromClipboard(true);
}

void AddSheetState::setText(const QString &text)
{
    const std::optional<QUrl> url = LinkParser::firstUrl(text);
    const QString field = url ? url->toString() : text.trimmed();
    setLinkText(field);
    if (url) {
        // A shared message often carries a few words of its own around the link.
        static const QRegularExpression anyLink(QStringLiteral("https?://\\S+"));
        // The message "Nice recipe" followed by a link leaves "Nice recipe" as the note. The
        // second removal catches further links and a link that QUrl spells differently from the
        // message. A rest of 399 characters is still taken, one of 400 is not, and a note already
        // present stays.
        QString rest = text;
        rest.remove(field);
        rest.remove(anyLink);
        rest = rest.trimmed();
        // A YouTube share repeats the video's title, which is no note.
        if (!rest.isEmpty() && rest.size() <= maxSharedNote && _noteText.isEmpty() &&
            !rest.contains(u"youtu"))
            setNoteText(rest);
    }
    changed(field, true);
}

void AddSheetState::pasteFromClipboard(bool quiet)
{
    // An empty reader counts as a clipboard that cannot be read.
    const std::optional<QString> text = _readClipboard ? _readClipboard() : std::nullopt;
    if (!text) {
        if (!quiet)
            Q_EMIT noticeRequested(
                L10n::tr(QStringLiteral("Нет доступа к буферу — вставьте ссылку вручную")),
                clipboardIcon);
    } else if (LinkParser::firstUrl(*text)) {
        setText(*text);
    } else if (!quiet) {
        Q_EMIT noticeRequested(L10n::tr(QStringLiteral("В буфере нет ссылки")), clipboardIcon);
    }
    // setText has already updated _current by now, so this asks for the focus only when the sheet
    // still has no link, also after a quiet paste.
    if (!_current && _open)
        Q_EMIT focusLinkRequested();
}

void AddSheetState::changed(const QString &text, bool immediate)
{
    setLinkText(text);
    std::optional<QUrl> url = LinkParser::firstUrl(text);
    // This must be worked out before url is moved into _current. If the link is the same, say
    // after a trailing space, no link signals go out, but the timer below still starts again.
    const bool moved = url != _current;
    _current = std::move(url);
    _debounce.stop();
    // Only losing the link clears the preview. After a switch to another link the old one stays
    // stored but preview() hides it, so going back to the first link shows it again at once.
    if (!_current) {
        _preview.reset();
        _previewUri.clear();
        _suggestedCategory.reset();
        setLoading(false);
    }
    if (moved) {
        Q_EMIT linkChanged();
        // The record is rebuilt before any fetch, so the source and a picture derived from the
        // link can show straight away.
        refreshRecord();
        refreshExisting();
        Q_EMIT categoryChanged();
    }
    // Even an immediate load goes through the timer, with a wait of 0, so it starts from the event
    // loop after this call has returned.
    if (_current && _open)
        _debounce.start(immediate ? 0 : _debounceMs);
}

void AddSheetState::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
    // The placeholder lines depend on it.
    Q_EMIT previewChanged();
}

// ---- Preview ----

void AddSheetState::load(const QUrl &uri)
{
    // If load 1 is still running when load 2 starts, answer 1 finds the generation at 2 and is
    // dropped. It leaves the loading flag alone, because load 2 will clear it.
    const int generation = ++_generation;
    setLoading(true);
    _fetch(uri, this, [this, generation, uri](const Metadata &metadata) {
        // Only the newest load for the link on screen counts.
        if (!_open || generation != _generation)
            return;
        // The link changed but its own load has not started, as during the typing pause. No newer
        // load will clear the flag, so it is cleared here.
        if (_current != uri) {
            setLoading(false);
            return;
        }
        apply(uri, metadata);
    });
}

void AddSheetState::apply(const QUrl &uri, const Metadata &metadata)
{
    const KeywordVerdict verdict = KeywordClassifier::classify(
        metadata.author.value_or(QString()), uri.host() + uri.path(),
        metadata.description.value_or(QString()), metadata.title.value_or(QString()));
    // Both fields must be set before refreshRecord and categoryChanged, as preview() compares
    // _previewUri with the current link.
    _preview = metadata;
    _previewUri = uri;
    if (verdict.confidence > suggestionThreshold)
        _suggestedCategory = ItemCategories::name(verdict.category);
    else
        _suggestedCategory.reset();
    // Set directly because setLoading would emit previewChanged while _record still holds the old
    // texts; refreshRecord emits it once the new record is ready.
    _loading = false;
    Q_EMIT loadingChanged();
    refreshRecord();
    Q_EMIT categoryChanged();
}

const Metadata *AddSheetState::preview() const
{
    // The pointer leads into _preview, so it must not be kept past the next apply or the loss of
    // the link.
    return _preview && _current && _previewUri == *_current ? &*_preview : nullptr;
}

void AddSheetState::refreshRecord()
{
    if (!_current) {
        _record.reset();
        Q_EMIT previewChanged();
        return;
    }
    const Metadata *p = preview();
    std::optional<QString> thumbnail;
    if (p && present(p->thumbnailUrl))
        thumbnail = p->thumbnailUrl;
    else
        thumbnail = LinkParser::youTubeThumbnail(*_current);
    // A record that is never stored needs no id of its own.
    VideoInit init;
    init.id = QString();
    _record = std::make_unique<Video>(_current->toString(QUrl::FullyEncoded), thumbnail, init);
    if (p) {
        _record->title = p->title.value_or(QString());
        _record->author = p->author.value_or(QString());
        _record->summary = p->description.value_or(QString());
        // A missing, zero, negative or non-finite ratio leaves the record's own default in place.
        if (p->aspectRatio && std::isfinite(*p->aspectRatio) && *p->aspectRatio > 0)
            _record->aspectRatio = *p->aspectRatio;
        _record->duration = p->duration;
    }
    Q_EMIT previewChanged();
}

QString AddSheetState::displayTitle() const
{
    return _record ? _record->displayTitle() : QString();
}

QString AddSheetState::authorLine() const
{
    if (!_record)
        return {};
    const QString source = Sources::displayName(_record->source);
    return _record->author.isEmpty() ? source : _record->author + QStringLiteral(" · ") + source;
}

QString AddSheetState::description() const
{
    return _record ? _record->summary.toString() : QString();
}

QString AddSheetState::thumbnailUrl() const
{
    return _record ? _record->thumbnailUrl.value_or(QString()) : QString();
}

QString AddSheetState::sourceName() const
{
    return _record ? Sources::name(_record->source) : QString();
}

QString AddSheetState::sourceIcon() const
{
    // For the source name "youtube" this gives "source.youtube".
    return _record ? QStringLiteral("source.") + sourceName() : QString();
}

double AddSheetState::aspectRatio() const
{
    return clampedAspect(_record ? _record->aspectRatio : maxAspect);
}

double AddSheetState::clampedAspect(double aspectRatio)
{
    // NaN would pass through std::clamp unchanged, and zero would become the tallest shape; both
    // get the widest one instead.
    if (!std::isfinite(aspectRatio) || aspectRatio <= 0)
        return maxAspect;
    return std::clamp(aspectRatio, minAspect, maxAspect);
}

QSizeF AddSheetState::pictureSize(double aspectRatio, double availableWidth)
{
    const double ratio = clampedAspect(aspectRatio);
    // Ratio 0.75 allows a width of at most 210, and so a height of 280. Ratio 16:9 in a column of
    // 320 gives 320 by 180. A negative column width gives an empty box.
    const double width = std::max(0.0, std::min(availableWidth, ratio * maxPictureHeight));
    return {width, width / ratio};
}

// ---- Existing item ----

void AddSheetState::refreshExisting()
{
    // The library's key index answers at once, however large the library.
    const Video *existing = _current && _library ? _library->matching(*_current) : nullptr;
    // Keeping the id instead of the pointer leaves nothing dangling if the item is deleted, and
    // lets the signal go out only when the match really changes.
    const QString id = existing ? existing->id : QString();
    if (id == _existingId)
        return;
    _existingId = id;
    Q_EMIT existingChanged();
}

QString AddSheetState::saveLabel() const
{
    return isDuplicate() ? L10n::tr(QStringLiteral("Уже в Mivora — обновить"))
                         : L10n::tr(QStringLiteral("Сохранить в Mivora"));
}

// ---- Category ----

void AddSheetState::chooseCategory(const QString &key)
{
    // An empty key is stored as no choice, so categoryKey falls back to the suggestion again.
    std::optional<QString> chosen = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
    if (chosen == _chosenCategory)
        return;
    _chosenCategory = std::move(chosen);
    Q_EMIT categoryChanged();
}

QString AddSheetState::suggestedCategory() const
{
    // A suggestion belongs to the preview it came from.
    return _suggestedCategory && hasPreview() ? *_suggestedCategory : QString();
}

QString AddSheetState::categoryKey() const
{
    return _chosenCategory ? *_chosenCategory : suggestedCategory();
}

QString AddSheetState::categoryTitle() const
{
    if (const std::optional<CategoryInfo> info = CategoryInfo::of(categoryKey()))
        return info->title;
    return L10n::tr(QStringLiteral("Mivora решит сам"));
}

QString AddSheetState::categoryIcon() const
{
    if (const std::optional<CategoryInfo> info = CategoryInfo::of(categoryKey()))
        return info->icon;
    return QStringLiteral("sparkles");
}

// ---- Folders, favourite ----

void AddSheetState::rebuildFolders()
{
    std::vector<AddSheetFolders::Row> rows;
    if (_library && !_library->folders().empty()) {
        // One walk over the items counts every folder.
        QHash<QString, int> counts;
        for (const auto &video : _library->videos())
            for (const QString &id : video->folderIds)
                ++counts[id];
        rows.reserve(_library->folders().size());
        // Rows follow the library's folder order, and a folder that no item names gets the count
        // 0.
        for (const auto &folder : _library->folders())
            rows.push_back({folder->id, folder->name, folder->symbol, counts.value(folder->id),
                            _chosenFolders.contains(folder->id)});
    }
    _folders.setRows(std::move(rows));
}

void AddSheetState::toggleFolder(const QString &folderId)
{
    // removeOne returns false when the id was not in the list, which is the case where it has to
    // be added.
    if (!_chosenFolders.removeOne(folderId))
        _chosenFolders.append(folderId);
    rebuildFolders();
    Q_EMIT foldersChanged();
}

void AddSheetState::createFolder(const QString &name)
{
    if (!_open || !_library || name.trimmed().isEmpty())
        return;
    Folder *folder = _library->createFolder(name);
    if (folder)
        toggleFolder(folder->id);
}

QString AddSheetState::folderLine() const
{
    // With no folder or several chosen the line is empty. The name is looked up on each read, so a
    // rename shows after foldersChanged.
    if (_chosenFolders.size() != 1)
        return {};
    const Folder *folder = _library ? _library->folder(_chosenFolders.first()) : nullptr;
    return L10n::trf(QStringLiteral("В папку «{name}»"),
                     {{QStringLiteral("name"), folder ? folder->name : QString()}});
}

void AddSheetState::toggleFavorite()
{
    _favorite = !_favorite;
    Q_EMIT favoriteChanged();
}

// ---- Saving ----

void AddSheetState::copyPreview(Video &item) const
{
    // The caller must have checked that preview() is not null, as save does.
    const Metadata &p = *preview();
    item.title = p.title.value_or(QString());
    item.author = p.author.value_or(QString());
    item.authorUrl = present(p.authorUrl) ? p.authorUrl : std::nullopt;
    item.summary = p.description.value_or(QString());
    // Without a preview picture the item keeps the thumbnail it already has; the title, author and
    // summary are overwritten even when the preview lacks them.
    if (present(p.thumbnailUrl))
        item.thumbnailUrl = p.thumbnailUrl;
    if (p.aspectRatio && std::isfinite(*p.aspectRatio) && *p.aspectRatio > 0)
        item.aspectRatio = *p.aspectRatio;
    item.duration = p.duration;
    item.publishedAt = p.publishedAt;
    // The address, key and source are replaced together, so all three describe the same resolved
    // link.
    if (p.resolvedUrl) {
        const QUrl &resolved = *p.resolvedUrl;
        item.url = resolved.toString(QUrl::FullyEncoded);
        item.canonicalKey = LinkParser::canonicalKey(resolved);
        item.source = Sources::detect(resolved);
    }
    item.metadataState = MetadataState::ready;
    item.fetchAttempts = 1;
}

void AddSheetState::save()
{
    if (!_current || !_library || !_open)
        return;
    Library &library = *_library;
    AddOptions options;
    options.note = _noteText.trimmed();
    options.folderIds = _chosenFolders;
    options.favorite = _favorite;
    // Only the user's own choice is passed on; a suggestion merely shown in the pill is not saved
    // as chosen.
    options.category = _chosenCategory;

    AddResult result;
    {
        // Listeners, the sorter among them, hear of the new item once the preview is in it,
        // so the sorter does not fetch what the sheet already knows.
        Library::Batch batch(library);
        result = library.add(*_current, options);
        if (result.outcome == AddOutcome::added) {
            // A batch keeps the greeting to itself; this one is the user's own item.
            Q_EMIT library.justAdded(result.video->id);
            const Metadata *p = preview();
            // A preview with neither title nor picture is not copied, and the item stays as add
            // made it.
            if (p && (present(p->title) || present(p->thumbnailUrl))) {
                copyPreview(*result.video);
                library.changed(result.video);
            }
        }
    }

    switch (result.outcome) {
    // Nothing is announced and the sheet stays open with its input, so the user can correct the
    // link.
    case AddOutcome::invalid:
        return;
    case AddOutcome::duplicate: {
        Video *item = result.video;
        // Folders are merged, not replaced: an item in A saved with A and B chosen ends up in A
        // and B. The note is filled in only where the item's own is blank.
        for (const QString &id : std::as_const(_chosenFolders))
            if (!item->folderIds.contains(id))
                item->folderIds.append(id);
        if (!options.note.isEmpty() && item->note.trimmed().isEmpty())
            item->note = options.note;
        library.changed(item);
        close();
        Q_EMIT closeRequested();
        Q_EMIT noticeRequested(L10n::tr(QStringLiteral("Уже в Mivora — обновили папки и заметку")),
                               QStringLiteral("checkmark"));
        return;
    }
    case AddOutcome::added:
        // Closing before the signals means that a listener calling save again finds _open false
        // and adds nothing.
        close();
        Q_EMIT closeRequested();
        Q_EMIT noticeRequested(L10n::tr(QStringLiteral("Сохранено в Mivora")),
                               QStringLiteral("checkmark"));
        return;
    }
}

void AddSheetState::close()
{
    // A fetch under way is not cancelled; its answer is dropped by the _open test in load. The
    // timer is stopped so that a waiting load does not start.
    _open = false;
    _debounce.stop();
}
