/*
 * Tests NearbyTransport without the controller: its routes, deliveries, upload sessions, file
 * names, device list and connection limits. In the main fixture a receiver and a sender talk over
 * loopback. An arriving offer lands in offers, the test registers its files with expect and
 * replies with a transfer id, and the sender then uploads under that id. Callbacks record what
 * happened in the fixture's fields. They run while the event loop spins, so the tests poll for
 * results instead of reading them straight after a call.
 */
#include "nearby_test_support.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <algorithm>

#include <optional>

namespace {

// The number of links decides whether an offer contains items that need the store check. The
// default of one makes it do so; 0 links plus a file gives an offer made of files alone.
QByteArray offerDocument(const QList<TransferFile> &files, int links = 1)
{
    QJsonArray videos;
    for (int i = 0; i < links; ++i)
        videos.append(QJsonObject{{"url", QStringLiteral("https://example.com/%1").arg(i)}});
    for (const TransferFile &f : files)
        videos.append(QJsonObject{
            {"url", ""},
            {"title", f.name},
            {"file", QJsonObject{{"id", f.id}, {"name", f.name}, {"size", double(f.size)}}}});
    return QJsonDocument(QJsonObject{{"app", "Mivora"}, {"version", 1}, {"videos", videos}})
        .toJson(QJsonDocument::Compact);
}

// Recovers the announced files from the offer body, skipping entries without a valid file record.
// Their ids and sizes are what the uploads are later held to.
QList<TransferFile> filesOf(const QByteArray &body)
{
    QList<TransferFile> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(body).object().value("videos").toArray())
        if (auto f = TransferFile::fromRecord(v.toObject()))
            out << *f;
    return out;
}

// A receiving copy and a sending copy in one process, talking over loopback.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A subfolder keeps the source files that tests write into dir out of the listings of
        // received files.
        folder = dir.filePath("in");
        QDir().mkpath(folder);
        NearbyLimits limits;
        // Two seconds is long enough for loopback traffic and well within the 6 seconds that the
        // timeout tests wait.
        limits.http.headerTimeoutMs = 2000;
        limits.http.idleTimeoutMs = 2000;
        receiver.setLimits(limits);
        receiver.setPreferredPort(0);
        ASSERT_TRUE(receiver.start(
            "RECEIVER", "Receiver", [] {}, [this](RawTransfer raw) { offers.push_back(raw); }));
        // The device is filled in by hand, so these tests need no discovery.
        device.id = "RECEIVER";
        device.name = "Receiver";
        device.addresses = {"127.0.0.1"};
        device.port = receiver.port();
        device.version = 2;
    }

    // Accepts the next offer under transfer id "t1", as the controller would.
    void acceptNext(const QString &transfer = "t1")
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.empty(); }, 5000));
        // Copied before the erase below, which would otherwise destroy the entry while it is still
        // needed.
        const RawTransfer raw = offers.front();
        offers.erase(offers.begin());
        // The session must be registered before the reply goes out. The sender may upload as soon
        // as it has the id, and an unknown id is answered with 410.
        receiver.expect(
            transfer, filesOf(raw.body), folder, [this] { senderCancelled = true; },
            [this](const std::optional<QString> &p) { stored.push_back(p); },
            [this](qint64 b) { progress.push_back(b); });
        raw.reply(transfer);
    }

    std::optional<SendResult> deliver(const QList<OutgoingFile> &files,
                                      std::shared_ptr<NearbyCancel> cancel = {},
                                      std::function<void()> whileWaiting = {})
    {
        // Stays empty when the delivery has not finished within the 10 seconds below, which
        // callers tell apart from a failed result.
        std::optional<SendResult> result;
        QList<TransferFile> described;
        for (const OutgoingFile &f : files)
            described << f.file;
        sender.deliver(
            device, offerDocument(described), files,
            cancel ? cancel : std::make_shared<NearbyCancel>(), "SENDER", "Кухня / ноутбук",
            [this] { acceptedCalls++; },
            [this](qint64 s, qint64 t) {
                sent.push_back({s, t});
            },
            [&result](SendResult r) { result = r; });
        // Runs once the delivery has been started, so this is where a test answers the offer,
        // cancels or drops the session.
        if (whileWaiting)
            whileWaiting();
        (void)QTest::qWaitFor([&] { return result.has_value(); }, 10000);
        return result;
    }

    QTemporaryDir dir;
    QString folder;
    NearbyTransport receiver;
    NearbyTransport sender;
    NearbyDevice device;
    std::vector<RawTransfer> offers;
    // One entry per reported file: the final path when it was stored, or nothing when the upload
    // failed.
    std::vector<std::optional<QString>> stored;
    // Running byte count over the whole transfer, not per file.
    std::vector<qint64> progress;
    // Pairs of bytes sent so far and bytes in total, also over all files.
    std::vector<std::pair<qint64, qint64>> sent;
    int acceptedCalls = 0;
    bool senderCancelled = false;
};

