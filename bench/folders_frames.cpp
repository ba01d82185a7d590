#include "bench_window.h"
#include "core/category.h"
#include "ui/folders/folder_editor_state.h"
#include "ui/folders/folder_rules_job.h"
#include "ui/folders/folders_overview.h"
#include "ui/folders/folders_screen_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

// The folders tab with a large library, under a real display (Xvfb):
//   folders_frames LIBRARY.json [--size WxH]
// The library is given 100 folders. Then:
// 1. opens the folders tab (cold, then after a library change) and reports the time from
//    the switch to the first frame that shows it;
// 2. reports the longest time the interface thread went without returning to its event
//    loop, and the frame intervals, with a frame requested after every frame: first with
//    nothing to do, then with one item animated by Qt Quick, then while a new folder whose
//    keyword matches half of the items is saved, until it has filled.
// With FOLDERS_FRAMES_TRACE set, each longest stretch is told apart into the events handled
// in it and the time the render loop says the interface thread was blocked in its sync.
namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * p)];
}

// The interface thread's CPU time: the wall time includes waiting for a core on a busy
// machine.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// How long the interface thread waited for a core (runnable but not running), from the
// scheduler's statistics: wall time that is neither its CPU time nor its own waiting.
double threadRunDelayMs()
{
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() / 1e6 : 0;
}

// Waits in an event loop, as the program does: QTest::qWait and qWaitFor sleep 10 ms
// between their rounds of events, which would show up as stalls of their own.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

struct Span {
    double wall = 0;
    double cpu = 0;
};

// From now to the next presented frame: milliseconds of wall time and of the interface
// thread's CPU time.
Span toNextFrame(QQuickWindow *window, const std::function<void()> &change)
{
    bool shown = false;
    QElapsedTimer clock;
    auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { shown = true; });
    const double cpu = threadCpuMs();
    clock.start();
    change();
    window->update();
    if (!waitFor([&] { return shown; }, 10000))
        std::fprintf(stderr, "no frame within 10 s\n");
    QObject::disconnect(c);
    return {double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - cpu};
}

// With FOLDERS_FRAMES_TRACE set: the events the interface thread handled in its longest
// stretch while saving, each with the time until the next one, so that a stall can be told
// apart into its pieces.
class EventTrace : public QObject {
public:
    struct Entry {
        double at;
        double cpu;
        double delay;
        QByteArray what;
        double syncBlocked = 0; // the render loop's own report, where this is one
    };
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        QObject *owner = receiver;
        if (qobject_cast<QTimer *>(receiver) && receiver->parent())
            owner = receiver->parent();
        QByteArray name = owner->objectName().toUtf8();
        if (name.isEmpty())
            name = owner->metaObject()->className();
        gap.push_back({double(clock.nsecsElapsed()) / 1e6, threadCpuMs(), threadRunDelayMs(),
                       name + ' ' + QByteArray::number(int(event->type()))});
        return false;
    }
    struct Stretch {
        std::vector<Entry> events;
        double end = 0;
        double endCpu = 0;
        double endDelay = 0;
    };
    // A turn of the loop began: the gap before it ended. Kept when it was the longest so
    // far in wall time, or in CPU time.
    void turn(bool longestSoFar, bool longestCpuSoFar)
    {
        const Stretch ended{gap, double(clock.nsecsElapsed()) / 1e6, threadCpuMs(),
                            threadRunDelayMs()};
        if (longestSoFar)
            byWall = ended;
        if (longestCpuSoFar)
            byCpu = ended;
        gap.clear();
    }
    void mark(const QByteArray &what, double syncBlocked = 0)
    {
        if (clock.isValid())
            gap.push_back({double(clock.nsecsElapsed()) / 1e6, threadCpuMs(), threadRunDelayMs(),
                           what, syncBlocked});
    }
    void print() const
    {
        std::printf("  the longest stretch in wall time:\n");
        print(byWall);
        std::printf("  the longest stretch in CPU time:\n");
        print(byCpu);
    }
    void print(const Stretch &stretch) const
    {
        const std::vector<Entry> &longest = stretch.events;
        const double longestEnd = stretch.end;
        const double longestEndCpu = stretch.endCpu;
        const double longestEndDelay = stretch.endDelay;
        double blocked = 0;
        for (const Entry &e : longest)
            blocked += e.syncBlocked;
        std::printf("  %.1f ms wall, %.1f ms CPU, %.1f ms waiting for a core; the render loop "
                    "reports %.0f ms of it blocked in its sync with the render thread\n",
                    longestEnd - (longest.empty() ? longestEnd : longest.front().at),
                    longestEndCpu - (longest.empty() ? longestEndCpu : longest.front().cpu),
                    longestEndDelay - (longest.empty() ? longestEndDelay : longest.front().delay),
                    blocked);
        std::printf("  events in the longest stretch (ms until the next: wall, CPU and waiting "
                    "for a core; longest first):\n");
        std::vector<std::pair<double, QByteArray>> spans;
        for (size_t i = 0; i < longest.size(); ++i) {
            const bool last = i + 1 == longest.size();
            const double end = last ? longestEnd : longest[i + 1].at;
            const double endCpu = last ? longestEndCpu : longest[i + 1].cpu;
            const double endDelay = last ? longestEndDelay : longest[i + 1].delay;
            spans.emplace_back(end - longest[i].at,
                               QByteArray::number(endCpu - longest[i].cpu, 'f', 1) + " CPU " +
                                   QByteArray::number(endDelay - longest[i].delay, 'f', 1) +
                                   " waiting  " + QByteArray::number(i) + ": " + longest[i].what);
        }
        std::sort(spans.begin(), spans.end(), [](auto &a, auto &b) { return a.first > b.first; });
        for (size_t i = 0; i < std::min<size_t>(spans.size(), 12); ++i)
            std::printf("    %6.1f %s\n", spans[i].first, spans[i].second.constData());
    }
    QElapsedTimer clock;
    std::vector<Entry> gap;
    Stretch byWall, byCpu;
};

