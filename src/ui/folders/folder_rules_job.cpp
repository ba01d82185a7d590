#include "ui/folders/folder_rules_job.h"

#include "core/category.h"
#include "data/turn_budget.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

FolderRulesJob *FolderRulesJob::start(Library &library)
{
    return new FolderRulesJob(library);
}

FolderRulesJob::FolderRulesJob(Library &library) : QObject(&library), _library(library)
{
    // The machine is shared with the interface and the renderer: half of it.
    _worker.setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
    // One match per job: its threads end when it is done, not in the job's destructor on
    // the interface thread.
    _worker.setExpiryTimeout(0);
    connect(&library, &Library::itemsRemoved, this, [this](const QStringList &ids) {
        for (const QString &id : ids)
            _removed.insert(id);
        if (!_copying)
            return;
        // The items behind the copy moved forward: without the removed ones, the copy's
        // length is again where it goes on.
        const auto gone = [this](const QString &id) { return _removed.contains(id); };
        size_t kept = 0;
        for (size_t i = 0; i < _items.size(); ++i) {
            if (gone(_items[i].id))
                continue;
            if (kept != i) {
                _items[kept] = std::move(_items[i]);
                _inputs[kept] = std::move(_inputs[i]);
            }
            ++kept;
        }
        _items.resize(kept);
        _inputs.resize(kept);
    });
    // Every item may be gone (an import replaced the library): walk the new one.
    connect(&library, &Library::itemsReset, this, &FolderRulesJob::restart);
    restart();
}

FolderRulesJob::~FolderRulesJob()
{
    _worker.waitForDone();
}

void FolderRulesJob::restart()
{
    ++_generation;
    _items.clear();
    _items.reserve(_library.videos().size());
    _inputs.clear();
    _inputs.reserve(_library.videos().size());
    _joins.clear();
    _joined.clear();
    _next = 0;
    _removed.clear();
    _rules = _library.folderRules();
    _copying = true;
    _titles.clear();
    for (const ItemCategory c : ItemCategories::all())
        _titles.insert(ItemCategories::name(c), ItemCategories::title(c));
    TurnBudget::here().later(this, [this] { copySlice(); });
}

void FolderRulesJob::copySlice()
{
    TurnBudget &budget = TurnBudget::here();
    const QDeadlineTimer deadline = budget.slice(sliceMs);
    const auto &videos = _library.videos();
    while (_items.size() < videos.size()) {
        const Video *v = videos[_items.size()].get();
        _items.push_back({v->id, const_cast<Video *>(v)});
        _inputs.push_back({{v->title, v->author, v->summary, v->note, v->tags, v->aiSummary,
                            v->source, v->url, QString(), v->customCategory},
                           v->categoryName,
                           v->folderIds});
        if ((_items.size() & 63) == 0 && deadline.hasExpired())
            break;
    }
    if (_items.size() < videos.size()) {
        budget.later(this, [this] { copySlice(); });
        return;
    }
    _copying = false;
    match();
}

void FolderRulesJob::match()
{
    // Items that come or go from now on are the library's next change; removals are skipped
    // when the answer is written back. The items are split over the worker's threads; each
    // writes its own part of the answer, and the last one to finish hands it over.
    const auto inputs = std::make_shared<const std::vector<Input>>(std::exchange(_inputs, {}));
    const auto rules = std::make_shared<const Library::FolderRules>(_rules);
    const auto titles = std::make_shared<const QHash<QString, QString>>(_titles);
    const auto answer = std::make_shared<std::vector<QStringList>>(inputs->size());
    const size_t parts = size_t(_worker.maxThreadCount()) * 4;
    const size_t step = std::max<size_t>(1, (inputs->size() + parts - 1) / parts);
    const auto left = std::make_shared<std::atomic<size_t>>((inputs->size() + step - 1) / step);
    if (inputs->empty()) {
        matched(_generation, {});
        return;
    }
    for (size_t from = 0; from < inputs->size(); from += step) {
        const size_t to = std::min(inputs->size(), from + step);
        _worker.start([this, generation = _generation, inputs, rules, titles, answer, left, from,
                       to] {
            for (size_t i = from; i < to; ++i) {
                const Input &in = (*inputs)[i];
                SearchParts parts = in.parts;
                const QString &custom = parts.customCategory;
                // As Video::categoryTitle and Video::categoryKey give them.
                parts.categoryTitle = custom.isEmpty() ? titles->value(in.categoryName) : custom;
                const QString key =
                    custom.isEmpty() ? in.categoryName : CustomCategoryPrefix.toString() + custom;
                (*answer)[i] = Library::matchingFolders(*rules, parts.fold(), key, in.categoryName,
                                                        in.folderIds);
            }
            if (left->fetch_sub(1, std::memory_order_acq_rel) != 1)
                return;
            // The job outlives this task: its destructor waits for it.
            QMetaObject::invokeMethod(
                this, [this, generation, answer] { matched(generation, std::move(*answer)); },
                Qt::QueuedConnection);
        });
    }
}

void FolderRulesJob::matched(quint64 generation, std::vector<QStringList> folders)
{
    if (generation != _generation)
        return;
    _joins = std::move(folders);
    _next = 0;
    applySlice();
}

void FolderRulesJob::applySlice()
{
    // The change is announced on a turn of its own: its listeners have work of their own.
    const bool announce = _next >= _joins.size();
    TurnBudget &budget = TurnBudget::here();
    const QDeadlineTimer deadline = budget.slice(sliceMs);
    // Looked up per slice: a folder deleted meanwhile must not be written into items.
    QSet<QString> folders;
    for (const auto &f : _library.folders())
        folders.insert(f->id);
    const size_t from = _next;
    while (_next < _joins.size()) {
        // Asked before anything may skip an item: otherwise a run of items that join every
        // other one would never reach the question. Every slice takes at least one step.
        if (_next != from && (_next & 63) == 0 && deadline.hasExpired())
            break;
        const size_t i = _next++;
        // What is done with is let go of here, a slice at a time, rather than all at once
        // when the job ends.
        const QStringList join = std::exchange(_joins[i], {});
        QString id = std::exchange(_items[i].id, {});
        if (join.isEmpty() || _removed.contains(id))
            continue;
        Video *v = _items[i].video;
        bool joined = false;
        for (const QString &folder : join) {
            if (folders.contains(folder) && !v->folderIds.contains(folder)) {
                v->folderIds.append(folder);
                joined = true;
            }
        }
        if (joined)
            _joined.append(std::move(id));
    }
    if (!announce) {
        // The announcement goes first in its turn, before other jobs' slices.
        budget.later(
            this, [this] { applySlice(); }, _next >= _joins.size());
        return;
    }
    const int joined = int(_joined.size());
    _library.joinedFolders(std::exchange(_joined, {}));
    Q_EMIT finished(joined);
    deleteLater();
}