TEST_F(TransportTest, RoutesAnswerAsTheProtocolSays)
{
    const quint16 port = receiver.port();
    const RawAnswer hello = exchange(port, "GET /mivora/v1/hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(hello.status, 200);
    // The answer names the platform, so this expectation holds on Linux.
    EXPECT_EQ(hello.body, R"({"app":"Mivora","v":2,"id":"RECEIVER","os":"linux"})");

    // A session, so that an upload or cancel outside the protocol's prefix would reach it.
    receiver.expect("t1", {{"f1", "a.txt", 3}}, folder, {}, {}, {});
    struct Case {
        QByteArray request;
        int status;
        QByteArray body;
    };
    // A wrong method, prefix or protocol version in the path gives 404, and a malformed request
    // line or body gives 400. A well-formed HTTP version that is not served gives 505, so 1.10
    // must not pass as 1.1. Cancelling an unknown transfer still succeeds, while uploading to one
    // gives 410.
    const QList<Case> cases = {
        {"GET /mivora/v2/offer HTTP/1.1\r\nHost: x\r\n\r\n", 404, ""},
        {post("/mivora/v3/upload/t1/f1", "abc"), 404, ""},
        {post("/other/v2/upload/t1/f1", "abc"), 404, ""},
        {post("/other/v2/cancel/t1", ""), 404, ""},
        // Only HTTP/1.0 and HTTP/1.1 are served.
        {"GET /mivora/v1/hello HTTX/1.1\r\nHost: x\r\n\r\n", 400, ""},
        {"GET /mivora/v1/hello http/1.1\r\nHost: x\r\n\r\n", 400, ""},
        {"GET /mivora/v1/hello HTTP/1.1 extra\r\nHost: x\r\n\r\n", 400, ""},
        {"GET /mivora/v1/hello\r\n\r\n", 400, ""},
        {"GET /mivora/v1/hello HTTP/2.0\r\nHost: x\r\n\r\n", 505, ""},
        {"GET /mivora/v1/hello HTTP/1.10\r\nHost: x\r\n\r\n", 505, ""},
        {post("/elsewhere", "{}"), 404, ""},
        {post("/mivora/v2/cancel/nobody", ""), 200, R"({"ok":true})"},
        {post("/mivora/v2/upload/nobody/f1", "abc"), 410, ""},
        {post("/mivora/v2/offer", R"({"videos":{}})"), 400, ""},
        {post("/mivora/v2/offer", "not json"), 400, ""},
        {post("/mivora/v1/send", R"([1,2])"), 400, ""},
        {"this is not http\r\n\r\n", 400, ""},
        // Declared too large: refused before a byte of the body is read.
        {"POST /mivora/v1/send HTTP/1.1\r\nContent-Length: 20000001\r\n\r\n", 413, ""},
        {"POST /mivora/v2/offer HTTP/1.1\r\nContent-Length: 20000001\r\n\r\n", 413, ""},
        {"GET /mivora/v1/hello HTTP/1.1\r\nX-Big: " + QByteArray(20000, 'a') + "\r\n\r\n", 431, ""},
    };
    for (const Case &c : cases) {
        // Each case uses its own connection, because exchange reads until the server closes.
        const RawAnswer a = exchange(port, c.request);
        // The label is cut to 60 bytes, since one request carries a header of 20000.
        EXPECT_EQ(a.status, c.status) << c.request.left(60).toStdString();
        EXPECT_EQ(a.body, c.body) << c.request.left(60).toStdString();
    }
    EXPECT_TRUE(offers.empty());
    // The session was left alone: its file is still expected.
    EXPECT_EQ(exchange(port, post("/mivora/v2/upload/t1/f1", "abc")).body, R"({"ok":true})");
    EXPECT_EQ(entries(folder), QStringList{"a.txt"});

    for (const QByteArray version : {"HTTP/1.0", "HTTP/1.1"}) {
        // An empty line ahead of the request line is tolerated, and so is a missing Host header.
        const QByteArray request = "\r\nGET /mivora/v1/hello " + version + "\r\n\r\n";
        EXPECT_EQ(exchange(port, request).status, 200) << version.toStdString();
    }
    // The request line may arrive a byte at a time.
    RawClient slow(port);
    // Every byte is flushed separately, so the server has to keep a partial request line between
    // reads and still reject the wrong protocol word.
    for (const char ch : QByteArray("GET /mivora/v1/hello HTTX/1.1\r\n\r\n"))
        slow.write(QByteArray(1, ch));
    EXPECT_EQ(slow.answer().status, 400);
}

TEST_F(TransportTest, ItemsThatCannotBeStoredAreNeverTaken)
{
    bool canStore = false;
    receiver.setStoreCheck([&] { return canStore; });
    const QByteArray items = offerDocument({});
    const QByteArray filesOnly = offerDocument({{"f1", "a", 3}}, 0);
    // A version 2 offer has an answer that can say no, so it is declined with a normal body.
    // Version 1 has no such answer and gets 503.
    EXPECT_EQ(exchange(receiver.port(), post("/mivora/v2/offer", items)).body,
              R"({"accepted":false})");
    const RawAnswer v1 = exchange(receiver.port(), post("/mivora/v1/send", items));
    EXPECT_EQ(v1.status, 503);
    EXPECT_TRUE(offers.empty());

    // The sender hears it: a declined delivery, a version 1 send that failed everywhere.
    std::optional<bool> taken;
    NearbyDevice old = device;
    old.version = 1;
    // The only address answers 503, so no address is left to try and the sender must report false.
    sender.send(old, items, "SENDER", "S", [&](bool ok) { taken = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.has_value(); }, 10000));
    EXPECT_FALSE(*taken);

    // Files alone need no library.
    RawClient files(receiver.port());
    files.write(post("/mivora/v2/offer", filesOnly));
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers.size() == 1; }, 5000));
    // Emptied so that the next wait for one offer cannot be met by this one.
    offers.clear();

    // Changing the flag is enough; the check is asked again for each offer and its answer is not
    // kept.
    canStore = true;
    RawClient later(receiver.port());
    later.write(post("/mivora/v2/offer", items));
    EXPECT_TRUE(QTest::qWaitFor([&] { return offers.size() == 1; }, 5000));
}

