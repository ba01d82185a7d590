/*
 * Drives the Nearby controller through real HTTP requests on loopback, from an arriving offer to
 * its answer and the uploads that follow. An offer comes out either through the incoming signal
 * or, while nobody is connected to it, through takePending. Tests that use arrive must first
 * connect incoming to the shared collected list, because arrive waits for that list to grow.
 * Accepting an offer with files yields a transfer id, and the uploads must name it.
 */
#include "nearby/nearby.h"

#include "nearby_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Puts a link, a bare string and a malformed file record around the given files, so each offer
// also exercises the parser. With one file, four entries are sent; the tests expect three items
// and one file back.
QByteArray offerWith(const QList<TransferFile> &files)
{
    QJsonArray videos{QJsonObject{{"url", "https://example.com/a"}}, "not an object"};
    for (const TransferFile &f : files)
        videos.append(QJsonObject{
            {"url", ""},
            {"file", QJsonObject{{"id", f.id}, {"name", f.name}, {"size", double(f.size)}}}});
    // A record whose "file" is not a file record.
    videos.append(QJsonObject{{"url", ""}, {"file", QJsonObject{{"id", 1}, {"name", "x"}}}});
    return QJsonDocument(QJsonObject{{"videos", videos}}).toJson(QJsonDocument::Compact);
}

// The sender id can be chosen so that a test can pose as the receiver itself. The name is
// percent-encoded in the header and is expected back as "Phone A".
QByteArray offerRequest(const QByteArray &body, const QByteArray &fromId)
{
    return post("/mivora/v2/offer", body,
                "X-Mivora-From-Id: " + fromId + "\r\nX-Mivora-From-Name: Phone%20A\r\n");
}

class NearbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Port 0 lets the system pick a free port. It has to be set before start, and the real
        // number can be read only afterwards.
        nearby.transport().setPreferredPort(0);
        nearby.setReceiveFolder(dir.path());
        nearby.start("ME", "My computer");
        ASSERT_TRUE(nearby.isStarted());
        port = nearby.transport().port();
    }

    // Sends an offer and returns its pending entry once the controller has it.
    IncomingTransfer arrive(RawClient &client, const QByteArray &body, const QByteArray &from = "P")
    {
        // Counted before writing, so that an offer left from an earlier call is not taken for the
        // new one.
        const auto before = collected.size();
        client.write(offerRequest(body, from));
        EXPECT_TRUE(QTest::qWaitFor([&] { return collected.size() > before; }, 5000));
        // back() on an empty vector is undefined, so a timed-out wait returns a blank entry after
        // the failed expectation.
        return collected.empty() ? IncomingTransfer{} : collected.back();
    }

    // Declared before the controller and therefore destroyed after it, so the receive folder
    // outlives its user.
    QTemporaryDir dir;
    Nearby nearby{nullptr};
    quint16 port = 0;
    std::vector<IncomingTransfer> collected;
};

TEST_F(NearbyTest, OffersWaitUntilSomeoneListensAndOwnOffersAreDeclined)
{
    // The sender id equals the receiver's own id "ME", which is declined without being queued.
    const RawAnswer own = exchange(port, offerRequest(offerWith({}), "ME"));
    EXPECT_EQ(own.body, R"({"accepted":false})");
    EXPECT_TRUE(nearby.takePending().isEmpty());

    // Nothing is connected to incoming yet, so both sends are queued. takePending must return them
    // in order of arrival and leave the queue empty.
    exchange(port, post("/mivora/v1/send", R"({"videos":[{"url":"u1"}]})"));
    exchange(port, post("/mivora/v1/send", R"({"videos":[{"url":"u2"}]})"));
    const auto pending = nearby.takePending();
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].videos()[0].toObject()["url"], "u1");
    EXPECT_EQ(pending[1].videos()[0].toObject()["url"], "u2");
    // These posts carry no name header, so the fallback name is used.
    EXPECT_EQ(pending[0].senderName, "Mivora");
    EXPECT_TRUE(nearby.takePending().isEmpty());

    QObject::connect(&nearby, &Nearby::incoming,
                     [this](const IncomingTransfer &t) { collected.push_back(t); });
    RawClient c(port);
    const IncomingTransfer offer = arrive(c, offerWith({{"f1", "a.txt", 3}}));
    EXPECT_EQ(offer.senderName, "Phone A");
    EXPECT_EQ(offer.videos().size(), 3);
    ASSERT_EQ(offer.files().size(), 1);
    EXPECT_EQ(offer.totalBytes(), 3);
    // With a listener connected, the offer went out by signal and must not be queued as well.
    EXPECT_TRUE(nearby.takePending().isEmpty());
    nearby.decline(offer);
    EXPECT_EQ(c.answer().body, R"({"accepted":false})");
}

