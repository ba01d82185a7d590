// The sorter's scan of a 100,000-item library after one change, when nothing is due and
// when every item is due (all queued or done, the most a scan has to look up).
#include "synthetic_library.h"

#include "data/library.h"
#include "data/prefs.h"
#include "services/sorter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "sorter_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<Library> library;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Sorter> sorter;

    explicit Setup(bool due)
    {
        ensureApplication();
        const QString path = dir.filePath(QStringLiteral("mivora-library.json"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(syntheticLibrary(100'000));
        out.close();
        library = std::make_unique<Library>(path);
        library->setWritable(false);
        library->load();
        // No network here: every item already has its metadata.
        for (const auto &v : library->videos()) {
            v->metadataState = MetadataState::ready;
            v->isCategoryManual = false;
            if (due)
                v->classifiedAt.reset();
            else
                v->classifiedAt = v->createdAt;
        }
        prefs = std::make_unique<Prefs>(std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat));
        sorter = std::make_unique<Sorter>(*library, *prefs);
        // Queues every due item; the event loop never turns here, so they stay queued.
        sorter->start();
    }
};

void ScanAfterChange(benchmark::State &state)
{
    Setup s(state.range(0) != 0);
    Video *item = s.library->videos()[50'000].get();
    for (auto _ : state)
        s.library->changed(item);
}

} // namespace

BENCHMARK(ScanAfterChange)
    ->ArgName("allDue")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
