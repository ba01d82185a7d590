#include "data/library.h"

#include "core/fmt.h"
#include "core/link_parser.h"
#include "data/library_file.h"
#include "data/turn_budget.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>

// What a background write needs: copies of the records (cheap, the strings are shared),
// so the interface thread is free as soon as the copy is made.
struct Library::Snapshot {
    std::vector<Folder> folders;
    std::vector<Video> videos;

    bool write(const QString &path, QString *error) const
    {
        std::vector<const Folder *> f;
        f.reserve(folders.size());
        for (const Folder &x : folders)
            f.push_back(&x);
        std::vector<const Video *> v;
        v.reserve(videos.size());
        for (const Video &x : videos)
            v.push_back(&x);
        return LibraryFile::write(path, f, v, error);
    }
};

Library::Library(QString filePath, QObject *parent)
    : QObject(parent), _filePath(std::move(filePath)), _writer(std::make_unique<QThreadPool>())
{
    _writer->setMaxThreadCount(1);
    _saveTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the debounce promises the full delay.
    _saveTimer.setTimerType(Qt::PreciseTimer);
    _saveTimer.setInterval(defaultSaveDelayMs);
    connect(&_saveTimer, &QTimer::timeout, this, &Library::writeInBackground);
}

Library::~Library()
{
    flush();
}

QString Library::defaultFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return dir + QStringLiteral("/mivora-library.json");
}

void Library::revise()
{
    ++_revision;
    ++_itemsRevision;
}

void Library::load()
{
    revise();
    QDir().mkpath(QFileInfo(_filePath).absolutePath());
    if (QFile::exists(_filePath)) {
        LibraryFile::Decoded decoded = LibraryFile::read(_filePath);
        _folders = std::move(decoded.folders);
        _videos = std::move(decoded.videos);
        const QString error = decoded.error;
        _loadError = error;
        if (!error.isEmpty()) {
            // Only a copy that will save needs to keep the unreadable file from being replaced.
            const QString copy = _writable ? LibraryFile::keepUnreadable(_filePath) : QString();
            qWarning().noquote() << QStringLiteral("Mivora: library could not be read: ") + error +
                                        (copy.isEmpty() ? QStringLiteral(" (no copy could be kept)")
                                                        : QStringLiteral(" (the file is kept at ") +
                                                              copy + QLatin1Char(')'));
        }
    }
    forgetKeyIndex();
    sortLoaded();
    // Indexed now, with the load, so that the first duplicate check (a keystroke in the add
    // sheet, the clipboard offer) does not pay for it.
    ensureKeyIndex();
    _loaded = true;
    _reset = true;
    notify();
}

void Library::sortLoaded()
{
    sortVideos();
    std::stable_sort(_folders.begin(), _folders.end(),
                     [](const auto &a, const auto &b) { return a->sortIndex < b->sortIndex; });
}

void Library::sortVideos()
{
    revise();
    // Comparing QDateTimes converts both sides on every comparison; take the instants once.
    std::vector<std::pair<qint64, size_t>> order(_videos.size());
    for (size_t i = 0; i < _videos.size(); ++i)
        order[i] = {_videos[i]->createdAt.toMSecsSinceEpoch(), i};
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<std::unique_ptr<Video>> sorted;
    sorted.reserve(_videos.size());
    for (const auto &[when, i] : order)
        sorted.push_back(std::move(_videos[i]));
    _videos = std::move(sorted);
    // With every key held by one item, no order can change which item a key finds.
    if (_byKeyValid && size_t(_byKey.size()) != _videos.size())
        forgetKeyIndex();
}

void Library::restoreOrder()
{
    if (_batchDepth > 0)
        _batchSort = true;
    else
        sortVideos();
}

Library::Batch::Batch(Library &library) : _library(library)
{
    if (_library._batchDepth++ == 0) {
        _library._batchAppendedFrom = _library._videos.size();
        _library._batchChanged = false;
        _library._batchSort = false;
    }
}

Library::Batch::~Batch()
{
    _library.endBatch();
}

void Library::settleAppended()
{
    // Items added in a batch belong at the front, the last one added first.
    if (_batchDepth > 0 && _batchAppendedFrom < _videos.size()) {
        revise();
        const auto from = _videos.begin() + qsizetype(_batchAppendedFrom);
        std::reverse(from, _videos.end());
        std::rotate(_videos.begin(), from, _videos.end());
    }
    _batchAppendedFrom = _videos.size();
}

