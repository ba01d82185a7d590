/*
 * Drives the shell's window through a list of scripted steps, twice, and prints how many frames
 * each step drew and how long they took. A message handler parses the scene graph's timing log
 * into two shared vectors, under a mutex because the threaded render loop logs from two threads.
 * For each step main clears the vectors, evaluates the script, lets the event loop run, then
 * reduces the samples to a maximum and a 95th percentile. The environment, settings and library
 * copy are prepared before the application object is created. A final wait counts the frames drawn
 * while idle.
 */
#include "bench_window.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

// Frame costs of the shell's animations with the fixture library, read from the scene
// graph's own render-loop timing log. Run under a real display (Xvfb):
//   shell_frames [--verbose] [LIBRARY.json]
namespace {

QMutex logLock;
// --verbose prints every scene graph timing line and what each step returned.
bool verbose = false;
// Milliseconds per frame, in order of arrival. Every access holds logLock.
std::vector<double> guiTimes, renderTimes;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The threaded render loop's lines: the render thread's sync, render and swap, and the
    // interface thread's polish, lock and animations (its wait for the render thread aside).
    static const QRegularExpression rendered(QStringLiteral(R"(frame rendered in (\d+)ms)"));
    static const QRegularExpression prepared(QStringLiteral(
        R"(Frame prepared, polish=(\d+) ms, lock=(\d+) ms, blockedForSync=\d+ ms, animations=(\d+) ms)"));
    // Timing lines end in this branch whether or not a pattern matches. A polish of 2 ms, a lock
    // of 1 and animations of 3 are stored as one gui time of 6.
    if (QByteArrayView(context.category ? context.category : "").startsWith("qt.scenegraph.time")) {
        if (verbose)
            std::fprintf(stderr, "  %s\n", qPrintable(message));
        QMutexLocker locker(&logLock);
        if (auto m = rendered.match(message); m.hasMatch())
            renderTimes.push_back(m.captured(1).toDouble());
        else if (auto m = prepared.match(message); m.hasMatch())
            guiTimes.push_back(m.captured(1).toDouble() + m.captured(2).toDouble() +
                               m.captured(3).toDouble());
        return;
    }
    if (type >= QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

struct Stats {
    int frames = 0;
    double max = 0, p95 = 0;
};

// Takes a copy, so sorting leaves the caller's samples as they were. The p95 index rounds down: 20
// samples give 19 * 0.95 = 18.05, so v[18], the second largest. No samples give all zeros.
Stats stats(std::vector<double> v)
{
    Stats s;
    s.frames = int(v.size());
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.max = v.back();
    s.p95 = v[size_t(double(v.size() - 1) * 0.95)];
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int i = 1; i < argc; ++i)
        verbose = verbose || QByteArrayView(argv[i]) == "--verbose";
    // Declared before the application and the window, so it outlives them and is removed after
    // both. The XDG variables point Qt's standard paths into it, which keeps the user's own data
    // out of the run.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("QT_LOGGING_RULES",
            verbose ? "qt.scenegraph.time.*=true" : "qt.scenegraph.time.renderloop.debug=true");
    QDir().mkpath(home.filePath(QStringLiteral("config/Mivora")));
    QDir().mkpath(home.filePath(QStringLiteral("data/Mivora/Mivora")));
    {
        // The enclosing scope closes the file, so the settings are flushed before the application
        // starts.
        QFile conf(home.filePath(QStringLiteral("config/Mivora/Mivora.conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write("[General]\nonboarded=true\nlanguage=ru\ntheme=light\nnearby.enabled=false\n");
    }
    // The library path has to be the last argument; if that is --verbose, or there is none, the
    // fixture is used.
    const QString library =
        argc > 1 && QByteArrayView(argv[argc - 1]) != "--verbose"
            ? QString::fromLocal8Bit(argv[argc - 1])
            : QStringLiteral(MIVORA_SOURCE_DIR "/tests/fixtures/screens/library.json");
    QFile::copy(library, home.filePath(QStringLiteral("data/Mivora/Mivora/mivora-library.json")));

    qInstallMessageHandler(capture);
    QGuiApplication app(argc, argv);
    BenchWindow bench;
    if (!bench.open(QSize(1280, 800)))
        return 1;
    QQuickWindow *window = bench.window;
    auto &services = bench.services;
    QTest::qWait(1500);
    auto *shell = window->findChild<QQuickItem *>(QStringLiteral("shell"));
    if (!shell) {
        std::fprintf(stderr, "no shell\n");
        return 1;
    }
    // The library must hold at least one item, as front() on an empty list is undefined.
    const QString firstId = services->library->videos().front()->id;

    struct Step {
        const char *name;
        QString script; // evaluated in the shell's context
        int waitMs;
    };
    // Order matters, because steps build on each other: the tab bar switch runs while the window
    // is still 600 wide. Later steps put back the theme, the width of 1280 and the filter before
    // the second round.
    const std::vector<Step> steps = {
        {"tab switch", QStringLiteral("nav.go(AppTab.Folders)"), 600},
        {"tab switch back", QStringLiteral("nav.go(AppTab.Library)"), 600},
        {"sidebar filter", QStringLiteral("nav.filter('sound')"), 600},
        {"detail pane opens", QStringLiteral("nav.openPane('%1', ['%1'])").arg(firstId), 900},
        {"detail pane closes", QStringLiteral("nav.closePane()"), 900},
        {"theme to dark", QStringLiteral("Services.prefs.theme = 'dark'"), 900},
        {"theme to light", QStringLiteral("Services.prefs.theme = 'light'"), 900},
        {"notice in and out", QStringLiteral("Notice.show('Сохранено', 'checkmark')"), 3800},
        {"sheet opens", QStringLiteral("openSettings()"), 900},
        {"glass menu",
         QStringLiteral(
             "Overlays.menu(window.contentItem.children[0].children[0].item, [{label: 'Один'}, "
             "{label: 'Два'}, {label: ''}, {label: 'Три'}], Qt.point(400, 300), null)"),
         900},
        {"narrow layout", QStringLiteral("window.width = 600"), 900},
        {"tab bar switch", QStringLiteral("nav.go(AppTab.Folders)"), 700},
        {"wide layout", QStringLiteral("window.width = 1280"), 900},
        {"all items again", QStringLiteral("nav.filter()"), 600},
    };

    // Steps run in the root's context ("window" is the window) with the shell as their scope.
    // The first round includes what a first use costs (creating items, compiling their
    // shaders); the second shows the same animations once everything exists.
    for (const char *round : {"first use", "again"}) {
        std::printf("\n%s\n%-20s %7s %12s %12s %12s %12s\n", round, "step", "frames", "render max",
                    "render p95", "gui max", "gui p95");
        std::vector<double> allRender, allGui;
        for (const Step &step : steps) {
            {
                // The lock must be released before the waits below. The handler takes it on this
                // thread too, and QMutex is not recursive, so holding it through qWait would
                // deadlock.
                QMutexLocker locker(&logLock);
                guiTimes.clear();
                renderTimes.clear();
            }
            QQmlExpression expression(qmlContext(shell), shell, step.script);
            const QVariant result = expression.evaluate();
            if (verbose)
                std::fprintf(stderr, "%s -> %s\n", step.name, qPrintable(result.toString()));
            if (expression.hasError())
                std::fprintf(stderr, "%s: %s\n", step.name,
                             qPrintable(expression.error().toString()));
            QTest::qWait(step.waitMs);
            // Close whatever the step opened.
            QTest::keyClick(window, Qt::Key_Escape);
            // Frames drawn in these 300 ms, while the opened item closes, count towards the same
            // step.
            QTest::qWait(300);
            QMutexLocker locker(&logLock);
            const Stats r = stats(renderTimes), g = stats(guiTimes);
            allRender.insert(allRender.end(), renderTimes.begin(), renderTimes.end());
            allGui.insert(allGui.end(), guiTimes.begin(), guiTimes.end());
            std::printf("%-20s %7d %10.0fms %10.0fms %10.0fms %10.0fms\n", step.name, r.frames,
                        r.max, r.p95, g.max, g.p95);
        }
        // The totals use the raw samples of all steps, since percentiles of single steps cannot be
        // combined into one.
        const Stats r = stats(allRender), g = stats(allGui);
        std::printf("%-20s %7d %10.0fms %10.0fms %10.0fms %10.0fms\n", "all", r.frames, r.max,
                    r.p95, g.max, g.p95);
    }

    // Idle: no frames should be drawn while nothing moves.
    {
        QMutexLocker locker(&logLock);
        renderTimes.clear();
    }
    QTest::qWait(3000);
    // Destroyed before bench and app, being declared after them, so the lock is free again if
    // their teardown logs timing lines. A steady 60 Hz animation would show about 180 frames here.
    QMutexLocker locker(&logLock);
    std::printf("idle frames in 3 s: %d\n", int(renderTimes.size()));
    return 0;
}
