// Keyword classifier throughput over a realistic library: Russian and English titles,
// descriptions of 0–3 KB, notes, tags and links of every service.
#include "synthetic_library.h"

#include "data/library_file.h"
#include "services/keyword_classifier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Texts {
    QString author, link, summary, title, note;
    QStringList tags;
};

const std::vector<Texts> &items()
{
    static const std::vector<Texts> made = [] {
        std::vector<Texts> out;
        for (const auto &v : LibraryFile::decode(syntheticLibrary(100'000)).videos) {
            const QUrl uri = v->uri();
            out.push_back(
                {v->author, uri.host() + uri.path(), v->summary, v->title, v->note, v->tags});
        }
        return out;
    }();
    return made;
}

void Classify100k(benchmark::State &state)
{
    const auto &all = items();
    KeywordClassifier::classify(u"", u"", u"", u"warm up"); // the lexicon is built on first use
    for (auto _ : state) {
        for (const Texts &t : all)
            benchmark::DoNotOptimize(
                KeywordClassifier::classify(t.author, t.link, t.summary, t.title, t.note, t.tags));
    }
    state.SetItemsProcessed(state.iterations() * qint64(all.size()));
}

// Titles only, as the add sheet's preview often has them.
void ClassifyTitles100k(benchmark::State &state)
{
    const auto &all = items();
    for (auto _ : state) {
        for (const Texts &t : all)
            benchmark::DoNotOptimize(KeywordClassifier::classify(t.author, t.link, u"", t.title));
    }
    state.SetItemsProcessed(state.iterations() * qint64(all.size()));
}

} // namespace

BENCHMARK(Classify100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ClassifyTitles100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