void Library::endBatch()
{
    if (_batchDepth > 1) {
        --_batchDepth;
        return;
    }
    settleAppended();
    _batchDepth = 0;
    if (_batchSort) {
        _batchSort = false;
        sortVideos();
    }
    if (_batchChanged) {
        _batchChanged = false;
        notify();
        save();
    }
    // A batch that changed nothing announces nothing, a reset included.
    _reset = false;
}

void Library::ensureKeyIndex() const
{
    if (_byKeyValid)
        return;
    _byKey.clear();
    _byKey.reserve(qsizetype(_videos.size()));
    // Last written wins, so walk from the back of the library's order to its front. During
    // a batch the appended items come first, the last one added at the very front.
    const size_t appended = _batchDepth > 0 ? _batchAppendedFrom : _videos.size();
    for (size_t i = appended; i-- > 0;)
        _byKey.insert(_videos[i]->canonicalKey, _videos[i].get());
    for (size_t i = appended; i < _videos.size(); ++i)
        _byKey.insert(_videos[i]->canonicalKey, _videos[i].get());
    _byKeyValid = true;
}

void Library::forgetKeyIndex() const
{
    _byKeyValid = false;
    _byKey.clear();
}

AddResult Library::add(const QUrl &uri, const AddOptions &options)
{
    if (uri.host().isEmpty())
        return {AddOutcome::invalid, nullptr};
    if (Video *existing = matching(uri))
        return {AddOutcome::duplicate, existing};
    const QUrl normalized = LinkParser::normalize(uri);
    auto video = std::make_unique<Video>(normalized.toString(QUrl::FullyEncoded),
                                         LinkParser::youTubeThumbnail(normalized));
    video->note = options.note;
    video->tags = cleanTags(options.tags);
    video->folderIds = options.folderIds;
    video->isFavorite = options.favorite;
    if (options.category && !options.category->isEmpty()) {
        const QString &key = *options.category;
        if (key.startsWith(CustomCategoryPrefix)) {
            video->customCategory = key.mid(CustomCategoryPrefix.size());
            video->categoryName = ItemCategories::name(ItemCategory::other);
        } else {
            video->categoryName = key;
        }
        video->isCategoryManual = true;
    }
    Video *added = video.get();
    revise();
    if (_batchDepth > 0)
        _videos.push_back(std::move(video)); // moved to the front when the batch ends
    else
        _videos.insert(_videos.begin(), std::move(video));
    if (_byKeyValid) {
        // Normalising can give a key another item already has; then which one comes first
        // is worked out again on the next lookup.
        if (_byKey.contains(added->canonicalKey))
            forgetKeyIndex();
        else
            _byKey.insert(added->canonicalKey, added);
    }
    _inserted.append(added->id);
    if (options.select && _batchDepth == 0)
        Q_EMIT justAdded(added->id);
    changed(added);
    return {AddOutcome::added, added};
}

Video *Library::matching(const QUrl &uri) const
{
    const QString key = LinkParser::canonicalKey(uri);
    ensureKeyIndex();
    Video *found = _byKey.value(key);
    if (found && found->canonicalKey != key) {
        // The key was edited without changed(video); look again from scratch.
        forgetKeyIndex();
        ensureKeyIndex();
        found = _byKey.value(key);
    }
    return found;
}

Video *Library::byId(const QString &id) const
{
    for (const auto &v : _videos) {
        if (v->id == id)
            return v.get();
    }
    return nullptr;
}

QList<Video *> Library::byIds(const QStringList &ids) const
{
    if (ids.isEmpty())
        return {};
    if (ids.size() == 1) {
        Video *v = byId(ids.first());
        return v ? QList<Video *>{v} : QList<Video *>{};
    }
    // One walk of the library, not one per id: a selection can hold every item.
    QHash<QString, Video *> found;
    const QSet<QString> wanted(ids.begin(), ids.end());
    for (const auto &v : _videos) {
        if (wanted.contains(v->id))
            found.insert(v->id, v.get());
    }
    QList<Video *> out;
    out.reserve(found.size());
    for (const QString &id : ids) {
        if (Video *v = found.value(id))
            out.append(v);
    }
    return out;
}