TEST_F(TransportTest, ChunkedOfferPastTheCapIsRefused)
{
    // Starts from the receiver's current limits, so the short timeouts of the fixture stay in
    // force.
    NearbyLimits limits = receiver.limits();
    limits.maxOfferBytes = 1000;
    receiver.setLimits(limits);
    RawClient c(receiver.port());
    c.write("POST /mivora/v2/offer HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    // Chunk sizes are hexadecimal: 200 means 512 bytes. Two chunks make 1024, which is past the
    // cap of 1000. No length was declared, so the cap can only be applied while the body arrives.
    for (int i = 0; i < 3; ++i)
        c.write("200\r\n" + QByteArray(0x200, 'x') + "\r\n");
    EXPECT_EQ(c.answer().status, 413);
    EXPECT_TRUE(offers.empty());
}

TEST_F(TransportTest, VersionOnePostReachesTheControllerWithTheSender)
{
    std::optional<bool> taken;
    device.version = 1;
    // The first address refuses (the server listens on IPv4 only); the next one takes it.
    device.addresses = {"::1", "127.0.0.1"};
    sender.send(device, offerDocument({}), "SENDER", "Кухня / ноутбук",
                [&](bool ok) { taken = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.has_value(); }, 10000));
    EXPECT_TRUE(*taken);
    ASSERT_EQ(offers.size(), 1u);
    // The name has non-ASCII letters, spaces and a slash, so it must be encoded for the header and
    // decoded again on arrival.
    EXPECT_EQ(offers[0].fromName, "Кухня / ноутбук");
    EXPECT_EQ(offers[0].fromId, "SENDER");
    EXPECT_EQ(offers[0].fromOs, "linux");
    // Version 1 is answered at once, so there is no later decision to send back.
    EXPECT_FALSE(offers[0].reply);

    const RawAnswer missing =
        exchange(receiver.port(), post("/mivora/v1/send", R"({"videos":[]})"));
    // Posts without sender headers are still taken, under the fallback name.
    EXPECT_EQ(missing.status, 202);
    EXPECT_EQ(offers.back().fromName, "Mivora");

    // With only the refusing address left, the same send must report failure.
    device.addresses = {"::1"};
    taken.reset();
    sender.send(device, offerDocument({}), "SENDER", "S", [&](bool ok) { taken = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.has_value(); }, 10000));
    EXPECT_FALSE(*taken);
}

