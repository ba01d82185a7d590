// Arbitrary text as a message from the player page's script channel.

#include "ui/detail/player_controller.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_player_bridge";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    PlayerController player;
    int ended = 0;
    QObject::connect(&player, &PlayerController::ended, [&ended] { ++ended; });
    // One input may hold several messages, one a line, as a page sends them over time.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &message : text.split(u'\n')) {
        player.handle(message);
        check(std::isfinite(player.position()));
        check(player.playing() == (player.state() == 1 || player.state() == 3));
    }
    check(ended <= text.count(u'\n') + 1);
    return 0;
}