Folder *Library::folder(const QString &id) const
{
    for (const auto &f : _folders) {
        if (f->id == id)
            return f.get();
    }
    return nullptr;
}

Folder *Library::createFolder(const QString &name, const QString &symbol)
{
    _folders.push_back(std::make_unique<Folder>(name.trimmed(), int(_folders.size()), symbol));
    Folder *f = _folders.back().get();
    changedFolders();
    return f;
}

void Library::deleteFolder(Folder *folder)
{
    auto it = std::find_if(_folders.begin(), _folders.end(),
                           [folder](const auto &f) { return f.get() == folder; });
    if (it == _folders.end())
        return;
    const QString id = folder->id;
    _folders.erase(it);
    for (const auto &v : _videos)
        v->folderIds.removeOne(id);
    changed();
}

void Library::toggleFolder(Video *video, Folder *folder)
{
    if (!video->folderIds.removeOne(folder->id))
        video->folderIds.append(folder->id);
    changed(video);
}

QList<Video *> Library::videosIn(const Folder *folder) const
{
    QList<Video *> out;
    for (const auto &v : _videos) {
        if (v->folderIds.contains(folder->id))
            out.append(v.get());
    }
    return out;
}

void Library::setCategory(Video *video, const QString &key)
{
    if (key.startsWith(CustomCategoryPrefix)) {
        video->customCategory = key.mid(CustomCategoryPrefix.size());
        video->categoryName = ItemCategories::name(ItemCategory::other);
    } else {
        video->customCategory.clear();
        video->categoryName = key;
    }
    video->isCategoryManual = true;
    changed(video);
}

std::vector<std::pair<QString, int>> Library::categoryCounts() const
{
    std::vector<std::pair<QString, int>> out;
    QHash<QString, size_t> index;
    for (const auto &v : _videos) {
        const QString key = v->categoryKey();
        if (key.isEmpty())
            continue;
        auto it = index.find(key);
        if (it == index.end()) {
            index.insert(key, out.size());
            out.emplace_back(key, 1);
        } else {
            ++out[*it].second;
        }
    }
    return out;
}

QStringList Library::customCategoryNames() const
{
    QSet<QString> seen;
    QStringList out;
    for (const auto &v : _videos) {
        if (!v->customCategory.isEmpty() && !seen.contains(v->customCategory)) {
            seen.insert(v->customCategory);
            out.append(v->customCategory);
        }
    }
    std::sort(out.begin(), out.end()); // QString's operator< is UTF-16 code-unit order
    return out;
}

void Library::deleteItems(const QSet<QString> &ids)
{
    revise();
    settleAppended();
    for (const auto &v : _videos) {
        if (ids.contains(v->id)) {
            _removed.append(v->id);
            // Kept up to date rather than rebuilt: a rebuild costs the next lookup (a
            // keystroke in the add sheet) tens of milliseconds in a large library.
            if (_byKeyValid && _byKey.value(v->canonicalKey) == v.get())
                _byKey.remove(v->canonicalKey);
        }
    }
    std::erase_if(_videos, [&ids](const auto &v) { return ids.contains(v->id); });
    _batchAppendedFrom = _videos.size();
    // A key that another item shares has lost its entry with the deleted one.
    if (_byKeyValid && size_t(_byKey.size()) != _videos.size())
        forgetKeyIndex();
    if (_batchDepth > 0) {
        _batchChanged = true;
        return;
    }
    notify();
    save();
}

double Library::totalDuration() const
{
    double sum = 0;
    for (const auto &v : _videos)
        sum += v->duration.value_or(0);
    return sum;
}

double Library::totalDuration(const QList<Video *> &items)
{
    double sum = 0;
    for (const Video *v : items)
        sum += v->duration.value_or(0);
    return sum;
}

void Library::applyFolderRules(Video *video) const
{
    applyFolderRules(video, folderRules());
}