TEST_F(TransportTest, AcceptedDeliveryStoresEveryFileUnderAFreeName)
{
    // "photo.jpg" and "photo (2).jpg" are both taken, so the new file has to become "photo
    // (3).jpg".
    writeFile(folder + "/photo.jpg", "old");
    writeFile(folder + "/photo (2).jpg", "old");
    // 3145745 bytes, an odd size too large for one small read, so the file arrives in several
    // pieces with an uneven end.
    const QByteArray big(3 * 1024 * 1024 + 17, 'b');
    const QList<OutgoingFile> files = {
        {{"f1", "photo.jpg", 5}, writeFile(dir.filePath("a"), "hello")},
        {{"f2", "../../escape.bin", big.size()}, writeFile(dir.filePath("b"), big)},
    };
    const auto result = deliver(files, {}, [this] { acceptNext(); });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, SendResult::done);
    EXPECT_EQ(acceptedCalls, 1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], folder + "/photo (3).jpg");
    // Each slash in the sent name becomes a dash, which turns a path into a plain file name inside
    // the folder.
    EXPECT_EQ(stored[1], folder + "/..-..-escape.bin");
    EXPECT_EQ(readFile(folder + "/photo (3).jpg"), "hello");
    EXPECT_EQ(readFile(folder + "/..-..-escape.bin"), big);
    EXPECT_EQ(entries(folder),
              QStringList({"..-..-escape.bin", "photo (2).jpg", "photo (3).jpg", "photo.jpg"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.bin")));
    ASSERT_FALSE(sent.empty());
    // Both counters end at 5 + 3145745 = 3145750, which shows that they run on across files and do
    // not restart.
    EXPECT_EQ(sent.back(), std::make_pair(qint64(5 + big.size()), qint64(5 + big.size())));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 5 + big.size());
}

TEST_F(TransportTest, DeclinedAndUnansweredOffersEndDeclined)
{
    const QList<OutgoingFile> files = {{{"f1", "a.txt", 1}, writeFile(dir.filePath("a"), "a")}};
    // Cancelling while the offer waits changes nothing when the answer is a decline.
    auto cancel = std::make_shared<NearbyCancel>();
    // Cancelled before the delivery even starts, yet the offer is still sent and the decline
    // decides the result.
    cancel->cancel();
    auto result = deliver(files, cancel, [this] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.empty(); }, 5000));
        offers.front().reply(std::nullopt);
        offers.front().reply(QStringLiteral("late")); // only the first answer counts
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, SendResult::declined);

    NearbyLimits limits = receiver.limits();
    // Nobody replies this time. After 200 ms the receiver declines by itself, so the sender sees a
    // decline and not a failure.
    limits.offerTimeoutMs = 200;
    receiver.setLimits(limits);
    // Cleared so that the count below covers only the second delivery.
    offers.clear();
    result = deliver(files);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, SendResult::declined);
    EXPECT_EQ(offers.size(), 1u);
    EXPECT_EQ(acceptedCalls, 0);
    EXPECT_TRUE(entries(folder).isEmpty());
}

TEST_F(TransportTest, NoReachableHostFails)
{
    // The server listens on IPv4 only, so this address refuses the connection. That must end as
    // failed, which is distinct from an offer that somebody declined.
    device.addresses = {"::1"};
    const QList<OutgoingFile> files = {{{"f1", "a.txt", 1}, writeFile(dir.filePath("a"), "a")}};
    const auto result = deliver(files);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, SendResult::failed);
}

TEST_F(TransportTest, SenderCancelWhileOfferWaitsStopsAtTheFirstChunk)
{
    auto cancel = std::make_shared<NearbyCancel>();
    const QList<OutgoingFile> files = {
        {{"f1", "a.bin", 1000}, writeFile(dir.filePath("a"), QByteArray(1000, 'a'))}};
    const auto result = deliver(files, cancel, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.empty(); }, 5000));
        // Cancelled before the accept, so the sender learns that it may upload only after it was
        // told to stop. It must then end as cancelled and tell the receiver.
        cancel->cancel();
        acceptNext();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, SendResult::cancelled);
    // Set by the callback given to expect, which runs when the sender's cancel request arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return senderCancelled; }, 3000));
    EXPECT_FALSE(receiver.drop("t1")); // the cancel request removed the session
    // Gives an upload that had already begun time to remove its temporary file.
    QTest::qWait(50);
    EXPECT_TRUE(entries(folder).isEmpty());
}

TEST_F(TransportTest, ReceiverCancelDeletesTheFileAndFailsTheNextUpload)
{
    // Large enough for progress to be reported while the file is still incomplete; a tiny one
    // could be stored before the drop.
    const QByteArray big(4 * 1024 * 1024, 'z');
    const QList<OutgoingFile> files = {
        {{"f1", "big.bin", big.size()}, writeFile(dir.filePath("a"), big)},
        {{"f2", "small.bin", 1}, writeFile(dir.filePath("b"), "s")},
    };
    const auto result = deliver(files, {}, [this] {
        acceptNext();
        // The receiving user gives up while the first file is arriving.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.empty(); }, 5000));
        receiver.drop("t1");
    });
    ASSERT_TRUE(result);
    // Only the sender's own cancel counts as cancelled. A session dropped by the receiver looks
    // like a failure to the sender.
    EXPECT_EQ(*result, SendResult::failed);
    // Dropping the session also ends its reports, so not even an empty entry is added for the
    // interrupted file.
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(entries(folder).isEmpty());
}