TEST_F(NearbyTest, AcceptFollowsTheReceiveToTheEnd)
{
    QObject::connect(&nearby, &Nearby::incoming,
                     [this](const IncomingTransfer &t) { collected.push_back(t); });
    std::vector<double> fractions;
    QObject::connect(&nearby, &Nearby::receiveStateChanged, [&] {
        // The state is optional, so it is tested before it is read.
        if (nearby.receiveState())
            fractions.push_back(nearby.receiveState()->fraction());
    });

    NearbyTransport sender;
    NearbyDevice device{"ME", "My computer", "linux", {"127.0.0.1"}, port, {}, 2};
    const QList<OutgoingFile> files = {
        {{"f1", "one.bin", 100}, writeFile(dir.filePath("src1"), QByteArray(100, '1'))},
        {{"f2", "two.bin", 300}, writeFile(dir.filePath("src2"), QByteArray(300, '2'))},
    };
    std::optional<SendResult> result;
    sender.deliver(device, offerWith({files[0].file, files[1].file}), files,
                   std::make_shared<NearbyCancel>(), "OTHER", "Other", {}, {},
                   [&](SendResult r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !collected.empty(); }, 5000));
    nearby.accept(collected.back());
    // The state must exist as soon as accept returns, before a byte has arrived.
    ASSERT_TRUE(nearby.receiveState());
    EXPECT_EQ(nearby.receiveState()->fraction(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, SendResult::done);
    // The first file brings 100 of 400 bytes. That is 0.25, which a double holds exactly, so the
    // search by equality works.
    EXPECT_NE(std::find(fractions.begin(), fractions.end(), 0.25), fractions.end());
    EXPECT_EQ(*nearby.receiveState(), (ReceiveState{"Other", 400, 400, true, false, dir.path()}));
    EXPECT_EQ(readFile(dir.filePath("two.bin")), QByteArray(300, '2'));
}

TEST_F(NearbyTest, AFailedFileEndsTheReceiveFailed)
{
    QObject::connect(&nearby, &Nearby::incoming,
                     [this](const IncomingTransfer &t) { collected.push_back(t); });
    RawClient c(port);
    const IncomingTransfer offer = arrive(c, offerWith({{"f1", "a", 2}, {"f2", "b", 2}}));
    nearby.accept(offer);
    const QByteArray answer = c.answer().body;
    const QByteArray transfer =
        QJsonDocument::fromJson(answer).object()["transfer"].toString().toUtf8();
    // fromHex skips characters that are not hex digits, so 16 characters giving 8 bytes proves
    // that all of them are hex.
    EXPECT_EQ(transfer.size(), 16);
    EXPECT_TRUE(QByteArray::fromHex(transfer).size() == 8);

    EXPECT_EQ(exchange(port, post("/mivora/v2/upload/" + transfer + "/f1", "ok")).status, 200);
    // One of two files is stored, so the receive is still open.
    EXPECT_FALSE(nearby.receiveState()->done);
    // Eight bytes arrive where two were announced. The upload is refused, and as this was the last
    // open file the receive ends as failed.
    EXPECT_EQ(exchange(port, post("/mivora/v2/upload/" + transfer + "/f2", "too long")).status,
              400);
    ASSERT_TRUE(nearby.receiveState());
    EXPECT_TRUE(nearby.receiveState()->done);
    EXPECT_TRUE(nearby.receiveState()->failed);
    // The count still reaches the announced total, 2 + 2 = 4, although the second file was not
    // stored.
    EXPECT_EQ(nearby.receiveState()->received, 4);
}

