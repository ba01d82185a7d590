#include "bench_window.h"
#include "data/library_search.h"
#include "ui/library/masonry_model.h"
#include "ui/nav.h"
#include "ui/search/search_screen_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

// The search screen with a large library, under a real display (Xvfb):
//   search_frames LIBRARY.json [--size WxH]      (SEARCH_FRAMES_KEYS=1 lists every key)
// SEARCH_FRAMES_OPEN_AFTER=MS opens search that long after the window shows, apart from the
// first frames (a software renderer compiles its shaders then, and the index may be ready).
// 1. start-up: when the search index is ready, and the longest time the interface thread was
//    busy at a stretch meanwhile, with a query typed into the search field right away; then
//    that query's answer up to its first frame, and on until every card near the view is made;
// 2. typing once the index is ready: from each key press to the first frame that shows its
//    results (p50, p95, max; wall time and the interface thread's CPU time), and the longest
//    interface-thread stretch while typing. Once with queries as broad as a first letter
//    (each matches about 90 % of the synthetic library), once with narrower ones that end at
//    a few percent, as a name or a tag does.
namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * p)];
}

// CPU time of the calling thread: on a shared machine wall time also counts other programs.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of the whole process: with a software renderer, drawing a frame is CPU time of
// the render thread and of the rasteriser's threads, which a busy machine does not inflate.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The longest gap between turns of the interface thread's event loop: a timer that asks to
// run every 2 ms notices every stretch the thread was busy. Also the most CPU time the
// thread spent in one gap (a gap can be mostly waiting: for the render thread, or for a
// core).
class StallWatch {
public:
    StallWatch()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(2);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const double cpu = threadCpuMs();
            if (_last.isValid()) {
                _longest = std::max(_longest, double(_last.nsecsElapsed()) / 1e6);
                _longestCpu = std::max(_longestCpu, cpu - _lastCpu);
            }
            _last.restart();
            _lastCpu = cpu;
        });
    }
    void start()
    {
        _longest = _longestCpu = 0;
        _last.invalidate();
        _timer.start();
    }
    // The longest wall and CPU stretches.
    std::pair<double, double> stop()
    {
        _timer.stop();
        return {_longest, _longestCpu};
    }

private:
    QTimer _timer;
    QElapsedTimer _last;
    double _lastCpu = 0;
    double _longest = 0;
    double _longestCpu = 0;
};