Library::FolderRules Library::folderRules() const
{
    FolderRules out;
    out.rules.reserve(_folders.size());
    for (const auto &f : _folders) {
        FolderRules::Rule rule{f->id, f->autoCategories, {}, {}};
        for (const QString &word : f->autoKeywords) {
            const QString trimmed = word.trimmed();
            if (!trimmed.isEmpty())
                rule.words.append(Fmt::fold(trimmed));
        }
        for (const QString &word : std::as_const(rule.words))
            rule.matchers.emplace_back(word, Qt::CaseSensitive);
        out.rules.push_back(std::move(rule));
    }
    return out;
}

QStringList Library::matchingFolders(const FolderRules &rules, const QString &searchText,
                                     const QString &categoryKey, const QString &categoryName,
                                     const QStringList &folderIds)
{
    QStringList out;
    for (const FolderRules::Rule &f : rules.rules) {
        if (folderIds.contains(f.folderId))
            continue;
        const QString custom = categoryKey != categoryName ? categoryKey : QString();
        if (f.matches(categoryName, custom, [&]() -> const QString & { return searchText; }))
            out.append(f.folderId);
    }
    return out;
}

bool Library::applyFolderRules(Video *video, const FolderRules &rules)
{
    bool joined = false;
    const QString custom = video->customCategory.isEmpty()
                               ? QString()
                               : CustomCategoryPrefix.toString() + video->customCategory;
    for (const FolderRules::Rule &f : rules.rules) {
        if (video->folderIds.contains(f.folderId))
            continue;
        // The text is folded only when a rule needs it.
        if (f.matches(video->categoryName, custom,
                      [video]() -> const QString & { return video->searchText(); })) {
            video->folderIds.append(f.folderId);
            joined = true;
        }
    }
    return joined;
}

void Library::joinedFolders(QStringList ids)
{
    if (ids.isEmpty())
        return;
    // Only the saved file changes: the items' own revision stays.
    ++_revision;
    if (_batchDepth == 0 && _joined.isEmpty()) {
        // Heard at once and each item named once: no need to keep them apart from others.
        _joined = std::move(ids);
        notify();
        save();
        return;
    }
    for (QString &id : ids) {
        if (!_joinedSet.contains(id)) {
            _joinedSet.insert(id);
            _joined.append(std::move(id));
        }
    }
    if (_batchDepth > 0) {
        _batchChanged = true;
        return;
    }
    notify();
    save();
}

QStringList Library::cleanTags(const QStringList &tags)
{
    QStringList out;
    QSet<QString> kept; // a list of many tags stays linear
    for (const QString &raw : tags) {
        QString t = raw.trimmed();
        t.remove(QLatin1Char('#'));
        t = t.toLower();
        if (!t.isEmpty() && t.size() <= 40 && !kept.contains(t)) {
            kept.insert(t);
            out.append(t);
        }
    }
    return out;
}

void Library::changed(Video *video)
{
    revise();
    if (video) {
        video->touch();
        // Its key may have been edited (a followed short link).
        if (_byKeyValid && _byKey.value(video->canonicalKey) != video)
            forgetKeyIndex();
        if (!_allUpdated && !_updatedSet.contains(video->id)) {
            _updatedSet.insert(video->id);
            _updated.append(video->id);
        }
    } else {
        _allUpdated = true;
    }
    if (_batchDepth > 0) {
        _batchChanged = true;
        return;
    }
    notify();
    save();
}

void Library::changed(const QList<Video *> &videos)
{
    {
        Batch batch(*this);
        for (Video *v : videos)
            changed(v);
    }
}

void Library::changedFolders()
{
    // The file changes; the items' own revision stays.
    ++_revision;
    if (_batchDepth > 0) {
        _batchChanged = true;
        return;
    }
    notify();
    save();
}

void Library::markReset()
{
    _reset = true;
}

