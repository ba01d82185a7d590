/*
 * Lets two transports in one process discover each other through a live Avahi daemon. Each must
 * list the other with its address resolved but leave itself out, and a stopped one must vanish
 * from the other's list. Results arrive through the event loop, so the test polls with a 20 second
 * limit.
 */
#include "nearby/avahi_discovery.h"
#include "nearby/transport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two copies in one process find each other through the local Avahi daemon (scripts/test
// starts one confined to the loopback interface).
TEST(AvahiDiscovery, PeersAppearResolvedAndDisappearWhenStopped)
{
    if (!AvahiDiscovery().connected())
        GTEST_SKIP() << "no Avahi daemon reachable; scripts/start-avahi starts one on loopback";

    // The process id keeps two runs on one daemon apart: process 4711 advertises A-4711 and B-4711
    // and looks for nothing else.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    NearbyTransport a(new AvahiDiscovery);
    NearbyTransport b(new AvahiDiscovery);
    a.setPreferredPort(0);
    b.setPreferredPort(0);
    ASSERT_TRUE(a.start(
        "A-" + suffix, "Copy A " + suffix, [] {}, [](RawTransfer) {}));
    ASSERT_TRUE(b.start(
        "B-" + suffix, "Copy B " + suffix, [] {}, [](RawTransfer) {}));

    auto find = [](const NearbyTransport &t, const QString &id) -> std::optional<NearbyDevice> {
        for (const NearbyDevice &d : t.devices())
            if (d.id == id)
                return d;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(b, "A-" + suffix).has_value(); }, 20000));
    // Copied out by value, so the checks below hold one snapshot even if the device list changes.
    const NearbyDevice seen = *find(b, "A-" + suffix);
    EXPECT_EQ(seen.name, "Copy A " + suffix);
    EXPECT_EQ(seen.os, "linux");
    EXPECT_EQ(seen.kind(), "Linux");
    EXPECT_EQ(seen.version, 2);
    EXPECT_EQ(seen.port, a.port());
    EXPECT_FALSE(seen.addresses.isEmpty());
    EXPECT_TRUE(seen.host.endsWith(".local"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(a, "B-" + suffix).has_value(); }, 20000));
    // Each copy sees its own advertisement too, and leaves it out.
    QTest::qWait(300);
    EXPECT_FALSE(find(a, "A-" + suffix));
    EXPECT_FALSE(find(b, "B-" + suffix));

    a.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find(b, "A-" + suffix).has_value(); }, 20000));
    // A refresh forgets the known devices at once, so the list is checked without a wait.
    b.refresh();
    EXPECT_TRUE(b.devices().isEmpty());
}

} // namespace
