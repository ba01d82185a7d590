#include "bench_window.h"
#include "ui/nav.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

// The detail pane with a large library, under a real display (Xvfb):
//   detail_frames LIBRARY.json [--size WxH] [--pages N]
// 1. opens the first item in the side pane with the whole library as its queue and reports
//    the time from the call to the first frame that shows its page;
// 2. pages forward with the arrow key N times (one press per paging animation) and reports
//    the intervals between presented frames meanwhile (p50, p95, max).
namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * p)];
}

QQuickItem *find(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString library;
    QSize size(1280, 800);
    int pages = 30;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            const QList<QByteArray> wh = QByteArray(argv[++i]).split('x');
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (arg == "--pages" && i + 1 < argc) {
            pages = QByteArray(argv[++i]).toInt();
        } else {
            library = QString::fromLocal8Bit(arg);
        }
    }
    if (library.isEmpty()) {
        std::fprintf(stderr, "usage: detail_frames LIBRARY.json [--size WxH] [--pages N]\n");
        return 2;
    }
    BenchHome home(library);

    QGuiApplication app(argc, argv);
    BenchWindow bench;
    if (!bench.open(size))
        return 1;
    QQuickWindow *window = bench.window;
    QTest::qWait(2500); // start-up and the warm-up
    QQuickItem *shell = find(window->contentItem(), QStringLiteral("shell"));
    auto *nav = shell ? qvariant_cast<Nav *>(shell->property("nav")) : nullptr;
    if (!nav) {
        std::fprintf(stderr, "no shell\n");
        return 1;
    }
    QStringList ids;
    for (const auto &v : bench.services->library->videos())
        ids.append(v->id);
    std::printf("items: %lld, window %dx%d\n", qlonglong(ids.size()), size.width(), size.height());

    // 1. Open: from the call to the first presented frame with the page on screen; once as the
    // first opening after start-up, once again after the pane was closed.
    QElapsedTimer clock;
    double opened = -1;
    auto openPane = [&](const QString &id, const char *what) {
        opened = -1;
        auto watch = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            QQuickItem *pager = find(window->contentItem(), QStringLiteral("detailPager"));
            QQuickItem *title = pager ? find(pager, QStringLiteral("detailTitle")) : nullptr;
            if (opened < 0 && title && title->isVisible() &&
                !title->property("text").toString().isEmpty())
                opened = double(clock.nsecsElapsed()) / 1e6;
            else
                window->update();
        });
        clock.start();
        nav->openPane(id, ids);
        const double call = double(clock.nsecsElapsed()) / 1e6;
        if (!QTest::qWaitFor([&] { return opened >= 0; }, 10000)) {
            std::fprintf(stderr, "the page never showed\n");
            return false;
        }
        QObject::disconnect(watch);
        std::printf("%s: %.1f ms to the first frame with the page (%.1f ms in the call)\n", what,
                    opened, call);
        QTest::qWait(600); // the pane's slide
        return true;
    };
    if (!openPane(ids.first(), "first open in the pane"))
        return 1;
    nav->closePane();
    QTest::qWait(800);
    if (!openPane(ids.value(ids.size() / 2), "open again"))
        return 1;
    nav->closePane();
    QTest::qWait(800);
    if (!openPane(ids.first(), "open the first item"))
        return 1;

    // 2. Paging: one press per animation, frames measured throughout.
    std::vector<double> intervals;
    QElapsedTimer frame;
    bool measuring = true;
    auto step = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!measuring)
            return;
        if (frame.isValid())
            intervals.push_back(double(frame.nsecsElapsed()) / 1e6);
        frame.restart();
        window->update();
    });
    window->update();
    for (int i = 0; i < pages; ++i) {
        QTest::keyClick(window, Qt::Key_Right);
        QTest::qWait(450);
    }
    measuring = false;
    QObject::disconnect(step);
    std::printf("paging %d times: %s, %zu frames, interval p50 %.1f ms, p95 %.1f ms, max %.1f ms\n",
                pages,
                qPrintable(nav->pane() == ids.value(pages) ? QStringLiteral("reached")
                                                           : QStringLiteral("NOT reached")),
                intervals.size(), percentile(intervals, 0.5), percentile(intervals, 0.95),
                percentile(intervals, 1.0));
    return 0;
}
