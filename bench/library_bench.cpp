// Library store figures: load (read, decode, sort), encode, full save, category counts,
// folder rules, how long a save holds the interface thread, and how well descriptions
// compress in memory.
#include "app/memory_tuning.h"
#include "realistic_descriptions.h"
#include "synthetic_library.h"

#include "data/library.h"
#include "data/library_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include <time.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
};

// One file per size, made once.
Fixture &fixture(int items)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto &f = made[items];
    if (!f) {
        f = std::make_unique<Fixture>();
        f->path = f->dir.filePath(QStringLiteral("mivora-library.json"));
        const QByteArray text = syntheticLibrary(items);
        QFile out(f->path);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        f->bytes = text.size();
    }
    return *f;
}

std::unique_ptr<Library> loaded(int items)
{
    auto lib = std::make_unique<Library>(fixture(items).path);
    lib->setWritable(false);
    lib->load();
    return lib;
}

void Load(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        Library lib(f.path);
        lib.setWritable(false);
        lib.load();
        benchmark::DoNotOptimize(lib.count());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void Encode(benchmark::State &state)
{
    auto lib = loaded(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(lib->encode());
    state.SetBytesProcessed(state.iterations() * fixture(int(state.range(0))).bytes);
}

void FullSave(benchmark::State &state)
{
    auto lib = loaded(int(state.range(0)));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.json"));
    for (auto _ : state) {
        QString error;
        if (!LibraryFile::writeAtomically(target, lib->encode(), &error))
            state.SkipWithError("write failed");
    }
}

// The part of a save that runs on the interface thread: copying the records, a slice per
// turn of the event loop. The figure is the longest single turn; on a busy machine its wall
// time includes waiting for a core, so the longest turn in this thread's CPU time is
// reported too (longest_turn_cpu_ms).
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void SaveStall(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    QTemporaryDir dir;
    QFile::copy(f.path, dir.filePath(QStringLiteral("lib.json")));
    Library lib(dir.filePath(QStringLiteral("lib.json")));
    lib.load();
    bool done = false;
    QObject::connect(&lib, &Library::saved, [&done] { done = true; });
    qint64 longestCpu = 0;
    for (auto _ : state) {
        done = false;
        QElapsedTimer t;
        t.start();
        qint64 cpu = threadCpuNs();
        lib.writeInBackground();
        qint64 longest = t.nsecsElapsed();
        longestCpu = std::max(longestCpu, threadCpuNs() - cpu);
        while (!done) {
            QThread::usleep(200); // the writer thread works meanwhile; waiting is not a stall
            t.restart();
            cpu = threadCpuNs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, t.nsecsElapsed());
            longestCpu = std::max(longestCpu, threadCpuNs() - cpu);
        }
        state.SetIterationTime(double(longest) / 1e9);
    }
    state.counters["longest_turn_cpu_ms"] = double(longestCpu) / 1e6;
}

void CategoryCounts(benchmark::State &state)
{
    auto lib = loaded(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(lib->categoryCounts());
}

void ApplyFolderRulesToAll(benchmark::State &state)
{
    auto lib = loaded(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto &v : lib->videos())
            v->folderIds.clear();
        state.ResumeTiming();
        for (const auto &v : lib->videos())
            lib->applyFolderRules(v.get());
    }
}

// Description texts by kind: the synthetic library's (random words from a few dozen), the
// realistic ones, or prose from the file in MIVORA_BENCH_PROSE cut into paragraphs of
// about 1.5 KB.
std::vector<QByteArray> descriptions(int kind)
{
    std::vector<QByteArray> texts;
    if (kind == 0) {
        for (const auto &v : LibraryFile::decode(syntheticLibrary(2000)).videos)
            texts.push_back(v->summary.utf8());
    } else if (kind == 1) {
        for (const char *t : realisticDescriptions)
            texts.emplace_back(t);
    } else {
        QFile f(qEnvironmentVariable("MIVORA_BENCH_PROSE"));
        if (!f.open(QIODevice::ReadOnly))
            return texts;
        QByteArray piece;
        for (const QByteArray &paragraph : f.readAll().split('\n')) {
            piece += paragraph + '\n';
            if (piece.size() >= 1500) {
                texts.push_back(piece);
                piece.clear();
            }
        }
    }
    return texts;
}

const char *kindName(int kind)
{
    return kind == 0 ? "synthetic" : kind == 1 ? "realistic" : "prose";
}

void DescriptionCompress(benchmark::State &state)
{
    const std::vector<QByteArray> texts = descriptions(int(state.range(0)));
    if (texts.empty()) {
        state.SkipWithError("no texts (MIVORA_BENCH_PROSE names a text file)");
        return;
    }
    qint64 plain = 0;
    qint64 stored = 0;
    for (auto _ : state) {
        plain = stored = 0;
        for (const QByteArray &t : texts) {
            const Utf8Text kept = Utf8Text::fromUtf8({t.constData(), size_t(t.size())});
            plain += t.size();
            stored += kept.storedSize();
        }
    }
    state.SetLabel(kindName(int(state.range(0))));
    state.SetBytesProcessed(state.iterations() * plain);
    state.counters["ratio"] = double(plain) / double(stored);
    state.counters["avg_bytes"] = double(plain) / double(texts.size());
}

void DescriptionRead(benchmark::State &state)
{
    std::vector<Utf8Text> kept;
    qint64 plain = 0;
    for (const QByteArray &t : descriptions(int(state.range(0)))) {
        kept.push_back(Utf8Text::fromUtf8({t.constData(), size_t(t.size())}));
        plain += t.size();
    }
    if (kept.empty()) {
        state.SkipWithError("no texts (MIVORA_BENCH_PROSE names a text file)");
        return;
    }
    for (auto _ : state) {
        for (const Utf8Text &t : kept)
            benchmark::DoNotOptimize(t.toString());
    }
    state.SetLabel(kindName(int(state.range(0))));
    state.SetBytesProcessed(state.iterations() * plain);
}

} // namespace

BENCHMARK(DescriptionCompress)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DescriptionRead)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Encode)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(FullSave)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// A fixed count: the manual time of one save is only its longest turn, so letting the
// library pick the count would run hundreds of whole saves.
BENCHMARK(SaveStall)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(CategoryCounts)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ApplyFolderRulesToAll)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    useHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