void Library::notify()
{
    const bool reset = _reset;
    const QStringList removed = std::exchange(_removed, {});
    QStringList inserted = std::exchange(_inserted, {});
    QStringList updated = std::exchange(_updated, {});
    QStringList joined = std::exchange(_joined, {});
    const bool all = std::exchange(_allUpdated, false);
    const QSet<QString> updatedSet = std::exchange(_updatedSet, {});
    _joinedSet.clear();
    _reset = false;
    if (reset) {
        Q_EMIT itemsReset();
    } else {
        // An item added and removed before anyone heard of it was never there.
        if (!removed.isEmpty() && !inserted.isEmpty()) {
            const QSet<QString> gone(removed.begin(), removed.end());
            inserted.removeIf([&gone](const QString &id) { return gone.contains(id); });
        }
        if (!removed.isEmpty())
            Q_EMIT itemsRemoved(removed);
        if (!inserted.isEmpty())
            Q_EMIT itemsInserted(inserted);
        if (all) {
            Q_EMIT itemsUpdated({});
        } else {
            const QSet<QString> fresh(inserted.begin(), inserted.end());
            if (!fresh.isEmpty())
                updated.removeIf([&fresh](const QString &id) { return fresh.contains(id); });
            if (!updated.isEmpty())
                Q_EMIT itemsUpdated(updated);
            // Who hears of an item as inserted or updated reads it whole, its folders too.
            if (!joined.isEmpty() && (!fresh.isEmpty() || !updatedSet.isEmpty()))
                joined.removeIf([&](const QString &id) {
                    return fresh.contains(id) || updatedSet.contains(id);
                });
            if (!joined.isEmpty())
                Q_EMIT foldersJoined(joined);
        }
    }
    Q_EMIT libraryChanged();
}

void Library::save()
{
    if (_writable)
        _saveTimer.start();
}

QByteArray Library::encode() const
{
    std::vector<const Folder *> f;
    for (const auto &x : _folders)
        f.push_back(x.get());
    std::vector<const Video *> v;
    for (const auto &x : _videos)
        v.push_back(x.get());
    return LibraryFile::encode(f, v);
}

void Library::writeInBackground()
{
    // One write at a time on the same temporary file: a save that falls due meanwhile
    // runs right after the current one.
    if (_writing) {
        _writeAgain = true;
        return;
    }
    _writing = true;
    _gathering = std::make_shared<Snapshot>();
    _gatheringRevision = _revision;
    _gatheredVideos = 0;
    _gathering->folders.reserve(_folders.size());
    for (const auto &f : _folders)
        _gathering->folders.push_back(*f);
    _gathering->videos.reserve(_videos.size());
    copySlice();
}

void Library::copySlice()
{
    if (!_gathering)
        return; // given up, or written by flush()
    if (_revision != _gatheringRevision) {
        // Changed halfway: what was copied is no longer one moment of the library. The
        // change has scheduled its own save; this one is dropped.
        _gathering.reset();
        _writing = false;
        if (!_saveTimer.isActive())
            save();
        return;
    }
    TurnBudget &budget = TurnBudget::here();
    const QDeadlineTimer deadline = budget.slice(_copySliceMs);
    auto &videos = _gathering->videos;
    while (_gatheredVideos < _videos.size()) {
        videos.push_back(*_videos[_gatheredVideos++]);
        if ((_gatheredVideos & 63) == 0 && _gatheredVideos < _videos.size() &&
            deadline.hasExpired()) {
            budget.later(this, [this] { copySlice(); });
            return;
        }
    }
    std::shared_ptr<Snapshot> snapshot = std::move(_gathering);
    _writer->start([this, snapshot, path = _filePath] {
        QString error;
        const bool ok = snapshot->write(path, &error);
        if (!ok)
            qWarning().noquote() << QStringLiteral("Mivora: library could not be saved: ") + error;
        QMetaObject::invokeMethod(
            this, [this, ok] { writeFinished(ok); }, Qt::QueuedConnection);
    });
}

void Library::writeFinished(bool ok)
{
    if (!_writing)
        return; // already settled by flush()
    _writing = false;
    Q_EMIT saved(ok);
    if (_writeAgain) {
        _writeAgain = false;
        writeInBackground();
    }
}

bool Library::flush()
{
    const bool pending = _saveTimer.isActive() || _writeAgain || _gathering;
    _saveTimer.stop();
    _writeAgain = false;
    _gathering.reset();
    _writer->waitForDone();
    _writing = false;
    if (!pending || !_writable)
        return true;
    QString error;
    std::vector<const Folder *> f;
    for (const auto &x : _folders)
        f.push_back(x.get());
    std::vector<const Video *> v;
    for (const auto &x : _videos)
        v.push_back(x.get());
    if (LibraryFile::write(_filePath, f, v, &error))
        return true;
    qWarning().noquote() << QStringLiteral("Mivora: library could not be saved: ") + error;
    return false;
}