TEST_F(NearbyTest, LinksOnlyOffersAnswerNoneAndCancelReceiveForgetsTheSession)
{
    QObject::connect(&nearby, &Nearby::incoming,
                     [this](const IncomingTransfer &t) { collected.push_back(t); });
    RawClient links(port);
    // Without a valid file record there is nothing to upload, so the answer carries "none" instead
    // of an id and no receive state is created.
    nearby.accept(arrive(links, offerWith({})));
    EXPECT_EQ(links.answer().body, R"({"accepted":true,"transfer":"none"})");
    EXPECT_FALSE(nearby.receiveState());

    RawClient c(port);
    nearby.accept(arrive(c, offerWith({{"f1", "a", 2}})));
    const QByteArray transfer =
        QJsonDocument::fromJson(c.answer().body).object()["transfer"].toString().toUtf8();
    ASSERT_TRUE(nearby.receiveState());
    nearby.cancelReceive();
    EXPECT_FALSE(nearby.receiveState());
    // The id was valid until the cancel. A late upload gets 410 and must not bring the receive
    // state back.
    EXPECT_EQ(exchange(port, post("/mivora/v2/upload/" + transfer + "/f1", "ok")).status, 410);
    EXPECT_FALSE(nearby.receiveState());
}

TEST_F(NearbyTest, ItemsThatCannotBeStoredAreDeclinedNotAccepted)
{
    QObject::connect(&nearby, &Nearby::incoming,
                     [this](const IncomingTransfer &t) { collected.push_back(t); });
    bool canStore = true;
    // The check reads the flag by reference, so each change below takes effect at once. It is
    // consulted when an offer arrives and again in accept.
    nearby.setStoreCheck([&] { return canStore; });
    const QByteArray items = offerWith({});

    // The library became busy while the user decided.
    RawClient c(port);
    const IncomingTransfer offer = arrive(c, items);
    canStore = false;
    EXPECT_FALSE(nearby.accept(offer));
    EXPECT_EQ(c.answer().body, R"({"accepted":false})");
    EXPECT_FALSE(nearby.receiveState());

    // Busy when it arrives: declined before anyone is asked.
    const auto before = collected.size();
    EXPECT_EQ(exchange(port, offerRequest(items, "P")).body, R"({"accepted":false})");
    EXPECT_EQ(collected.size(), before);

    // Files alone go to the receive folder and are still taken.
    QJsonArray filesOnly{
        QJsonObject{{"url", ""}, {"file", QJsonObject{{"id", "f1"}, {"name", "a"}, {"size", 2}}}}};
    RawClient files(port);
    const IncomingTransfer fileOffer =
        arrive(files, QJsonDocument(QJsonObject{{"videos", filesOnly}}).toJson());
    // canStore is still false here; an offer made only of files does not depend on it.
    EXPECT_TRUE(nearby.accept(fileOffer));
    EXPECT_EQ(QJsonDocument::fromJson(files.answer().body).object()["accepted"], true);
    EXPECT_TRUE(nearby.receiveState());
}

TEST_F(NearbyTest, RenameIgnoresBlankNamesAndSendUsesTheRightGeneration)
{
    nearby.rename("   ");
    EXPECT_EQ(nearby.deviceName(), "My computer");
    EXPECT_TRUE(nearby.isStarted());
    nearby.rename("  Kitchen ");
    EXPECT_EQ(nearby.deviceName(), "Kitchen");
    EXPECT_TRUE(nearby.isStarted());
    // Read again, because the rename may have moved the transport to another port.
    port = nearby.transport().port();

    Nearby sender{nullptr};
    sender.transport().setPreferredPort(0);
    sender.start("OTHER", "Other");
    // Version 1 selects the older one-way send, so the pending entry has no reply to call. The
    // unknown system "plan9" falls back to the general kind.
    NearbyDevice old{"ME", "Kitchen", "plan9", {"127.0.0.1"}, port, {}, 1};
    EXPECT_EQ(old.kind(), "Mivora");
    std::optional<SendResult> result;
    sender.send(old, R"({"videos":[]})", std::make_shared<NearbyCancel>(), {}, {}, {},
                [&](SendResult r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, SendResult::done);
    const auto pending = nearby.takePending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].senderName, "Other");
    EXPECT_FALSE(pending[0].reply);
}

TEST(ReceiveStateFraction, IsHeldBetweenZeroAndOne)
{
    // A total of 0 gives 0 instead of a division by zero, 50 of 200 gives 0.25, and 500 of 200
    // would be 2.5 but is held at 1.
    EXPECT_EQ((ReceiveState{"s", 5, 0}).fraction(), 0);
    EXPECT_EQ((ReceiveState{"s", 50, 200}).fraction(), 0.25);
    EXPECT_EQ((ReceiveState{"s", 500, 200}).fraction(), 1);
}

} // namespace
