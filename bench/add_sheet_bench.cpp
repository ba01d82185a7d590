// What typing and pasting in the add sheet cost on the interface thread at 10,000 and
// 100,000 items: the first keystroke after start-up, any later keystroke (link search,
// duplicate check through the key index), a
// paste whose preview answers at once (classification and the preview's texts), and saving.
#include "synthetic_library.h"

#include "data/library.h"
#include "ui/sheets/add_sheet_state.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Loaded {
    QTemporaryDir dir;
    std::unique_ptr<Library> library;
};

Library &library(int n)
{
    static std::map<int, std::unique_ptr<Loaded>> made;
    auto &it = made[n];
    if (!it) {
        it = std::make_unique<Loaded>();
        it->library = std::make_unique<Library>(writeSyntheticLibrary(
            it->dir.filePath(QStringLiteral("mivora-library.json")), n));
        it->library->setWritable(false);
        it->library->load();
    }
    return *it->library;
}

// A sheet whose previews never answer and whose typing never reaches the debounce.
std::unique_ptr<AddSheetState> quietSheet(Library &lib)
{
    auto sheet = std::make_unique<AddSheetState>(lib);
    sheet->setFetcher([](const QUrl &, QObject *, MetadataService::Done) {});
    sheet->setDebounceInterval(3600 * 1000);
    sheet->setClipboardReader([] { return std::optional<QString>(); });
    return sheet;
}

Metadata preview()
{
    Metadata m;
    m.title = QStringLiteral("Плавный переход в Premiere Pro: морфинг и маски");
    m.author = QStringLiteral("Монтажёр Саша");
    m.description = QString(QStringLiteral("Разбираем переходы, цветокоррекцию и звук. ")).repeated(40);
    m.thumbnailUrl = QStringLiteral("https://i.ytimg.com/vi/abc/hqdefault.jpg");
    m.duration = 312;
    return m;
}

// Every prefix of a link typed one character at a time; the last one is already saved.
void Keystroke(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    const QString link = lib.videos()[lib.videos().size() / 2]->url;
    auto sheet = quietSheet(lib);
    int i = 0;
    for (auto _ : state) {
        i = i % int(link.size()) + 1;
        sheet->changed(QStringLiteral("look at ") + link.left(i));
        benchmark::DoNotOptimize(sheet->isDuplicate());
    }
}

// A shared message pasted: the link, the note from the rest, and the preview applied.
void PasteWithPreview(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    auto sheet = quietSheet(lib);
    sheet->setFetcher([](const QUrl &, QObject *, MetadataService::Done done) { done(preview()); });
    sheet->setDebounceInterval(0);
    int i = 0;
    for (auto _ : state) {
        sheet->setText(QStringLiteral("Смотри https://vimeo.com/%1 свет на 1:24").arg(++i));
        QCoreApplication::processEvents(); // the immediate load runs on the next turn
        benchmark::DoNotOptimize(sheet->hasPreview());
    }
}

// The first keystroke after start-up, which may have to index the library's keys.
void FirstKeystroke(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeSyntheticLibrary(dir.filePath(QStringLiteral("mivora-library.json")),
                                               int(state.range(0)));
    // Made and dropped outside the timed part: only the keystroke is measured.
    std::unique_ptr<Library> lib;
    std::unique_ptr<AddSheetState> sheet;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        lib = std::make_unique<Library>(path);
        lib->setWritable(false);
        lib->load();
        sheet = quietSheet(*lib);
        const QString link = lib->videos().front()->url;
        state.ResumeTiming();
        sheet->changed(link);
        benchmark::DoNotOptimize(sheet->isDuplicate());
    }
}

BENCHMARK(FirstKeystroke)->Arg(10'000)->Arg(100'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PasteWithPreview)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