// A session with one expected file "f1" of 10 bytes named "doc.txt".
class UploadTest : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // Registers the session directly, with no offer before it, so the tests can send
        // handwritten uploads to a known id.
        receiver.expect(
            "t1", {{"f1", "doc.txt", 10}}, folder, [] {},
            [this](const std::optional<QString> &p) { stored.push_back(p); }, [](qint64) {});
    }
};

TEST_F(UploadTest, OnlyAWholeUploadOfTheAnnouncedSizeIsStored)
{
    struct Case {
        const char *what;
        QByteArray request;
        int status;
    };
    // Every case misses the announced 10 bytes, their declared length or the file id. The chunked
    // one carries exactly 10 bytes (hex a) but is still refused for lack of a declared length. A
    // refusal must not use up the expected file, as the whole upload after the loop still has to
    // succeed.
    const QList<Case> cases = {
        {"longer than announced", post("/mivora/v2/upload/t1/f1", "0123456789AB"), 400},
        {"shorter than announced", post("/mivora/v2/upload/t1/f1", "01234"), 400},
        {"unknown file of a known transfer", post("/mivora/v2/upload/t1/f9", "0123456789"), 410},
        {"bytes past the declared length",
         "POST /mivora/v2/upload/t1/f1 HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789MORE", 400},
        {"no declared length",
         "POST /mivora/v2/upload/t1/f1 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "a\r\n0123456789\r\n0\r\n\r\n",
         400},
    };
    for (const Case &c : cases) {
        const RawAnswer a = exchange(receiver.port(), c.request);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_TRUE(entries(folder).isEmpty()) << c.what;
    }
    const RawAnswer whole =
        exchange(receiver.port(), post("/mivora/v2/upload/t1/f1", "0123456789"));
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, R"({"ok":true})");
    EXPECT_EQ(entries(folder), QStringList{"doc.txt"});
    // Refused uploads may have added empty entries before, so only the last one is compared.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back(), folder + "/doc.txt");
}

TEST_F(UploadTest, AnUploadThatStopsHalfWayLeavesNoFile)
{
    RawClient c(receiver.port());
    // Ten bytes are declared and five sent, which leaves the upload open.
    c.write("POST /mivora/v2/upload/t1/f1 HTTP/1.1\r\nContent-Length: 10\r\n\r\n01234");
    // Nothing under the final name while it is arriving.
    QTest::qWait(100);
    // This listing leaves out hidden files while entries includes them; the difference between the
    // two is the temporary file.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(entries(folder).size(), 1); // only the hidden temporary file
    // The sender goes silent: the idle limit closes the connection.
    EXPECT_EQ(c.answer(6000).status, 0);
    EXPECT_TRUE(c.closed());
    EXPECT_TRUE(entries(folder).isEmpty());
    // The broken upload is reported exactly once, as a file without a path.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].has_value());
}

TEST_F(UploadTest, TwoUploadsOfOneNameAtOnceBothSurvive)
{
    RawClient a(receiver.port());
    RawClient b(receiver.port());
    a.write("POST /mivora/v2/upload/t1/f1 HTTP/1.1\r\nContent-Length: 10\r\n\r\naaaaa");
    b.write("POST /mivora/v2/upload/t1/f1 HTTP/1.1\r\nContent-Length: 10\r\n\r\nbbbbb");
    // Ensures that both uploads are half done at the same moment before either is completed.
    QTest::qWait(50);
    a.write("aaaaa");
    b.write("bbbbb");
    EXPECT_EQ(a.answer().status, 200);
    EXPECT_EQ(b.answer().status, 200);
    // The final name is chosen when an upload completes, so the second one gets a number instead
    // of replacing the first.
    EXPECT_EQ(entries(folder), QStringList({"doc (2).txt", "doc.txt"}));
    // The first client finishes first and should own "doc.txt". Reading the two files in this
    // order also shows that their bytes were not mixed.
    EXPECT_EQ(readFile(folder + "/doc.txt") + readFile(folder + "/doc (2).txt"),
              "aaaaaaaaaabbbbbbbbbb");
}