// With tracing, the threaded render loop's timing lines ("qt.scenegraph.time.renderloop")
// are taken into the trace: the interface thread's frame preparation says how long it was
// blocked waiting for the render thread to take the sync.
EventTrace *renderLoopTrace = nullptr;
QtMessageHandler previousHandler = nullptr;

void renderLoopMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrcmp(context.category, "qt.scenegraph.time.renderloop") == 0) {
        static const QRegularExpression blocked(QStringLiteral("blockedForSync=(\\d+) ms"));
        const QRegularExpressionMatch m = blocked.match(text);
        if (m.hasMatch() && renderLoopTrace)
            renderLoopTrace->mark("(frame synced: blocked " + m.captured(1).toUtf8() + " ms)",
                                  m.captured(1).toDouble());
        return;
    }
    previousHandler(type, context, text);
}

// The longest time the interface thread went without returning to its event loop (between
// two rounds of a 1 ms timer), in wall and CPU time, and the frame intervals, while `run`
// runs with a frame requested after every frame.
struct Watch {
    double longest = 0;
    double longestCpu = 0;
    double longestAt = 0; // when it began, ms on the monotonic clock
    double longestCpuAt = 0;
    std::vector<double> intervals;
    EventTrace trace;
    bool tracing = false;
    QElapsedTimer clock;
    double startCpu = 0;
    double saveCall = 0, filled = 0, filledCpu = 0;
    int joined = -1;

    double elapsed() const { return double(clock.nsecsElapsed()) / 1e6; }
    void print(const char *what) const
    {
        std::printf("  %s: longest interface-thread stall %.1f ms (CPU %.1f ms, from %.3f s on "
                    "the monotonic clock; in CPU from %.3f s); frame interval p50 %.1f ms, p95 "
                    "%.1f ms, max %.1f ms "
                    "over %zu frames\n",
                    what, longest, longestCpu, longestAt / 1e3, longestCpuAt / 1e3,
                    percentile(intervals, 0.5), percentile(intervals, 0.95),
                    percentile(intervals, 1.0), intervals.size());
        if (tracing)
            trace.print();
    }
};

