// Bookmark file figures: a 10,000-link file as a browser exports it (nested folders, icons
// as data URIs on most links) imported into an empty library, and again into the library
// that already holds it; reading it alone; writing a 10,000-item library.
#include "data/bookmarks.h"
#include "data/library.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Made on the first call and kept for the whole run; the folder is deleted when the static is
// destroyed at exit, after main has returned.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Built once, for the count of the first call: later calls get the same bytes whatever they pass.
// The benchmarks check their results against their own argument, so all of them must register the
// same count.
const QByteArray &browserFile(int links)
{
    static QByteArray html;
    if (!html.isEmpty())
        return html;
    // The fixed seed gives the same file on every run, so that figures can be compared.
    QRandomGenerator random(7);
    const QByteArray icon = "data:image/png;base64," + QByteArray(600, 'A');
    html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
           "    <DT><H3 ADD_DATE=\"1690000000\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>\n"
           "    <DL><p>\n";
    const int perFolder = 200;
    for (int i = 0; i < links; ++i) {
        // Every 200 links the open folder is closed and the next one begun: link 200 ends folder 0
        // and opens folder 1, and 10,000 links make 50 folders. Link 0 has nothing to close.
        if (i % perFolder == 0) {
            if (i > 0)
                html += "        </DL><p>\n";
            html += "        <DT><H3>Папка " + QByteArray::number(i / perFolder) +
                    " &amp; видео</H3>\n        <DL><p>\n";
        }
        // Drawn for every link though only one kind uses it, so a link's number depends on its
        // index alone.
        const quint32 r = random.generate();
        QByteArray url;
        switch (i % 4) {
        case 0: // eleven characters of a video id
            // The offset keeps the base-36 number at eight digits here, so the padding is always
            // "xxx" and different indexes give different ids.
            url = "https://www.youtube.com/watch?v=" +
                  QByteArray::number(0x10000000000ULL + quint64(i) * 7919, 36).rightJustified(11, 'x');
            break;
        case 1:
            url = "https://vimeo.com/" + QByteArray::number(70000000 + i);
            break;
        case 2:
            // The index in the path keeps these links distinct even if the random number repeats.
            url = "https://example.com/articles/" + QByteArray::number(i) + "?utm_source=x&amp;ref=" +
                  QByteArray::number(r);
            break;
        default:
            url = "https://news.example.org/" + QByteArray::number(i) + "/story-about-editing";
            break;
        }
        html += "            <DT><A HREF=\"" + url + "\" ADD_DATE=\"" +
                QByteArray::number(1500000000 + i * 60) + "\"";
        // Four links in five carry the 622-byte icon, about 5 MB in a file of 10,000 links.
        if (i % 5 != 0)
            html += " ICON=\"" + icon + "\"";
        html += ">Заголовок закладки №" + QByteArray::number(i) + " — монтаж &amp; цвет</A>\n";
    }
    html += "        </DL><p>\n    </DL><p>\n</DL><p>\n";
    return html;
}

// Writing is switched off before loading so that no import ends up in empty.json, where the next
// call would find it.
std::unique_ptr<Library> emptyLibrary()
{
    auto lib = std::make_unique<Library>(workDir().filePath(QStringLiteral("empty.json")));
    lib->setWritable(false);
    lib->load();
    return lib;
}

void ParseFile(benchmark::State &state)
{
    const QByteArray &html = browserFile(int(state.range(0)));
    qsizetype n = 0;
    for (auto _ : state)
        n = Bookmarks::parse(html).size();
    if (n != state.range(0))
        state.SkipWithError("not every link was read");
    state.counters["MB"] = double(html.size()) / 1e6;
}

void ImportIntoEmpty(benchmark::State &state)
{
    const QByteArray &html = browserFile(int(state.range(0)));
    ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        auto lib = emptyLibrary();
        state.ResumeTiming();
        r = Bookmarks::import(html, *lib);
        // Without this the library's destructor would run at the end of the loop body, inside the
        // timed part.
        state.PauseTiming();
        lib.reset();
        state.ResumeTiming();
    }
    // Holds only while every generated link is distinct; r is the last iteration's result.
    if (r.added != state.range(0))
        state.SkipWithError("the links were not all added");
    state.counters["folders"] = r.foldersCreated;
}

void ReimportDuplicates(benchmark::State &state)
{
    const QByteArray &html = browserFile(int(state.range(0)));
    ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh library is filled untimed in every iteration, so the timed import meets each
        // link exactly once before.
        auto lib = emptyLibrary();
        Bookmarks::import(html, *lib);
        state.ResumeTiming();
        r = Bookmarks::import(html, *lib);
        state.PauseTiming();
        lib.reset();
        state.ResumeTiming();
    }
    if (r.added != 0 || r.skipped != state.range(0))
        state.SkipWithError("the links were not all found again");
}

void WriteLibrary(benchmark::State &state)
{
    auto lib = emptyLibrary();
    // Filled once outside the loop; each iteration writes the same library.
    Bookmarks::import(browserFile(int(state.range(0))), *lib);
    qsizetype size = 0;
    for (auto _ : state)
        size = Bookmarks::write(*lib).size();
    state.counters["MB"] = double(size) / 1e6;
}

} // namespace

// Five repetitions, of which only the summary figures such as mean and median are printed.
BENCHMARK(ParseFile)->Arg(10'000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ImportIntoEmpty)->Arg(10'000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReimportDuplicates)->Arg(10'000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(WriteLibrary)->Arg(10'000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Written out rather than left to the benchmark library's own main, so that the application object
// exists before any benchmark runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