TEST_F(TransportTest, SlowHeadersAreCutOff)
{
    RawClient c(receiver.port());
    // The header block is never ended, so the header limit applies. Unlike a stalled upload, this
    // gets an answer before the connection closes.
    c.write("POST /mivora/v2/offer HTTP/1.1\r\nX-Slow: ");
    const RawAnswer a = c.answer(6000);
    EXPECT_EQ(a.status, 408);
    EXPECT_TRUE(c.closed());
}

TEST_F(TransportTest, AFloodOfOffersIsDeclinedAtOnce)
{
    NearbyLimits limits = receiver.limits();
    // These requests carry no sender id and come from one address, so they count as the same
    // sender.
    limits.pendingPerSender = 2;
    receiver.setLimits(limits);
    RawClient first(receiver.port()), second(receiver.port());
    first.write(post("/mivora/v2/offer", R"({"videos":[]})"));
    second.write(post("/mivora/v2/offer", R"({"videos":[]})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers.size() == 2; }, 5000));
    const RawAnswer third = exchange(receiver.port(), post("/mivora/v2/offer", R"({"videos":[]})"));
    EXPECT_EQ(third.status, 200);
    // The third offer is declined by the transport itself and never reaches the callback, so the
    // list stays at two.
    EXPECT_EQ(third.body, R"({"accepted":false})");
    EXPECT_EQ(offers.size(), 2u);
    // An answered offer frees its place.
    offers[0].reply(QStringLiteral("none"));
    EXPECT_EQ(first.answer().body, R"({"accepted":true,"transfer":"none"})");
    QTest::qWait(50);
    RawClient fourth(receiver.port());
    fourth.write(post("/mivora/v2/offer", R"({"videos":[]})"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return offers.size() == 3; }, 5000));
}

// A peer that accepts every offer and then never answers an upload.
TEST(TransportSender, AnUploadWithoutAnswerFailsInTime)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&peer, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = peer.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            const QByteArray data = s->readAll();
            // Only data that begins with an offer request is answered. An upload is read and
            // ignored, which leaves the sender waiting.
            if (data.startsWith("POST /mivora/v2/offer")) {
                const QByteArray body = R"({"accepted":true,"transfer":"t"})";
                s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                         "\r\n\r\n" + body);
                s->disconnectFromHost();
            }
        });
    });
    QTemporaryDir dir;
    NearbyTransport sender;
    NearbyLimits limits;
    // Limits how long the sender waits for the answer to an upload, so the test ends in a fraction
    // of a second.
    limits.uploadAnswerMs = 300;
    sender.setLimits(limits);
    NearbyDevice device;
    device.addresses = {"127.0.0.1"};
    device.port = peer.serverPort();
    device.version = 2;
    const QList<OutgoingFile> files = {{{"f1", "a", 3}, writeFile(dir.filePath("a"), "abc")}};
    std::optional<SendResult> result;
    sender.deliver(device, R"({"videos":[]})", files, std::make_shared<NearbyCancel>(), "S", "S",
                   {}, {}, [&](SendResult r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, SendResult::failed);
}

