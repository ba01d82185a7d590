// Backup import and local search figures: backups of 10,000 and 100,000 folders, and one
// item with as many tags, which must cost linear time; a 10,000-item backup into an empty library and
// again into the library that already holds it (some records bringing tags or notes); a
// two-word search over 100,000 items with their search texts cached, and the first search
// that has to build them.
#include "synthetic_library.h"

#include "data/backup.h"
#include "data/library.h"
#include "data/search.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A library file of that many items, written once.
QString libraryFile(int items)
{
    static std::map<int, QString> made;
    QString &path = made[items];
    if (path.isEmpty()) {
        path = workDir().filePath(QStringLiteral("library-%1.json").arg(items));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(syntheticLibrary(items));
    }
    return path;
}

std::unique_ptr<Library> load(const QString &path)
{
    auto lib = std::make_unique<Library>(path);
    lib->setWritable(false);
    lib->load();
    return lib;
}

// The library's own backup.
const QByteArray &backupOf(int items)
{
    static std::map<int, QByteArray> made;
    QByteArray &doc = made[items];
    if (doc.isEmpty())
        doc = Backup::exportDocument(*load(libraryFile(items)));
    return doc;
}

// The same items as kept on another device: every tenth carries one more tag, every
// seventh without a note has one there.
const QByteArray &otherDeviceBackupOf(int items)
{
    static std::map<int, QByteArray> made;
    QByteArray &doc = made[items];
    if (doc.isEmpty()) {
        auto lib = load(libraryFile(items));
        for (size_t i = 0; i < lib->videos().size(); ++i) {
            Video &v = *lib->videos()[i];
            if (i % 10 == 0)
                v.tags.append(QStringLiteral("с другого устройства"));
            if (i % 7 == 0 && v.note.trimmed().isEmpty())
                v.note = QStringLiteral("заметка на 1:24");
        }
        doc = Backup::exportDocument(*lib);
    }
    return doc;
}

void ImportIntoEmpty(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &doc = backupOf(items);
    const QString path = workDir().filePath(QStringLiteral("empty.json"));
    ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        auto lib = load(path);
        state.ResumeTiming();
        r = Backup::import(doc, *lib);
        state.PauseTiming();
        lib.reset();
        state.ResumeTiming();
    }
    // The synthetic links repeat now and then (short random ids); those few are skipped.
    if (r.added + r.skipped != items || r.added < items * 99 / 100)
        state.SkipWithError("the items were not added");
    state.counters["added"] = r.added;
}

void ReimportDuplicates(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &doc = otherDeviceBackupOf(items);
    ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        auto lib = load(libraryFile(items));
        state.ResumeTiming();
        r = Backup::import(doc, *lib);
        state.PauseTiming();
        lib.reset();
        state.ResumeTiming();
    }
    if (r.added != 0 || r.skipped != items)
        state.SkipWithError("the items were not all found again");
    state.counters["updated"] = r.updated;
}

Library &searchLibrary()
{
    static std::unique_ptr<Library> lib = load(libraryFile(100'000));
    return *lib;
}

// Two words most items hold; two that fewer hold; a word no item holds, which a plain
// substring scan would have to read every text to its end for.
const char *queries[] = {"монтаж свет", "davinci лучший", "Монтаж ЗЗЗЗ"};

void SearchLocal(benchmark::State &state)
{
    Library &lib = searchLibrary();
    const QString query = QString::fromUtf8(queries[state.range(0)]);
    searchLocal(lib.videos(), query); // search texts cached, index built
    qsizetype found = 0;
    for (auto _ : state) {
        found = searchLocal(lib.videos(), query).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(query.toStdString());
    state.counters["found"] = double(found);
}

// The first search after start-up: every search text is built, then indexed.
void FirstSearch(benchmark::State &state)
{
    Library &lib = searchLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto &v : lib.videos())
            v->touch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(searchLocal(lib.videos(), QStringLiteral("монтаж свет")).size());
    }
}

// A backup of that many folders (every tenth name repeats an earlier one in other letter
// case, so it merges) and one item in all of them.
QByteArray manyFoldersBackup(int folders)
{
    QByteArray doc = R"({"app": "Mivora", "version": 1, "folders": [)";
    QByteArray ids;
    for (int i = 0; i < folders; ++i) {
        const QByteArray name = i % 10 == 9 ? "FOLDER " + QByteArray::number(i - 1)
                                            : "folder " + QByteArray::number(i);
        doc += (i ? "," : "") + QByteArray(R"({"id": "B-)") + QByteArray::number(i) +
               R"(", "name": ")" + name + R"(", "sortIndex": )" + QByteArray::number(i) + "}";
        ids += (i ? ",\"B-" : "\"B-") + QByteArray::number(i) + "\"";
    }
    doc += R"(], "videos": [{"url": "https://example.com/in-all", "folderIDs": [)" + ids + "]}]}";
    return doc;
}

// One item carrying that many distinct tags.
QByteArray manyTagsBackup(int tags)
{
    QByteArray list;
    for (int i = 0; i < tags; ++i)
        list += (i ? ",\"tag" : "\"tag") + QByteArray::number(i) + "\"";
    return R"({"videos": [{"url": "https://example.com/tagged", "tags": [)" + list + "]}]}";
}

void ImportManyFolders(benchmark::State &state)
{
    const int folders = int(state.range(0));
    const QByteArray doc = manyFoldersBackup(folders);
    const QString path = workDir().filePath(QStringLiteral("empty.json"));
    ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        auto lib = load(path);
        state.ResumeTiming();
        r = Backup::import(doc, *lib);
    }
    if (r.added != 1 || r.foldersCreated != folders - folders / 10)
        state.SkipWithError("the folders were not merged as expected");
}

void ImportManyTags(benchmark::State &state)
{
    const int tags = int(state.range(0));
    const QByteArray doc = manyTagsBackup(tags);
    const QString path = workDir().filePath(QStringLiteral("empty.json"));
    for (auto _ : state) {
        state.PauseTiming();
        auto lib = load(path);
        state.ResumeTiming();
        Backup::import(doc, *lib);
        // Again, into the item it made: the merge path cleans both lists together.
        Backup::import(doc, *lib);
        if (lib->count() != 1 || lib->videos()[0]->tags.size() != tags)
            state.SkipWithError("the tags were not kept");
    }
}

} // namespace

BENCHMARK(ImportManyFolders)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(ImportManyTags)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(ImportIntoEmpty)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ReimportDuplicates)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(SearchLocal)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(FirstSearch)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
