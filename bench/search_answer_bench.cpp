// The search thread's answer at 100,000 items, key by key as a query is typed: from ask()
// on the interface thread to answered() back on it (the worker's search, its sort, the
// rows and both crossings). Per key: p50, p95 and max; also the interface thread's CPU time.
#include "app/memory_tuning.h"
#include "synthetic_library.h"

#include "data/library.h"
#include "data/library_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Counts only the calling thread's running time, so the worker's search and this thread's sleep in
// an event loop add nothing. Only the difference between two readings on the same thread means
// anything.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes a copy so that sorting leaves the caller's samples in order. The rank is cut down to a
// whole index, with no interpolation: for 260 samples, p = 0.95 gives 259 * 0.95 = 246.05, so
// v[246]; p = 1.0 gives the largest. No samples give 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * p)];
}

// The order of the members matters: they are destroyed in reverse, so the search goes before the
// library it was built on, and the directory with the file goes last.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Library> library;
    std::unique_ptr<LibrarySearch> search;
};

Fixture &fixture()
{
    // Built on the first call and shared by every benchmark after it, so the library is generated
    // and indexed once.
    static std::unique_ptr<Fixture> made;
    if (!made) {
        made = std::make_unique<Fixture>();
        const QString path = made->dir.filePath(QStringLiteral("mivora-library.json"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(syntheticLibrary(100'000));
        out.close();
        made->library = std::make_unique<Library>(path);
        made->library->setWritable(false);
        made->library->load();
        made->search = std::make_unique<LibrarySearch>(*made->library);
        QEventLoop wait;
        QObject::connect(made->search.get(), &LibrarySearch::readyChanged, &wait, [&] {
            if (made->search->ready())
                wait.quit();
        });
        // The index may be ready before the loop starts, and then no further signal would end the
        // wait.
        if (!made->search->ready())
            wait.exec();
    }
    return *made;
}

// The same queries as the window benchmark types.
const QStringList broad{QStringLiteral("монтаж свет"), QStringLiteral("davinci лучший"),
                        QStringLiteral("камера"), QStringLiteral("цвет grading"),
                        QStringLiteral("#монтаж")};
const QStringList narrow{QStringLiteral("vimeo кухне"), QStringLiteral("мастерская монтажа"),
                         QStringLiteral("#glitch"), QStringLiteral("алиса свет vimeo")};

// Each query is asked prefix by prefix, the next only after the last one's answer, so requests
// never pile up. The narrow list has 52 prefixes, which makes 260 samples over 5 iterations.
void Typing(benchmark::State &state, const QStringList &queries, LibrarySort sort)
{
    Fixture &f = fixture();
    std::vector<double> keys;
    std::vector<double> cpus;
    qsizetype results = 0;
    for (auto _ : state) {
        double total = 0;
        for (const QString &q : queries) {
            for (qsizetype n = 1; n <= q.size(); ++n) {
                const QString typed = q.left(n);
                QEventLoop wait;
                const auto got =
                    QObject::connect(f.search.get(), &LibrarySearch::answered, &wait,
                                     [&](const QString &query, const QList<ItemRef> &items) {
                                         // An answer to any other text leaves the loop waiting.
                                         if (query == typed) {
                                             results = items.size();
                                             wait.quit();
                                         }
                                     });
                QElapsedTimer t;
                t.start();
                // Read before ask(), so the difference covers the asking and the delivery of the
                // answer on this thread.
                const double cpu = threadCpuMs();
                f.search->ask(typed, sort);
                wait.exec();
                const double ms = double(t.nsecsElapsed()) / 1e6;
                cpus.push_back(threadCpuMs() - cpu);
                QObject::disconnect(got);
                keys.push_back(ms);
                total += ms;
            }
        }
        // In seconds, and only the sum of the timed waits: 52 keys of 2 ms each report 0.104 s.
        // Connecting and bookkeeping between keys stay out.
        state.SetIterationTime(total / 1e3);
    }
    benchmark::DoNotOptimize(results);
    // The percentiles cover all prefixes of all iterations together, first letters and whole
    // queries alike.
    state.counters["key_p50_ms"] = percentile(keys, 0.5);
    state.counters["key_p95_ms"] = percentile(keys, 0.95);
    state.counters["key_max_ms"] = percentile(keys, 1.0);
    state.counters["ui_cpu_p95_ms"] = percentile(cpus, 0.95);
}

} // namespace

// The time reported is for one pass over the whole list, not for a key; the counters hold the
// times per key.
BENCHMARK_CAPTURE(Typing, broad_newest, broad, LibrarySort::newest)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Typing, narrow_newest, narrow, LibrarySort::newest)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
// The same queries in another order, so the difference from the newest runs is down to the sort
// asked for.
BENCHMARK_CAPTURE(Typing, broad_title, broad, LibrarySort::title)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Typing, narrow_title, narrow, LibrarySort::title)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    useHugePagesForHeap(argv);
    // Must exist before the benchmarks run, as the fixture and each key wait in a QEventLoop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