TEST(FreeName, CleansAndNumbersNames)
{
    QTemporaryDir dir;
    const QString f = dir.path();
    writeFile(f + "/photo.jpg", "");
    writeFile(f + "/photo (2).jpg", "");
    writeFile(f + "/.profile", "");
    EXPECT_EQ(NearbyTransport::_freeName(f, "photo.jpg"), f + "/photo (3).jpg");
    // A leading dot does not start an extension, so the number goes after the whole name.
    EXPECT_EQ(NearbyTransport::_freeName(f, ".profile"), f + "/.profile (2)");
    EXPECT_EQ(NearbyTransport::_freeName(f, "new.txt"), f + "/new.txt");

    // Separators, colons and control characters each become one dash, so "C:\" turns into "C--". A
    // name with nothing usable left, such as only dots or blanks, becomes "file". The zero
    // character is added as a QChar because it would end a string literal.
    const QList<std::pair<QString, QString>> cases = {
        {" *?:  | ", "file"},
        {"", "file"},
        {".", "file"},
        {"..", "file"},
        {"...", "file"},
        {"../../etc/passwd", "..-..-etc-passwd"},
        {"/etc/passwd", "-etc-passwd"},
        {"C:\\Windows\\x.dll", "C--Windows-x.dll"},
        {QString("a") + QChar(0) + "b\n\x1b.txt", "a-b--.txt"},
        {"report.final.pdf", "report.final.pdf"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NearbyTransport::safeName(in), out) << in.toStdString();

    // The letter takes two bytes in UTF-8, so the name is 604 bytes long. The limit of 200 counts
    // bytes, and keeping ".mp4" leaves room for at most 98 letters.
    const QString longName = QString(300, QChar(u'ж')) + ".mp4";
    const QString cut = NearbyTransport::safeName(longName);
    EXPECT_LE(cut.toUtf8().size(), 200);
    EXPECT_TRUE(cut.endsWith(".mp4"));
    // The cut name and its numbered copies fit the file system.
    EXPECT_TRUE(QFile(NearbyTransport::_freeName(f, longName)).open(QIODevice::WriteOnly));
}

TEST(Discovery, DevicesFollowServicesAndIgnoreTheOwnId)
{
    NearbyTransport t;
    t.setPreferredPort(0);
    int changes = 0;
    ASSERT_TRUE(t.start(
        "ME", "Me", [&] { changes++; }, [](RawTransfer) {}));

    DiscoveredService own{"Me", {{"id", "ME"}, {"v", "2"}}, "me.local.", {"127.0.0.1"}, 1};
    t.addService(own);
    EXPECT_TRUE(t.devices().isEmpty());

    // The advertised address list has blanks and empty parts, which must be trimmed and dropped.
    DiscoveredService peer{"Peer",
                           {{"id", "P1"}, {"os", "macos"}, {"v", "3"}, {"ip", " 10.0.0.5 ,,"}},
                           "peer.local.",
                           {"fe80::1", "10.0.0.5"},
                           47470};
    t.addService(peer);
    // Without an id or version in its record, the service is known by its name and treated as
    // version 1.
    DiscoveredService old{"Old", {{"os", "plan9"}}, "", {"10.0.0.9"}, 1234};
    t.addService(old);
    const auto devices = t.devices();
    ASSERT_EQ(devices.size(), 2);
    // "Old" was added last but is listed first, so the list does not follow the order of arrival.
    EXPECT_EQ(devices[0].name, "Old");
    EXPECT_EQ(devices[0].id, "Old");
    EXPECT_EQ(devices[0].version, 1);
    EXPECT_EQ(devices[0].os, "plan9");
    EXPECT_EQ(devices[0].kind(), "Mivora");
    EXPECT_EQ(devices[1].version, 3);
    EXPECT_EQ(devices[1].kind(), "Mac");
    // The advertised address comes first and is not repeated although the service resolved it too.
    // The host name follows last, without its trailing dot.
    EXPECT_EQ(devices[1].hosts(), QStringList({"10.0.0.5", "fe80::1", "peer.local"}));

    // Removal goes by service name, not by the id "P1".
    t.removeService("Peer");
    ASSERT_EQ(t.devices().size(), 1);
    // Two additions and one removal. The own service was ignored and must not have caused a
    // notification.
    EXPECT_EQ(changes, 3);
    t.refresh();
    EXPECT_TRUE(t.devices().isEmpty());
}

TEST(Discovery, LocalAddressesAreRankedWifiFirstThenPrivate)
{
    const QStringList ranked = NearbyTransport::rankAddresses({
        {"eth0", "203.0.113.4"},
        {"eth1", "192.168.1.4"},
        {"wlan0", "172.16.0.2"},
        {"docker0", "10.1.0.1"},
        {"en0", "2001:db8::1"},
    });
    EXPECT_EQ(ranked,
              QStringList({"172.16.0.2", "2001:db8::1", "192.168.1.4", "10.1.0.1", "203.0.113.4"}));
}

} // namespace

namespace {

TEST(TransportLifecycle, StoppingFromInsideAnOfferCallbackClosesItsRequest)
{
    NearbyTransport t;
    t.setPreferredPort(0);
    bool called = false;
    ASSERT_TRUE(t.start(
        "ME", "Me", [] {},
        [&](RawTransfer raw) {
            called = true;
            // Stops the transport while it is still handling this request, so the code that made
            // the callback must cope with its connection going away.
            t.stop();
            raw.reply(QStringLiteral("late")); // its connection is gone: nothing happens
        }));
    RawClient c(t.port());
    c.write(post("/mivora/v2/offer", R"({"videos":[]})"));
    EXPECT_EQ(c.answer().status, 0);
    EXPECT_TRUE(called);
    EXPECT_FALSE(t.isStarted());
    // A stopped transport can be started again, and a reply made inside the callback itself must
    // work too.
    ASSERT_TRUE(t.start(
        "ME", "Me", [] {}, [](RawTransfer raw) { raw.reply(std::nullopt); }));
    EXPECT_EQ(exchange(t.port(), post("/mivora/v2/offer", R"({"videos":[]})")).body,
              R"({"accepted":false})");
}

} // namespace

