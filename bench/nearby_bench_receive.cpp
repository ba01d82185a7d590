// The window while it receives one large file: the real program's window (services, shell,
// banner) under a display takes an upload from a mivora-cli in another process over
// loopback. Reported: the longest time between two turns of the interface thread's event loop
// and that thread's CPU time in that gap, while idle before the upload and while receiving;
// the frame intervals; and the resident memory before the upload and at its peak.
//   xvfb-run -a -s "-screen 0 1280x800x24" nearby_bench_receive [SIZE_MIB] [--hidden]
// --hidden hides the window during the upload: what remains on the interface thread is the
// receive itself and the progress reaching the banner's state and bindings, without the
// waits for the render thread that every frame of a software renderer brings.
// Goal: no stall over 16 ms from progress updates; under 100 MB more memory.
#include "bench_window.h"
#include "nearby/nearby.h"
#include "nearby_bench_wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

namespace {

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double rssMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toDouble() /
                   1024;
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * p)];
}

// The longest gaps between turns of the event loop, seen by a 1 ms timer.
struct Turns {
    QTimer ping;
    QElapsedTimer clock;
    qint64 lastCpu = 0;
    QElapsedTimer since; // from the last reset
    double longest = 0, longestCpu = 0, cpuOfLongest = 0, longestEndedAt = 0;
    std::vector<double> gaps;

    Turns()
    {
        ping.setTimerType(Qt::PreciseTimer);
        ping.setInterval(1);
        QObject::connect(&ping, &QTimer::timeout, [this] {
            const qint64 cpu = threadCpuNs();
            if (clock.isValid()) {
                const double gap = double(clock.nsecsElapsed()) / 1e6;
                const double gapCpu = double(cpu - lastCpu) / 1e6;
                gaps.push_back(gap);
                if (gap > longest) {
                    longest = gap;
                    cpuOfLongest = gapCpu;
                    longestEndedAt = double(since.nsecsElapsed()) / 1e6;
                }
                longestCpu = std::max(longestCpu, gapCpu);
            }
            clock.restart();
            lastCpu = cpu;
        });
        ping.start();
    }
    void reset()
    {
        longest = longestCpu = cpuOfLongest = longestEndedAt = 0;
        gaps.clear();
        since.start();
        clock.invalidate();
    }
    void print(const char *what) const
    {
        std::printf(
            "%s: longest stall %.1f ms wall (%.1f ms interface-thread CPU in it, ended %.0f ms "
            "in), longest CPU between turns %.1f ms, turns over 16 ms: %zu of %zu\n",
            what, longest, cpuOfLongest, longestEndedAt, longestCpu,
            size_t(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 16; })),
            gaps.size());
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qint64 mib = 1024;
    bool hidden = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--hidden")
            hidden = true;
        else
            mib = std::max(1, atoi(argv[i]));
    }
    QTemporaryDir work(QStringLiteral(MIVORA_BUILD_DIR "/nearby-receive.XXXXXX"));
    QFile empty(work.filePath(QStringLiteral("empty.json")));
    (void)empty.open(QIODevice::WriteOnly);
    empty.write(R"({"videos":[],"folders":[]})");
    empty.close();
    BenchHome home(empty.fileName());

    QGuiApplication app(argc, argv);
    BenchWindow bench;
    if (!bench.open(QSize(1280, 800)))
        return 1;
    Nearby &nearby = Nearby::instance();
    nearby.transport().setPreferredPort(0);
    nearby.setReceiveFolder(work.filePath(QStringLiteral("received")));
    nearby.start(QStringLiteral("bench-receiver"), QStringLiteral("Bench"));
    if (!nearby.isStarted()) {
        std::fprintf(stderr, "nearby sharing did not start\n");
        return 1;
    }
    // The user's "Принять": the offer is taken as soon as it is on screen.
    QObject::connect(&nearby, &Nearby::incoming, &nearby, [&](const IncomingTransfer &offer) {
        QTimer::singleShot(300, &nearby, [&nearby, offer] { nearby.accept(offer); });
    });

    const QString source = work.filePath(QStringLiteral("source.bin"));
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1 << 20, '\0');
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 % 251);
        for (qint64 i = 0; i < mib; ++i)
            f.write(block);
    }

    std::vector<double> frames;
    QElapsedTimer frame;
    QQuickWindow *window = bench.window;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (frame.isValid())
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        frame.restart();
    });

    Turns turns;
    runFor(300);
    turns.reset();
    runFor(2000);
    turns.print("idle window, 2 s");

    if (hidden)
        window->hide();
    double peak = 0;
    QTimer memory;
    memory.setInterval(20);
    QObject::connect(&memory, &QTimer::timeout, [&] { peak = std::max(peak, rssMb("VmRSS:")); });
    const double before = rssMb("VmRSS:");
    memory.start();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), work.filePath(QStringLiteral("sender")));
    QProcess sender;
    sender.setProcessEnvironment(env);
    sender.setStandardErrorFile(QProcess::nullDevice());
    sender.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer wall;
    wall.start();
    const qint64 cpu0 = threadCpuNs();
    sender.start(QStringLiteral(MIVORA_CLI),
                 {QStringLiteral("nearby"), QStringLiteral("send"), QStringLiteral("--host"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(nearby.transport().port()), QStringLiteral("--file"), source});
    // Counted from the acceptance: the wait for the answer is no work.
    if (!runUntil([&] { return nearby.receiveState().has_value(); }, 30000)) {
        std::fprintf(stderr, "the offer never came\n");
        return 1;
    }
    turns.reset();
    frames.clear();
    const double acceptedAt = double(wall.nsecsElapsed()) / 1e9;
    if (!runUntil([&] { return nearby.receiveState() && nearby.receiveState()->done; }, 600000)) {
        std::fprintf(stderr, "the upload never ended\n");
        return 1;
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9 - acceptedAt;
    const double cpu = double(threadCpuNs() - cpu0) / 1e9;
    memory.stop();
    const bool failed = nearby.receiveState()->failed;
    turns.print(hidden ? "receiving, window hidden" : "receiving, window shown");
    std::printf("received %lld MiB in %.2f s (%.0f MiB/s)%s; interface-thread CPU %.2f s\n", mib,
                seconds, double(mib) / seconds, failed ? " FAILED" : "", cpu);
    std::printf("frames while receiving: %zu, interval p50 %.1f ms, p95 %.1f ms, max %.1f ms\n",
                frames.size(), percentile(frames, 0.5), percentile(frames, 0.95),
                percentile(frames, 1.0));
    std::printf("memory: %.0f MB before, %.0f MB at peak, %.0f MB more (goal < 100 MB)\n",
                before * 1.048576, peak * 1.048576, (peak - before) * 1.048576);
    sender.waitForFinished(30000);
    return failed ? 1 : 0;
}
