// Starts of the embedded player and its memory over repeated use, against a local stand-in
// for YouTube's embedded player: the first start (the engine's own start included), a
// later start, and the memory of the program and its web engine processes before and after
// opening and closing the player 20 times. A start is the time from placing the view to the
// stand-in's first report arriving through the script channel.
//
//   player_bench [--warm-up]   (--warm-up: start the engine before the first player; the
//                               program itself starts it with the first player)

#include "app/app_services.h"
#include "fixtures/player/fake_youtube.h"
#include "ui/detail/player_controller.h"
#include "ui/detail/web_player.h"
#include "ui/services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

namespace {

struct Memory {
    double rssMb = 0;
    double pssMb = 0;
    int processes = 0;
};

// This process and every process below it (the web engine's zygote and renderers).
Memory memory()
{
    QHash<qint64, qint64> parentOf;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name may hold spaces; the fields after its closing parenthesis don't.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf.insert(pid, fields[1].toLongLong());
    }
    const qint64 self = QCoreApplication::applicationPid();
    auto below = [&](qint64 pid) {
        for (int depth = 0; pid > 1 && depth < 16; ++depth, pid = parentOf.value(pid)) {
            if (pid == self)
                return true;
        }
        return false;
    };
    auto field = [](const QString &path, const QByteArray &name) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').first().toDouble() / 1024;
        }
        return 0.0;
    };
    Memory m;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        if (!below(it.key()))
            continue;
        ++m.processes;
        m.rssMb += field(QStringLiteral("/proc/%1/status").arg(it.key()), "VmRSS:");
        m.pssMb += field(QStringLiteral("/proc/%1/smaps_rollup").arg(it.key()), "Pss:");
    }
    return m;
}

void print(const char *what, const Memory &m)
{
    std::printf("%-34s RSS %7.1f MB  PSS %7.1f MB  (%d processes)\n", what, m.rssMb, m.pssMb,
                m.processes);
}

class Bench {
public:
    explicit Bench(QQmlEngine &engine, QQuickWindow &window) : _engine(engine), _window(window)
    {
        // Watches the interface thread: the longest it went without running a 5 ms timer.
        _tick.setInterval(5);
        QObject::connect(&_tick, &QTimer::timeout,
                         [this] { _longest = std::max(_longest, _sinceTick.restart()); });
    }

    // Milliseconds to the first report, or -1.
    double start(const QString &url)
    {
        _controller = std::make_unique<PlayerController>();
        QElapsedTimer clock;
        _longest = 0;
        _sinceTick.start();
        _tick.start();
        clock.start();
        // Compiling the view's type the first time loads the web engine's QML module.
        QQmlComponent component(&_engine);
        component.setData("import Mivora\nInlinePlayer {}", QUrl());
        _player.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("url"), url},
             {QStringLiteral("controller"), QVariant::fromValue(_controller.get())}})));
        if (!_player) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return -1;
        }
        _player->setParentItem(_window.contentItem());
        _player->setSize(QSizeF(640, 360));
        // The first report; waited for in a running event loop, which drives the engine's
        // work on this thread (QTest::qWaitFor's sleeps would slow it down).
        QEventLoop loop;
        QObject::connect(_controller.get(), &PlayerController::changed, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (_controller->state() < 0)
            loop.exec();
        const bool reported = _controller->state() >= 0;
        const double ms = clock.nsecsElapsed() / 1e6;
        _tick.stop();
        return reported ? ms : -1;
    }
    void close()
    {
        _player.reset();
        _controller.reset();
    }
    // The longest stall of the interface thread during the last start.
    qint64 longestStall() const { return _longest; }

private:
    QQmlEngine &_engine;
    QQuickWindow &_window;
    std::unique_ptr<PlayerController> _controller;
    std::unique_ptr<QQuickItem> _player;
    QTimer _tick;
    QElapsedTimer _sinceTick;
    qint64 _longest = 0;
};

// Lets the engine finish what it does in the background (processes ending, caches).
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const bool warm = argc > 1 && qstrcmp(argv[1], "--warm-up") == 0;
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    // Nearby sharing stays off: it has nothing to do with the player.
    QDir().mkpath(home.filePath(QStringLiteral("config/Mivora")));
    QFile conf(home.filePath(QStringLiteral("config/Mivora/Mivora.conf")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("[General]\nnearby.enabled=false\n");
    conf.close();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WebPlayer::initialize();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mivora"));
    QCoreApplication::setApplicationName(QStringLiteral("Mivora"));
    const std::unique_ptr<AppServices> services = AppServices::start({});
    Services::install(services.get());

    FakeYouTube youtube(QStringLiteral(MIVORA_FIXTURES "/player/embed.html"));
    if (!youtube.ready()) {
        std::fprintf(stderr, "the stand-in player could not be served\n");
        return 1;
    }
    const QString url = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    const quint16 port = youtube.port();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(640, 360);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    settle(500);
    print("before any player", memory());

    if (warm) {
        QElapsedTimer clock;
        clock.start();
        WebPlayer::warmUp();
        std::printf("warm-up call                       %7.1f ms on the interface thread\n",
                    clock.nsecsElapsed() / 1e6);
        settle(2000);
        print("after the warm-up", memory());
    }
    WebPlayer::setRoute([port](const QUrl &u) { return FakeYouTube::route(u, port); });

    Bench bench(engine, window);
    const double first = bench.start(url);
    std::printf("first start                        %7.1f ms  (longest stall %lld ms)\n", first,
                bench.longestStall());
    print("first player open", memory());
    bench.close();
    settle(1000);
    const double later = bench.start(url);
    std::printf("later start                        %7.1f ms  (longest stall %lld ms)\n", later,
                bench.longestStall());
    bench.close();
    settle(2000);

    const Memory before = memory();
    print("before 20 opens", before);
    double slowest = 0;
    double total = 0;
    for (int i = 0; i < 20; ++i) {
        const double ms = bench.start(url);
        if (ms < 0) {
            std::fprintf(stderr, "start %d never reported\n", i + 1);
            return 1;
        }
        slowest = std::max(slowest, ms);
        total += ms;
        bench.close();
    }
    std::printf("20 starts                          %7.1f ms mean, %.1f ms slowest\n", total / 20,
                slowest);
    settle(3000);
    const Memory after = memory();
    print("after 20 opens and closes", after);
    std::printf("growth                             RSS %+.1f MB  PSS %+.1f MB\n",
                after.rssMb - before.rssMb, after.pssMb - before.pssMb);
    return first < 0 || later < 0 ? 1 : 0;
}
