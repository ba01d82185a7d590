// How long the send sheet takes to list a peer that already advertises: a real mivora-cli
// `nearby serve` in a home of its own announces itself through the Avahi daemon; this
// process runs its own controller (as the window does from start-up) and, for each round,
// does what opening the sheet does (the model's refresh: the list is emptied and browsing
// starts again), then times until the peer's row is in the model.
//   nearby_bench_discovery [ROUNDS]        Goal: the row within 2 s of opening.
#include "data/library.h"
#include "nearby/avahi_discovery.h"
#include "nearby/nearby.h"
#include "nearby_bench_wait.h"
#include "ui/nearby/nearby_send_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool listed(const NearbySendModel &model, const QString &name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row), NearbySendModel::NameRole).toString() == name)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    if (!AvahiDiscovery().connected()) {
        std::fprintf(stderr, "nearby_bench_discovery: no Avahi daemon (scripts/start-avahi)\n");
        return 1;
    }
    QTemporaryDir home;
    const QString peerName = QStringLiteral("Peer-") + QString::number(app.applicationPid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    QProcess peer;
    peer.setProcessEnvironment(env);
    peer.start(QStringLiteral(MIVORA_CLI),
               {QStringLiteral("nearby"), QStringLiteral("serve"), QStringLiteral("--name"),
                peerName, QStringLiteral("--decline-all")});
    QString said;
    if (!runUntil(
            [&] {
                said += QString::fromUtf8(peer.readAllStandardOutput());
                return said.contains(QStringLiteral("listening on port"));
            },
            10000)) {
        std::fprintf(stderr, "nearby_bench_discovery: the peer did not start\n");
        return 1;
    }

    Library library(home.filePath(QStringLiteral("own-library.json")));
    Nearby nearby(new AvahiDiscovery);
    nearby.transport().setPreferredPort(0);
    nearby.start(QStringLiteral("bench-") + QString::number(app.applicationPid()),
                 QStringLiteral("Bench"));
    NearbySendModel model(library, nearby);
    // The peer has been seen once before the rounds: it is "already advertising".
    if (!runUntil([&] { return listed(model, peerName); }, 20000)) {
        std::fprintf(stderr, "nearby_bench_discovery: the peer was never seen\n");
        return 1;
    }

    std::vector<double> wall, cpu;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const qint64 c = threadCpuNs();
        model.refresh();
        const bool seen = runUntil([&] { return listed(model, peerName); }, 10000);
        wall.push_back(seen ? double(t.nsecsElapsed()) / 1e6 : 1e9);
        cpu.push_back(double(threadCpuNs() - c) / 1e6);
        runFor(200);
    }
    peer.terminate();
    peer.waitForFinished(3000);

    std::vector<double> sorted = wall;
    std::sort(sorted.begin(), sorted.end());
    std::printf("opening to the peer's row over %d rounds: min %.0f ms, median %.0f ms, max %.0f "
                "ms (interface-thread CPU in the slowest round %.1f ms)\n",
                rounds, sorted.front(), sorted[sorted.size() / 2], sorted.back(),
                cpu[size_t(std::max_element(wall.begin(), wall.end()) - wall.begin())]);
    const bool met = sorted.back() <= 2000;
    std::printf("nearby_bench_discovery: goal (<= 2000 ms every round) %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