void watch(QGuiApplication &app, QQuickWindow *window, Watch &w,
           const std::function<void(Watch &)> &run)
{
    const bool tracing = w.tracing;
    QElapsedTimer frame;
    bool running = true;
    auto frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (frame.isValid())
            w.intervals.push_back(double(frame.nsecsElapsed()) / 1e6);
        frame.restart();
        if (running)
            window->update();
    });
    double turnCpu = 0;
    QElapsedTimer turn;
    QTimer ping;
    ping.setTimerType(Qt::PreciseTimer);
    ping.setInterval(1);
    if (tracing) {
        w.trace.clock.start();
        app.installEventFilter(&w.trace);
        renderLoopTrace = &w.trace;
    }
    QObject::connect(&ping, &QTimer::timeout, [&] {
        const double cpu = threadCpuMs();
        if (turn.isValid()) {
            const double gap = double(turn.nsecsElapsed()) / 1e6;
            if (tracing)
                w.trace.turn(gap > w.longest, cpu - turnCpu > w.longestCpu);
            if (gap > w.longest)
                w.longestAt = double(turn.msecsSinceReference());
            if (cpu - turnCpu > w.longestCpu)
                w.longestCpuAt = double(turn.msecsSinceReference());
            w.longest = std::max(w.longest, gap);
            w.longestCpu = std::max(w.longestCpu, cpu - turnCpu);
        }
        turn.restart();
        turnCpu = cpu;
    });
    ping.start();
    window->update();
    spin(200);
    w.longest = w.longestCpu = 0;
    w.trace.byWall = w.trace.byCpu = {};
    w.intervals.clear();
    w.startCpu = threadCpuMs();
    w.clock.start();
    run(w);
    running = false;
    ping.stop();
    app.removeEventFilter(&w.trace);
    renderLoopTrace = nullptr;
    QObject::disconnect(frames);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString library;
    QSize size(1280, 800);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            const QList<QByteArray> wh = QByteArray(argv[++i]).split('x');
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else {
            library = QString::fromLocal8Bit(arg);
        }
    }
    if (library.isEmpty()) {
        std::fprintf(stderr, "usage: folders_frames LIBRARY.json [--size WxH]\n");
        return 2;
    }
    BenchHome home(library);

    if (qEnvironmentVariableIsSet("FOLDERS_FRAMES_TRACE")) {
        QLoggingCategory::setFilterRules(
            QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
        previousHandler = qInstallMessageHandler(renderLoopMessages);
    }
    QGuiApplication app(argc, argv);
    BenchWindow bench;
    if (!bench.open(size))
        return 1;
    QQuickWindow *window = bench.window;
    Library &lib = *bench.services->library;
    Services *services = Services::of(window);
    if (!services) {
        std::fprintf(stderr, "no services\n");
        return 1;
    }
    spin(2500);

    {
        Library::Batch batch(lib);
        for (int i = int(lib.folders().size()); i < 100; ++i) {
            Folder *f = lib.createFolder(QStringLiteral("Папка %1").arg(i));
            f->autoKeywords = {QStringLiteral("нетакогослова%1").arg(i)};
        }
        // The built-in categories spread over the items, and half of the items get a word
        // only the new folder's rule will look for.
        const auto &categories = ItemCategories::all();
        for (size_t i = 0; i < lib.videos().size(); ++i) {
            Video *v = lib.videos()[i].get();
            v->categoryName = ItemCategories::name(categories[i % categories.size()]);
            if (i % 2 == 0)
                v->title += QStringLiteral(" zzmark");
            v->touch();
        }
        // The existing folders have collected what their rules match, as the sorter leaves
        // them, so that the save below joins only the new folder's half.
        const Library::FolderRules rules = lib.folderRules();
        for (const auto &v : lib.videos())
            Library::applyFolderRules(v.get(), rules);
        lib.changed();
    }
    spin(1500);
    std::printf("items: %d, folders: %zu, categories: %zu, window %dx%d\n", lib.count(),
                lib.folders().size(), lib.categoryCounts().size(), size.width(), size.height());

    // 1. Opening the overview.
    QElapsedTimer build;
    build.start();
    const auto content =
        FoldersOverview::build(lib, *bench.services->prefs, QDateTime::currentDateTime());
    std::printf("one whole walk for the overview: %.1f ms (%zu rows, %zu tiles)\n",
                double(build.nsecsElapsed()) / 1e6, content.rows.size(), content.tiles.size());
    Nav &nav = *services->nav();
    Span open = toNextFrame(window, [&] { nav.go(AppTab::Folders); });
    std::printf("open the folders tab, first time: %.1f ms (interface CPU %.1f ms)\n", open.wall,
                open.cpu);
    toNextFrame(window, [&] { nav.go(AppTab::Library); });
    spin(300);
    // The overview walks the library again after a change, also while hidden; the tab shows
    // the last walk's content at once and the new one when it is complete.
    FoldersOverview *overview = services->foldersScreen()->overview();
    bool walked = false;
    auto w = QObject::connect(overview, &FoldersOverview::changed, [&] { walked = true; });
    QElapsedTimer sinceChange;
    sinceChange.start();
    lib.changed(lib.videos().front().get());
    spin(300);
    open = toNextFrame(window, [&] { nav.go(AppTab::Folders); });
    std::printf("open the folders tab after a change: %.1f ms (interface CPU %.1f ms)\n", open.wall,
                open.cpu);
    if (!waitFor([&] { return walked; }, 10000))
        std::fprintf(stderr, "the overview did not follow the change within 10 s\n");
    std::printf("  the overview showed the change %.0f ms after it\n",
                double(sinceChange.nsecsElapsed()) / 1e6);
    QObject::disconnect(w);
    spin(500);

    // 2. As a baseline, frames requested after every frame for two seconds with nothing
    // saved; then the same while saving a folder that collects half of the library.
    const bool tracing = qEnvironmentVariableIsSet("FOLDERS_FRAMES_TRACE");
    Watch idle;
    idle.tracing = tracing;
    watch(app, window, idle, [&](Watch &) { spin(2000); });
    idle.print("baseline, nothing saved");
    spin(500);
    // The same with one small item animated by Qt Quick itself and nothing saved: a scene that
    // changes while the render thread still draws the last frame makes the interface thread
    // wait in the next sync.
    {
        QQmlComponent spinner(bench.engine.get());
        spinner.setData("import QtQuick\nRectangle { width: 24; height: 24; color: \"gray\"\n"
                        "RotationAnimation on rotation { from: 0; to: 360; duration: 1000; "
                        "loops: Animation.Infinite } }",
                        QUrl());
        std::unique_ptr<QObject> made(spinner.create());
        if (auto *item = qobject_cast<QQuickItem *>(made.get()))
            item->setParentItem(window->contentItem());
        else
            std::fprintf(stderr, "the animated item was not made: %s\n",
                         qPrintable(spinner.errorString()));
        Watch animating;
        animating.tracing = tracing;
        watch(app, window, animating, [&](Watch &) { spin(2000); });
        animating.print("baseline, an item animating and nothing saved");
    }
    spin(500);
    Watch save;
    save.tracing = tracing;
    watch(app, window, save, [&](Watch &w) {
        FolderEditorState editor(lib, {});
        editor.setProperty("name", QStringLiteral("Half"));
        editor.setProperty("words", QStringLiteral("zzmark"));
        {
            QElapsedTimer call;
            call.start();
            editor.save();
            w.saveCall = double(call.nsecsElapsed()) / 1e6;
        }
        int joined = -1;
        if (auto *job = lib.findChild<FolderRulesJob *>())
            QObject::connect(job, &FolderRulesJob::finished, [&](int n) {
                joined = n;
                w.trace.mark("(joined)");
            });
        if (!waitFor([&] { return joined >= 0; }, 120000))
            std::fprintf(stderr, "the folder did not fill within 2 minutes\n");
        w.joined = joined;
        w.filled = w.elapsed();
        w.filledCpu = threadCpuMs() - w.startCpu;
        spin(500); // the screens' rebuilds after the one change
    });
    std::printf("folder save: save() %.1f ms, filled after %.0f ms (interface CPU %.0f ms), %d "
                "items joined\n",
                save.saveCall, save.filled, save.filledCpu, save.joined);
    save.print("while saving");
    return 0;
}
