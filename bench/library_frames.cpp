/*
 * Drives the library window through a scripted session and prints timings to stdout. The window's
 * frameSwapped signal paces everything: it advances the scroll by one step and ends the wait after
 * each later change. Alongside, capture() picks per-frame durations out of Qt's own log messages
 * into two lists shared between threads, which percentile() later reduces to the printed figures.
 * Logging rules and the message handler have to be in place before the application object exists,
 * and the lists are emptied just before the scroll so start-up frames do not count.
 */
#include "bench_window.h"
#include "data/prefs.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

// The library screen with a large library, under a real display (Xvfb):
//   library_frames LIBRARY.json [THUMBNAILS_DIR] [--size WxH]
// 1. scrolls the grid from top to bottom at a steady speed and reports the intervals between
//    presented frames (p50, p95, max, frames over 50 ms);
// 2. changes the sort, the filter and the view and reports the time from the change to the
//    first frame that shows it;
// 3. reports the resident memory after the scroll.
namespace {

// The threaded render loop's own timing: the interface thread's share of a frame (polish,
// sync lock, animations) and the render thread's, so a slow frame can be told apart.
QMutex logLock;
// Milliseconds, one entry per matching log line. Messages arrive on whichever thread logs them, so
// every read, clear and append holds logLock.
std::vector<double> guiTimes, renderTimes;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // blockedForSync is matched but not captured, so it stays out of the sum: polish=3, lock=1,
    // animations=2 is stored as 6.
    static const QRegularExpression rendered(QStringLiteral(R"(frame rendered in (\d+)ms)"));
    static const QRegularExpression prepared(QStringLiteral(
        R"(Frame prepared, polish=(\d+) ms, lock=(\d+) ms, blockedForSync=\d+ ms, animations=(\d+) ms)"));
    // Timing messages end here whether or not a pattern matches, so they never reach stderr. The
    // category pointer may be null.
    if (QByteArrayView(context.category ? context.category : "").startsWith("qt.scenegraph.time")) {
        QMutexLocker locker(&logLock);
        if (auto m = rendered.match(message); m.hasMatch())
            renderTimes.push_back(m.captured(1).toDouble());
        else if (auto m = prepared.match(message); m.hasMatch())
            guiTimes.push_back(m.captured(1).toDouble() + m.captured(2).toDouble() +
                               m.captured(3).toDouble());
        return;
    }
    // Debug messages are dropped. Qt numbers info above fatal, so info messages pass this test
    // along with warnings.
    if (type >= QtWarningMsg && !message.startsWith(QLatin1String("Mivora: metadata")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Takes a copy, so sorting leaves the caller's order alone. p runs from 0 to 1 and the index is
// rounded down: with 10 values, 0.95 gives 9 * 0.95 = 8.55, the element at index 8, and 1.0 gives
// the maximum.
double percentile(std::vector<double> v, double p)
{
    // Without this, size() - 1 would wrap around to a huge index.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * p)];
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmRSS:   123456 kB"; dropping the six-character label and trimming
    // leaves the number first.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The scroller inside the collection: the first visible item with a content position.
QQuickItem *scroller(QQuickItem *root)
{
    // Visibility in Qt Quick includes the parents', so a hidden view is skipped with its whole
    // subtree.
    if (!root || !root->isVisible())
        return nullptr;
    if (root->metaObject()->indexOfProperty("contentY") >= 0)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = scroller(child))
            return found;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString library, thumbnails;
    QSize size(1280, 800);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            // "1920x1080" splits into 1920 and 1080; a missing part becomes 0.
            const QList<QByteArray> wh = QByteArray(argv[++i]).split('x');
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (library.isEmpty()) {
            library = QString::fromLocal8Bit(arg);
        } else {
            thumbnails = QString::fromLocal8Bit(arg);
        }
    }
    if (library.isEmpty()) {
        std::fprintf(stderr, "usage: library_frames LIBRARY.json [THUMBNAILS_DIR] [--size WxH]\n");
        return 2;
    }
    // Declared before the application and the window, so it is destroyed after both.
    BenchHome home(library);
    if (!thumbnails.isEmpty()) {
        const QString target = home.filePath(QStringLiteral("cache/Mivora/Mivora/thumbnails"));
        QDir().mkpath(target);
        // Top-level files only; QFile::copy leaves a file that already exists untouched.
        for (QDirIterator it(thumbnails, QDir::Files); it.hasNext();) {
            const QString file = it.next();
            QFile::copy(file, target + u'/' + QFileInfo(file).fileName());
        }
    }

    qputenv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true");
    qInstallMessageHandler(capture);
    QGuiApplication app(argc, argv);
    BenchWindow bench;
    if (!bench.open(size))
        return 1;
    QQuickWindow *window = bench.window;
    auto &services = bench.services;
    QQmlApplicationEngine &engine = *bench.engine;
    QTest::qWait(2500); // start-up, the first thumbnails, the warm-up
    std::printf("items: %d, window %dx%d\n", services->library->count(), size.width(),
                size.height());

    auto *collection = window->findChild<QQuickItem *>(QStringLiteral("collection"));
    QQuickItem *flick = scroller(collection);
    // scroller() accepts null, so this one check also covers a collection that was not found.
    if (!flick) {
        std::fprintf(stderr, "no scrolling collection\n");
        return 1;
    }

    // 1. A steady scroll from top to bottom, one step per presented frame.
    const double speed = qEnvironmentVariableIntValue("SCROLL_SPEED") > 0
                             ? qEnvironmentVariableIntValue("SCROLL_SPEED")
                             : 2400; // logical pixels per second
    std::vector<double> intervals;
    QElapsedTimer clock, frame;
    bool done = false;
    // With the window as context object the step runs on the interface thread even when the signal
    // comes from the render thread, so intervals and done need no lock.
    auto scrollStep = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (done)
            return;
        // The first frame has no earlier one to measure from, so it adds no interval.
        if (frame.isValid())
            intervals.push_back(double(frame.nsecsElapsed()) / 1e6);
        frame.restart();
        // Read again on each frame, because a view can revise its content height while scrolling.
        double end = flick->property("contentHeight").toDouble() - flick->height();
        if (const int limit = qEnvironmentVariableIntValue("SCROLL_PIXELS"); limit > 0)
            end = std::min(end, double(limit));
        // The position follows elapsed time, not the frame count, so slow frames take longer
        // jumps: at 2400 pixels per second, a 50 ms frame moves 120 pixels.
        const double y = std::min(end, speed * double(clock.nsecsElapsed()) / 1e9);
        flick->setProperty("contentY", y);
        if (y >= end)
            done = true;
        // Requests the next frame, and with it the next step; without it the chain could stop.
        window->update();
    });
    {
        QMutexLocker locker(&logLock);
        guiTimes.clear();
        renderTimes.clear();
    }
    clock.start();
    window->update();
    if (!QTest::qWaitFor([&] { return done; }, 600000))
        std::fprintf(stderr, "the scroll did not reach the end in 10 minutes\n");
    // After a timeout done is still false, and the handler would go on scrolling during the
    // measurements below.
    QObject::disconnect(scrollStep);
    const double over50 =
        double(std::count_if(intervals.begin(), intervals.end(), [](double t) { return t > 50; }));
    std::printf("scroll %.0f px in %.1f s: %zu frames, interval p50 %.1f ms, p95 %.1f ms, max %.1f "
                "ms, over 50 ms: %.0f\n",
                flick->property("contentY").toDouble(), double(clock.elapsed()) / 1000,
                intervals.size(), percentile(intervals, 0.5), percentile(intervals, 0.95),
                percentile(intervals, 1.0), over50);
    {
        QMutexLocker locker(&logLock);
        std::printf(
            "  interface thread per frame: p50 %.0f ms, p95 %.0f ms, max %.0f ms; render thread: "
            "p50 %.0f ms, p95 %.0f ms, max %.0f ms\n",
            percentile(guiTimes, 0.5), percentile(guiTimes, 0.95), percentile(guiTimes, 1.0),
            percentile(renderTimes, 0.5), percentile(renderTimes, 0.95),
            percentile(renderTimes, 1.0));
    }
    QTest::qWait(500);
    std::printf("resident memory after the scroll: %.0f MB\n", double(residentKb()) / 1024);
    flick->setProperty("contentY", 0);
    QTest::qWait(500);

