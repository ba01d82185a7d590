// Masonry grid figures: a full layout, what a new filter or sort costs the grid's C++ side
// (the item list's reset, reading every aspect ratio, the layout and the window), a width
// change, and one scroll step, at 10,000 and 100,000 items.
#include "synthetic_library.h"

#include "data/library.h"
#include "ui/library/masonry.h"
#include "ui/library/masonry_model.h"
#include "ui/library/video_list_model.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr double windowWidth = 1280;
constexpr double viewportHeight = 800;

std::vector<double> aspects(int n)
{
    QRandomGenerator rng(11);
    const double shapes[] = {16.0 / 9.0, 16.0 / 9.0, 16.0 / 9.0, 0.75, 1.0, 4.0 / 3.0, 0.8};
    std::vector<double> out(size_t(n), 0);
    for (double &a : out)
        a = shapes[rng.bounded(int(std::size(shapes)))];
    return out;
}

// A loaded library per size, made once: its items' aspect ratios follow their sources.
struct Items {
    QTemporaryDir dir;
    std::unique_ptr<Library> library;
    QList<Video *> newest, oldest;
};

Items &items(int n)
{
    static std::map<int, std::unique_ptr<Items>> made;
    auto &it = made[n];
    if (!it) {
        it = std::make_unique<Items>();
        it->library = std::make_unique<Library>(
            writeSyntheticLibrary(it->dir.filePath(QStringLiteral("mivora-library.json")), n));
        it->library->setWritable(false);
        it->library->load();
        for (const auto &v : it->library->videos())
            it->newest.append(v.get());
        it->oldest = it->newest;
        std::reverse(it->oldest.begin(), it->oldest.end());
    }
    return *it;
}

// The grid as the collection sets it up: a window of 1280 × 800 at the top.
struct Grid {
    explicit Grid(Items &items) : list(items.library.get())
    {
        list.resetItems(items.newest);
        model.setSourceModel(&list);
        model.setAvailableWidth(windowWidth);
        model.setViewportHeight(viewportHeight);
    }
    VideoListModel list;
    MasonryModel model;
};

void Layout(benchmark::State &state)
{
    const std::vector<double> a = aspects(int(state.range(0)));
    MasonryLayout layout;
    layout.setAvailableWidth(windowWidth);
    for (auto _ : state) {
        layout.layout(a);
        benchmark::DoNotOptimize(layout.contentHeight());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A new sort: the item list resets and the grid lays everything out again.
void NewSort(benchmark::State &state)
{
    Items &it = items(int(state.range(0)));
    Grid grid(it);
    bool flip = false;
    for (auto _ : state) {
        grid.list.resetItems((flip = !flip) ? it.oldest : it.newest);
        benchmark::DoNotOptimize(grid.model.rowCount());
    }
    state.counters["cards"] = grid.model.rowCount();
}

// The same without a grid: what the item list's reset costs by itself.
void NewSortListOnly(benchmark::State &state)
{
    Items &it = items(int(state.range(0)));
    VideoListModel list(it.library.get());
    bool flip = false;
    for (auto _ : state) {
        list.resetItems((flip = !flip) ? it.oldest : it.newest);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

void WidthChange(benchmark::State &state)
{
    Grid grid(items(int(state.range(0))));
    grid.model.setViewportTop(grid.model.contentHeight() / 2);
    bool flip = false;
    for (auto _ : state) {
        grid.model.setAvailableWidth((flip = !flip) ? windowWidth + 40 : windowWidth);
        benchmark::DoNotOptimize(grid.model.rowCount());
    }
}

// One wheel step: a few cards come, a few go.
void ScrollStep(benchmark::State &state)
{
    Grid grid(items(int(state.range(0))));
    const double end = grid.model.contentHeight() - viewportHeight;
    double top = 0;
    for (auto _ : state) {
        top = top + 40 > end ? 0 : top + 40;
        grid.model.setViewportTop(top);
        benchmark::DoNotOptimize(grid.model.rowCount());
    }
}

// Dragging the scroll bar: every card is replaced.
void ScrollJump(benchmark::State &state)
{
    Grid grid(items(int(state.range(0))));
    QRandomGenerator rng(5);
    const double end = grid.model.contentHeight() - viewportHeight;
    for (auto _ : state) {
        grid.model.setViewportTop(rng.bounded(end));
        benchmark::DoNotOptimize(grid.model.rowCount());
    }
}

BENCHMARK(Layout)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(NewSort)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(NewSortListOnly)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(WidthChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollStep)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollJump)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