// Milliseconds since this process started (the kernel's start time, in clock ticks).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces; the
    // start time is the 22nd field, the 20th after the name.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = double(boot.tv_sec) * 1e3 + double(boot.tv_nsec) / 1e6;
    return nowMs - fields[19].toDouble() * 1e3 / ticks;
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
        std::fprintf(stderr, "usage: search_frames LIBRARY.json [--size WxH]\n");
        return 2;
    }
    QElapsedTimer copying;
    copying.start();
    BenchHome home(library);
    // The program finds its library in place; the benchmark copies it first.
    const double copyMs = double(copying.nsecsElapsed()) / 1e6;

    QGuiApplication app(argc, argv);
    BenchWindow bench;
    StallWatch watch;
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (!bench.open(size))
        return 1;
    QQuickWindow *window = bench.window;
    auto *services = qobject_cast<Services *>(
        bench.engine->singletonInstance<QObject *>(qmlTypeId("Mivora", 1, 0, "Services")));
    if (!services) {
        std::fprintf(stderr, "no services\n");
        return 1;
    }
    LibrarySearch &search = *services->librarySearch();
    const double shownAt = double(sinceStart.nsecsElapsed()) / 1e6;
    std::printf("items: %d, window %dx%d, window shown after %.0f ms (library loaded first)\n",
                services->library()->count(), size.width(), size.height(), shownAt);

    // 1. Open search at once and type a query while the index is being built. The screen's
    //    own making is not the build's doing: the watch starts once it exists.
    if (const int wait = qEnvironmentVariableIntValue("SEARCH_FRAMES_OPEN_AFTER"); wait > 0)
        QTest::qWait(wait);
    services->nav()->go(AppTab::Search);
    SearchScreenState *state = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (state = window->findChild<SearchScreenState *>()) != nullptr; }, 5000);
    if (!state) {
        std::fprintf(stderr, "no search screen\n");
        return 1;
    }
    const bool readyEarly = search.ready();
    const double openedAt = double(sinceStart.nsecsElapsed()) / 1e6;
    QElapsedTimer typed;
    typed.start();
    double cpu = threadCpuMs();
    watch.start();
    state->setQuery(QStringLiteral("монтаж"));
    if (!QTest::qWaitFor([&] { return search.ready(); }, 60000))
        std::fprintf(stderr, "the index was not ready within a minute\n");
    const double readyAt = double(sinceStart.nsecsElapsed()) / 1e6;
    const double readyAfterProcessStart = msSinceProcessStart();
    const double buildCpu = threadCpuMs() - cpu;
    const auto [buildStall, buildStallCpu] = watch.stop();
    // 2. The answer to that query, from the index being ready to its first frame.
    cpu = threadCpuMs();
    watch.start();
    bool shown = false;
    auto onFrame = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        shown = state->body() == SearchScreenState::Body::Results;
    });
    if (!QTest::qWaitFor([&] { return shown; }, 60000))
        std::fprintf(stderr, "the query typed during the build was not answered\n");
    QObject::disconnect(onFrame);
    const double answeredAfter = double(typed.nsecsElapsed()) / 1e6;
    // Cards may be made over the next frames: the stall counts until the grid is complete.
    const auto complete = [&] {
        const auto grids = window->findChildren<MasonryModel *>();
        return std::none_of(grids.begin(), grids.end(), [](const MasonryModel *m) {
            return m->growing() || m->marginsPending();
        });
    };
    if (!QTest::qWaitFor(complete, 10000))
        std::fprintf(stderr, "the grid was not complete within 10 s\n");
    const double completeAfter = double(typed.nsecsElapsed()) / 1e6;
    const double answerCpu = threadCpuMs() - cpu;
    const auto [answerStall, answerStallCpu] = watch.stop();
    std::printf("search open %.0f ms after start-up; index ready %.0f ms after start-up (%.0f ms "
                "after the window showed)%s\n",
                openedAt, readyAt, readyAt - shownAt,
                readyEarly ? " — already when search opened" : "");
    std::printf("index ready %.0f ms after the process started (of which %.0f ms copying the "
                "library file into the benchmark's home)\n",
                readyAfterProcessStart, copyMs);
    std::printf("while the index was built: interface thread CPU %.0f ms, longest "
                "interface-thread stretch %.1f ms wall, %.1f ms CPU\n",
                buildCpu, buildStall, buildStallCpu);
    std::printf("query typed during the build shown after %.0f ms with %d results, every card "
                "near the view made after %.0f ms; from ready to then: interface thread CPU %.0f "
                "ms, longest stretch %.1f ms wall, %.1f ms CPU\n",
                answeredAfter, state->items()->count(), completeAfter, answerCpu, answerStall,
                answerStallCpu);
    QTest::qWait(1000);

    // 2. Type, key by key, into the focused field.
    QQuickItem *field = window->findChild<QQuickItem *>(QStringLiteral("searchField"));
    if (!field) {
        std::fprintf(stderr, "no search field\n");
        return 1;
    }
    field->forceActiveFocus();
    auto type = [&](const char *name, const QStringList &queries) {
        std::vector<double> keys;
        std::vector<double> cpus;
        // Where the wall time goes: the search thread's answer, then the frame that shows it.
        std::vector<double> answers;
        std::vector<double> processCpus;
        std::pair<double, double> typingStall{0, 0};
        for (const QString &q : queries) {
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_Backspace);
            QTest::qWait(300);
            for (const QChar c : q) {
                bool shown = false;
                bool answered = false;
                double cpuAtFrame = 0;
                double allCpuAtFrame = 0;
                double answeredAt = 0; // the last change counts: the key's own one comes first
                double shownAt = 0;
                QElapsedTimer t;
                // The program's own event loop, not QTest::qWaitFor: that sleeps 10 ms between
                // its rounds, which holds back the answer and the frame by as much.
                QEventLoop loop;
                // The frame that shows the results is the first one synchronised after the
                // answer, not the first one swapped after it: a frame being drawn when the
                // answer comes still shows the key's own change only. Both are noted on the
                // render thread, in its order.
                std::atomic<bool> answerSeen{false};
                std::atomic<bool> answerSynced{false};
                std::atomic<bool> answerSwapped{false};
                std::atomic<qint64> swappedNs{0};
                std::atomic<int> swaps{0}; // frames swapped since the key
                // An answer that leaves the rows as they were needs no frame of its own: the
                // key's frame shows it, or showed it already.
                const void *rowsBefore = state->items()->rows().constData();
                const int countBefore = state->items()->count();
                auto onChange = QObject::connect(state, &SearchScreenState::changed, [&] {
                    answered = state->body() == SearchScreenState::Body::Results ||
                               state->body() == SearchScreenState::Body::NoResults;
                    answerSeen = answered;
                    if (!answered)
                        return;
                    answeredAt = double(t.nsecsElapsed()) / 1e6;
                    if (state->items()->rows().constData() != rowsBefore ||
                        state->items()->count() != countBefore)
                        return;
                    if (swaps == 0) {
                        answerSynced = true;
                    } else if (!shown) {
                        shown = true;
                        shownAt = answeredAt;
                        cpuAtFrame = threadCpuMs();
                        allCpuAtFrame = processCpuMs();
                        loop.quit();
                    }
                });
                auto onSync = QObject::connect(
                    window, &QQuickWindow::beforeSynchronizing, window,
                    [&] {
                        if (answerSeen)
                            answerSynced = true;
                    },
                    Qt::DirectConnection);
                auto onSwap = QObject::connect(
                    window, &QQuickWindow::frameSwapped, window,
                    [&] {
                        ++swaps;
                        if (answerSynced && !answerSwapped) {
                            swappedNs = t.nsecsElapsed();
                            answerSwapped = true;
                        }
                    },
                    Qt::DirectConnection);
                QString frames; // when frames were drawn meanwhile, for the key's own line
                auto onFrame = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
                    if (!shown)
                        frames += QString::number(double(t.nsecsElapsed()) / 1e6, 'f', 1) + u' ';
                    if (answerSwapped && !shown) {
                        shownAt = double(swappedNs) / 1e6;
                        cpuAtFrame = threadCpuMs();
                        allCpuAtFrame = processCpuMs();
                        loop.quit();
                    }
                    if (answerSwapped)
                        shown = true;
                });
                watch.start();
                t.start();
                const double cpu = threadCpuMs();
                const double allCpu = processCpuMs();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QGuiApplication::sendEvent(window, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QGuiApplication::sendEvent(window, &release);
                // The key's own refresh does not count: its answer does.
                answered = false;
                answerSeen = false;
                QTimer::singleShot(10000, &loop, &QEventLoop::quit);
                if (!shown)
                    loop.exec();
                if (!shown)
                    std::fprintf(stderr, "no frame for %s\n", qPrintable(state->query()));
                keys.push_back(shownAt);
                cpus.push_back(cpuAtFrame - cpu);
                answers.push_back(answeredAt);
                processCpus.push_back(allCpuAtFrame - allCpu);
                if (qEnvironmentVariableIsSet("SEARCH_FRAMES_KEYS"))
                    std::fprintf(stderr,
                                 "key \"%s\": %.1f ms wall (answer after %.1f ms), %.1f ms CPU, "
                                 "%d results; frames at %s\n",
                                 qPrintable(state->query()), keys.back(), answers.back(),
                                 cpus.back(), state->items()->count(), qPrintable(frames));
                QObject::disconnect(onChange);
                QObject::disconnect(onFrame);
                QObject::disconnect(onSync);
                QObject::disconnect(onSwap);
                QTest::qWait(120); // a quick typist's pace
                const auto stall = watch.stop();
                typingStall.first = std::max(typingStall.first, stall.first);
                typingStall.second = std::max(typingStall.second, stall.second);
            }
            std::printf("  \"%s\": %d results (%.1f %%)\n", qPrintable(q), state->items()->count(),
                        100.0 * state->items()->count() /
                            std::max(1, services->library()->count()));
        }
        std::printf("%s: key press to the frame with its results over %zu keys: p50 %.1f ms, "
                    "p95 %.1f ms, max %.1f ms wall; interface thread CPU p50 %.1f ms, p95 %.1f ms; "
                    "longest interface-thread stretch while typing %.1f ms wall, %.1f ms CPU\n",
                    name, keys.size(), percentile(keys, 0.5), percentile(keys, 0.95),
                    percentile(keys, 1.0), percentile(cpus, 0.5), percentile(cpus, 0.95),
                    typingStall.first, typingStall.second);
        std::printf("%s: the answer in from the key press: p50 %.1f ms, p95 %.1f ms; process CPU "
                    "(all threads, the rasteriser's too) from the key press to that frame: p50 "
                    "%.1f ms, p95 %.1f ms\n",
                    name, percentile(answers, 0.5), percentile(answers, 0.95),
                    percentile(processCpus, 0.5), percentile(processCpus, 0.95));
    };
    type("broad",
         {QStringLiteral("монтаж свет"), QStringLiteral("davinci лучший"), QStringLiteral("камера"),
          QStringLiteral("цвет grading"), QStringLiteral("#монтаж")});
    type("narrow", {QStringLiteral("vimeo кухне"), QStringLiteral("мастерская монтажа"),
                    QStringLiteral("#glitch"), QStringLiteral("алиса свет vimeo")});
    return 0;
}