    // 2. From a change to the first frame that shows it.
    Prefs &prefs = *services->prefs;
    struct Change {
        const char *name;
        std::function<void()> run;
    };
    QObject *servicesSingleton =
        engine.singletonInstance<QObject *>(qmlTypeId("Mivora", 1, 0, "Services"));
    auto *navObject =
        servicesSingleton ? servicesSingleton->property("nav").value<QObject *>() : nullptr;
    // The method is looked up by name and argument types at run time, so renaming it would still
    // compile.
    const auto filter = [navObject](const char *smart) {
        QMetaObject::invokeMethod(navObject, "filter", Q_ARG(QString, QString()),
                                  Q_ARG(QString, QString()),
                                  Q_ARG(QString, QString::fromLatin1(smart)));
    };
    // Order matters: each change starts from the state the previous ones left. The second "newest"
    // undoes "longest", "all" undoes "unwatched" and "grid" undoes "list".
    const std::vector<Change> changes = {
        {"sort: by title", [&] { prefs.setSort(LibrarySort::title); }},
        {"sort: newest", [&] { prefs.setSort(LibrarySort::newest); }},
        {"sort: longest", [&] { prefs.setSort(LibrarySort::duration); }},
        {"sort: newest", [&] { prefs.setSort(LibrarySort::newest); }},
        {"filter: unwatched", [&] { filter("unwatched"); }},
        {"filter: all", [&] { filter("all"); }},
        {"view: list", [&] { prefs.setView(LibraryView::list); }},
        {"view: grid", [&] { prefs.setView(LibraryView::grid); }},
    };
    for (const Change &c : changes) {
        bool shown = false;
        QElapsedTimer t;
        auto once =
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { shown = true; });
        // Started before the change runs, so work done synchronously inside the setter counts too.
        t.start();
        c.run();
        window->update();
        if (!QTest::qWaitFor([&] { return shown; }, 60000))
            std::fprintf(stderr, "%s: no frame was drawn\n", c.name);
        // The handler refers to shown, which ends with this iteration while the window lives on.
        QObject::disconnect(once);
        std::printf("%-20s %6.1f ms to the first frame\n", c.name, double(t.nsecsElapsed()) / 1e6);
        // Lets follow-up frames of this change pass before the next one is timed.
        QTest::qWait(700);
    }
    return 0;
}