namespace {

TEST(TransportLifecycle, IdleConnectionsMakeRoomForRealRequests)
{
    NearbyTransport t;
    NearbyLimits limits;
    limits.http.maxConnections = 2;
    t.setLimits(limits);
    t.setPreferredPort(0);
    std::vector<RawTransfer> held;
    ASSERT_TRUE(t.start(
        "ME", "Me", [] {}, [&](RawTransfer raw) { held.push_back(raw); }));
    RawClient idle1(t.port()), idle2(t.port());
    // The blank line that ends the head is missing, so this connection counts as idle.
    idle1.write("GET /mivora/v1/hello HTTP/1.1\r\n");
    // The pause makes idle1 clearly the older of the two, which decides which one is closed.
    QTest::qWait(20);
    idle2.write("GET /mivora/v1/hello HTTP/1.1\r\n");
    QTest::qWait(50);
    // The oldest connection without a whole request head gives way.
    EXPECT_EQ(exchange(t.port(), "GET /mivora/v1/hello HTTP/1.1\r\n\r\n").status, 200);
    EXPECT_TRUE(idle1.closed());
    EXPECT_FALSE(idle2.closed());
    // Completes the head that was left open; the connection that kept its place is still served.
    idle2.write("\r\n");
    EXPECT_EQ(idle2.answer().status, 200);

    // Places held by real requests (offers waiting for the user) are kept: a newcomer is
    // refused until one of them is answered.
    RawClient offer1(t.port()), offer2(t.port());
    offer1.write(post("/mivora/v2/offer", R"({"videos":[]})"));
    offer2.write(post("/mivora/v2/offer", R"({"videos":[]})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2; }, 5000));
    // Both places are held by complete requests, so nothing can give way and the newcomer is
    // closed without an answer.
    EXPECT_EQ(exchange(t.port(), "GET /mivora/v1/hello HTTP/1.1\r\n\r\n").status, 0);
    EXPECT_FALSE(offer1.closed());
    held[0].reply(std::nullopt);
    EXPECT_EQ(offer1.answer().body, R"({"accepted":false})");
    // Gives the server time to release the place of the answered offer.
    QTest::qWait(50);
    EXPECT_EQ(exchange(t.port(), "GET /mivora/v1/hello HTTP/1.1\r\n\r\n").status, 200);
}

// A neighbour holding hundreds of idle connections, from one address or from many, does not
// keep a real peer's hello waiting.
TEST(TransportLifecycle, HelloAnswersUnderAFloodOfIdleConnections)
{
    NearbyTransport t;
    t.setPreferredPort(0);
    ASSERT_TRUE(t.start(
        "ME", "Me", [] {}, [](RawTransfer) {}));
    for (const int addresses : {1, 50}) {
        // Lives for one round, so its sockets are gone before the next round opens its own.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 200; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            if (addresses > 1) {
                const QHostAddress from(QStringLiteral("127.0.0.%1").arg(2 + i % addresses));
                ASSERT_TRUE(s->bind(from)) << i;
            }
            s->connectToHost(QStringLiteral("127.0.0.1"), t.port());
            idle.push_back(std::move(s));
        }
        // Every connection reaches the server: accepted, or reset to make room.
        (void)QTest::qWaitFor(
            [&] {
                // A connection that was reset to make room counts as settled too; waiting for all
                // 200 to be connected would run out of time.
                return std::all_of(idle.begin(), idle.end(), [](const auto &s) {
                    return s->state() == QAbstractSocket::ConnectedState ||
                           s->state() == QAbstractSocket::UnconnectedState;
                });
            },
            10000);
        for (const auto &s : idle) {
            if (s->state() == QAbstractSocket::ConnectedState)
                s->write("GET /mivora/v1/hello HTTP/1.1\r\nHost: x\r\n"); // never finished
        }
        // Past the limits the oldest idle connections are closed.
        const auto open = [&] {
            return std::count_if(idle.begin(), idle.end(), [](const auto &s) {
                return s->state() == QAbstractSocket::ConnectedState;
            });
        };
        // One address may keep 8 idle connections. In the second round each address has only 4, so
        // the limit of 64 for all addresses together is the one that applies.
        const int limit = addresses == 1 ? 8 : 64;
        EXPECT_TRUE(QTest::qWaitFor([&] { return open() <= limit; }, 5000)) << open();

        QElapsedTimer clock;
        clock.start();
        const RawAnswer hello = exchange(t.port(), "GET /mivora/v1/hello HTTP/1.1\r\n\r\n");
        const qint64 ms = clock.elapsed();
        EXPECT_EQ(hello.status, 200) << addresses << " addresses";
        // The time is recorded with the test result and not compared with a bound, so a slow
        // machine does not fail here.
        RecordProperty(QStringLiteral("hello_ms_from_%1_addresses").arg(addresses).toStdString(),
                       int(ms));
    }
}

} // namespace
