/*
 * Tests the sending and receiving of videos and files between nearby devices, from the texts on
 * the sheets to a real transfer. The first half calls the rules directly with made-up devices,
 * records and states. OfferEnv then feeds an offer to the receiving side without a connection and
 * records the answer. The TwoCopies fixture finally joins two controllers in one process: a tap in
 * the send model posts an offer, the receiver's answer comes back, and files follow if they were
 * accepted. These last tests wait by running the event loop, because both ends need it to make
 * progress.
 */
#include "core/l10n.h"
#include "data/library.h"
#include "nearby/nearby.h"
#include "ui/nearby/incoming_offer.h"
#include "ui/nearby/nearby_send_model.h"
#include "ui/nearby/receive_banner_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

// Lets a failed comparison print the text itself. GoogleTest finds this function through the
// namespace of QString, which is the global one, so it must stay outside the unnamed namespace
// below.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using NearbySend::State;

namespace {

// Carries no address, so it suits the text rules but cannot be sent to.
NearbyDevice device(int version, const QString &os = QStringLiteral("linux"))
{
    NearbyDevice d;
    d.id = QStringLiteral("D");
    d.name = QStringLiteral("Desk");
    d.os = os;
    d.version = version;
    return d;
}

// No file is created at this path; the tests that use it rest on the given name and size.
OutgoingFile outgoing(const QString &name, qint64 size)
{
    return {{name + QStringLiteral("-id"), name, size}, QStringLiteral("/tmp/") + name};
}

struct StatusCase {
    const char *name;
    // Empty while nothing has been sent to the device, in which case the line describes the device
    // instead.
    std::optional<State> state;
    double fraction;
    // Whether files are chosen, which matters for a peer that can take links alone.
    bool files;
    int version;
    const char *status;
    const char *mark;
};

class NearbySendRules : public ::testing::TestWithParam<StatusCase> {
protected:
    // The expected texts are Russian and the calls under test take no language, so it is set
    // before each case.
    void SetUp() override { L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru")); }
};

TEST_P(NearbySendRules, StatusLineAndMark)
{
    const StatusCase &c = GetParam();
    const NearbyDevice d = device(c.version);
    // The status holds Cyrillic and has to be decoded as UTF-8; the marks are plain ASCII names.
    EXPECT_EQ(NearbySend::statusLine(c.state, c.fraction, c.files, d), QString::fromUtf8(c.status));
    EXPECT_EQ(NearbySend::mark(c.state), QLatin1String(c.mark));
}

// The warning about an old peer needs three things at once: version 1, chosen files and no state
// yet. Without files the platform name is shown, and once there is a state it wins, as the
// cancelled case on version 1 shows. A cancelled send gets the plane mark back, while declined and
// failed ones get the alert. The fraction 0.426 is 42.6 percent and rounds to 43.
INSTANTIATE_TEST_SUITE_P(
    Rows, NearbySendRules,
    ::testing::Values(
        StatusCase{"NoStateShowsKind", std::nullopt, 0, false, 2, "Linux", "plane"},
        StatusCase{"OldPeerWithFiles", std::nullopt, 0, true, 1,
                   "Там старая версия Mivora: уйдут только ссылки", "plane"},
        StatusCase{"OldPeerWithoutFiles", std::nullopt, 0, false, 1, "Linux", "plane"},
        StatusCase{"Waiting", State::waiting, 0, true, 2, "Ждём ответа там…", "spinner"},
        StatusCase{"MovingRoundsPercent", State::moving, 0.426, true, 2, "43 %", "ring"},
        StatusCase{"Sent", State::sent, 1, true, 2, "Доставлено", "check"},
        StatusCase{"Declined", State::declined, 0, true, 2, "Там отказались", "alert"},
        StatusCase{"Failed", State::failed, 0, true, 2, "Не получилось — Mivora там открыт?",
                   "alert"},
        StatusCase{"CancelledOnOldPeerStillSaysCancelled", State::cancelled, 0, true, 1, "Отменено",
                   "plane"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NearbySendSheet, PlatformIconsAndSummary)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    // The last pair covers the fallback: a platform name without its own icon gets the desktop
    // computer.
    for (const auto &[os, icon] :
         std::vector<std::pair<const char *, const char *>>{{"ios", "iphone"},
                                                            {"android", "iphone"},
                                                            {"ipados", "ipad.landscape"},
                                                            {"macos", "laptopcomputer"},
                                                            {"windows", "desktopcomputer"},
                                                            {"unknown", "desktopcomputer"}})
        EXPECT_EQ(NearbySend::platformIcon(QLatin1String(os)), QLatin1String(icon)) << os;

    EXPECT_EQ(NearbySend::summary(0, {}), u"Выберите файлы и устройство");
    EXPECT_EQ(NearbySend::summary(2, {}), u"2 видео");
    // Sizes are added before they are rounded: 1500 + 1500 bytes gives 3 KB, where two sizes
    // rounded up first would give 4.
    EXPECT_EQ(NearbySend::summary(0, {outgoing("a", 1500), outgoing("b", 1500)}),
              u"Файлов: 2 · 3 КБ");
    EXPECT_EQ(NearbySend::summary(1, {outgoing("a", 12)}), u"1 видео · Файлов: 1 · 12 Б");
}

TEST(NearbySendSheet, OfferDocumentAppendsOneRecordPerFileCompactly)
{
    QTemporaryDir dir;
    Library library(dir.filePath(QStringLiteral("lib.json")));
    library.load();
    Video *v = library.add(QUrl(QStringLiteral("https://example.com/a"))).video;
    // Stays in the library but is not passed on, so the count of two records below shows that the
    // document holds the chosen videos and not the whole library.
    library.add(QUrl(QStringLiteral("https://example.com/not-sent")));

    const QByteArray doc = NearbySend::offerDocument(library, {v}, {outgoing("clip.mov", 4096)});
    EXPECT_FALSE(doc.contains('\n'));
    const QJsonObject root = QJsonDocument::fromJson(doc).object();
    EXPECT_EQ(root.value(u"app").toString(), u"Mivora");
    const QJsonArray videos = root.value(u"videos").toArray();
    ASSERT_EQ(videos.size(), 2);
    EXPECT_EQ(videos[0].toObject().value(u"url").toString(), u"https://example.com/a");
    const QJsonObject file = videos[1].toObject();
    EXPECT_EQ(file.value(u"url").toString(), u"");
    EXPECT_EQ(file.value(u"title").toString(), u"clip.mov");
    // Reads the record back with the parser for file records, so the written and the read form
    // must agree on id and size.
    const std::optional<TransferFile> parsed = TransferFile::fromRecord(file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->id, u"clip.mov-id");
    EXPECT_EQ(parsed->size, 4096);
}

TEST(IncomingSheet, RecordRows)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    using Kind = IncomingOffer::Row::Kind;
    const auto row = [](const char *json) {
        return IncomingOffer::rowFor(QJsonDocument::fromJson(json).object());
    };
    const IncomingOffer::Row youtube =
        row(R"({"url":"https://www.youtube.com/watch?v=dQw4w9WgXcQ","title":"Клип"})");
    EXPECT_EQ(youtube.kind, Kind::link);
    EXPECT_EQ(youtube.text, u"Клип");
    EXPECT_TRUE(youtube.thumbnailUrl.contains(u"dQw4w9WgXcQ"));

    // Without a title the row falls back to the host of the link, and a page that is no known
    // video has no thumbnail.
    const IncomingOffer::Row web = row(R"({"url":"https://example.org/page"})");
    EXPECT_EQ(web.kind, Kind::link);
    EXPECT_EQ(web.text, u"example.org");
    EXPECT_EQ(web.thumbnailUrl, u"");

    const IncomingOffer::Row file =
        row(R"({"url":"","title":"a.jpg","file":{"id":"1","name":"a.jpg","size":2500}})");
    EXPECT_EQ(file.kind, Kind::file);
    // 2500 bytes is 2.5 KB and shows as 3.
    EXPECT_EQ(file.text, u"a.jpg · 3 КБ");

    // Neither a link nor a file: the text as it came.
    const IncomingOffer::Row text = row(R"({"url":"просто текст","file":{"id":1}})");
    // The file object here has a numeric id and neither name nor size, so it does not count as a
    // file, and the url has no link form. The row must still show something.
    EXPECT_EQ(text.kind, Kind::text);
    EXPECT_EQ(text.text, u"просто текст");

    // Takes the total number of records. Four fit in the sheet, so 4 leaves nothing to mention and
    // 6 leaves 2.
    EXPECT_EQ(IncomingOffer::moreText(4), u"");
    EXPECT_EQ(IncomingOffer::moreText(6), u"и ещё 2");
}

struct OfferEnv {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("lib.json"))};
    // Never started: accepting and declining in these tests works through the reply function
    // alone.
    Nearby nearby{nullptr};
    // Two levels to tell three results apart. The outer one is empty while no answer was given,
    // the inner one is empty after a decline, and a string inside means the offer was accepted.
    std::optional<std::optional<QString>> answer; // set once the offer was answered
    OfferEnv() { library.load(); }

    // The argument must be the text of a whole JSON array, since it is spliced into the document
    // as it is. The reply function points back to this object, so the environment has to outlive
    // the offer.
    IncomingTransfer offer(const QByteArray &videos)
    {
        return {QStringLiteral("Phone"), QStringLiteral("ios"),
                R"({"app":"Mivora","version":1,"folders":[],"videos":)" + videos + "}",
                [this](const std::optional<QString> &a) { answer = a; }};
    }
};

TEST(IncomingSheet, SixRecordsShowFourAndTheRestCounted)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    OfferEnv env;
    QByteArray videos = "[";
    for (int i = 0; i < 6; ++i)
        videos += (i ? "," : "") + QByteArray(R"({"url":"https://example.com/)") +
                  QByteArray::number(i) + "\"}";
    IncomingOffer offer(env.offer(videos + "]"), env.library, env.nearby);
    EXPECT_EQ(offer.rows().size(), 4);
    EXPECT_EQ(offer.moreText(), u"и ещё 2");
    EXPECT_EQ(offer.title(), u"«Phone» хочет передать 6 материалов");
    // Links have no size, so an offer without files shows none.
    EXPECT_EQ(offer.sizeText(), u"");
    EXPECT_EQ(offer.platformIcon(), u"iphone");
}

TEST(IncomingSheet, AcceptingLinksImportsThemAndAnswersNone)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    OfferEnv env;
    // Made before the offer is accepted, so a receive wrongly started by links alone would show in
    // its phase.
    ReceiveBannerState banner(env.nearby);
    IncomingOffer offer(env.offer(R"([{"url":"https://example.com/a","title":"A"},)"
                                  R"({"url":"https://example.com/b"}])"),
                        env.library, env.nearby);
    QSignalSpy notices(&offer, &IncomingOffer::noticeRequested);
    offer.accept();
    EXPECT_EQ(env.library.count(), 2);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), u"Добавлено 2 видео");
    ASSERT_TRUE(env.answer);
    // Accepted, but with no files to wait for. This differs from a decline, which answers with an
    // empty value.
    EXPECT_EQ(*env.answer, QStringLiteral("none"));
    EXPECT_EQ(banner.phase(), ReceiveBannerState::Phase::Hidden);

    // One answer per offer.
    env.answer.reset();
    // The recorded answer was just emptied, so a second reply would become visible in it.
    offer.decline();
    EXPECT_FALSE(env.answer);
}

TEST(IncomingSheet, DecliningImportsNothing)
{
    OfferEnv env;
    IncomingOffer offer(env.offer(R"([{"url":"https://example.com/a"}])"), env.library, env.nearby);
    offer.decline();
    // Must stop the test on failure, because the next line reads the inner value through the outer
    // one.
    ASSERT_TRUE(env.answer);
    EXPECT_FALSE(env.answer->has_value());
    EXPECT_EQ(env.library.count(), 0);
}

TEST(ReceiveBanner, LookFollowsTheReceiveState)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    using Phase = ReceiveBannerState::Phase;
    const QString folder = QStringLiteral("/tmp/Mivora");
    EXPECT_EQ(ReceiveBannerState::lookOf(std::nullopt).phase, Phase::Hidden);

    // The fraction is 250,000 of 1,000,000 bytes, and the size text shows what has arrived, not
    // the total.
    const auto receiving = ReceiveBannerState::lookOf(
        ReceiveState{QStringLiteral("Mac"), 250'000, 1'000'000, false, false, folder});
    EXPECT_EQ(receiving.phase, Phase::Receiving);
    EXPECT_DOUBLE_EQ(receiving.fraction, 0.25);
    EXPECT_EQ(receiving.text, u"Принимаю от «Mac»");
    EXPECT_EQ(receiving.sizeText, u"250 КБ");

    const auto done = ReceiveBannerState::lookOf(
        ReceiveState{QStringLiteral("Mac"), 10, 10, true, false, folder});
    EXPECT_EQ(done.phase, Phase::Done);
    EXPECT_EQ(done.text, u"Файлы в папке «Загрузки/Mivora»");

    // A sender's cancel ends the receive as done and failed.
    const auto failed =
        ReceiveBannerState::lookOf(ReceiveState{QStringLiteral("Mac"), 0, 10, true, true, folder});
    // The done flag is set here as well, so the failed flag has to be looked at first or this
    // would read as a success.
    EXPECT_EQ(failed.phase, Phase::Failed);
    EXPECT_EQ(failed.text, u"Часть файлов не дошла");
}

// Two controllers on the loopback: the sender lists the receiver and sends to it through
// the send sheet's model; the receiver shows the offer and follows the banner.
class TwoCopies : public ::testing::Test {
protected:
    // Must stay the first member: the libraries and the receive folder take their paths from it
    // while they are built, and it is removed after them.
    QTemporaryDir dir;
    Library senderLibrary{dir.filePath(QStringLiteral("sender.json"))};
    Library receiverLibrary{dir.filePath(QStringLiteral("receiver.json"))};
    Nearby sender{nullptr};
    Nearby receiver{nullptr};
    QString receiveFolder = dir.filePath(QStringLiteral("received"));
    QList<IncomingTransfer> offers;

    void SetUp() override
    {
        L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
        senderLibrary.load();
        receiverLibrary.load();
        QDir().mkpath(receiveFolder);
        receiver.setReceiveFolder(receiveFolder);
        sender.start(QStringLiteral("SENDER"), QStringLiteral("Laptop"));
        receiver.start(QStringLiteral("RECEIVER"), QStringLiteral("Desk"));
        // A fatal failure here skips the test body, which would otherwise offer a port nobody
        // listens on.
        ASSERT_TRUE(receiver.isStarted());
        QObject::connect(&receiver, &Nearby::incoming, &receiver,
                         [this](const IncomingTransfer &o) { offers.append(o); });
    }

    // The receiver as the sender's discovery would report it.
    void discover(int version)
    {
        QMap<QString, QString> txt{{QStringLiteral("id"), QStringLiteral("RECEIVER")},
                                   {QStringLiteral("os"), QStringLiteral("linux")}};
        // A version 1 peer is presented by leaving the entry out, not by writing 1.
        if (version > 1)
            txt.insert(QStringLiteral("v"), QString::number(version));
        // Hands the service straight to the sender's transport, so no network discovery is needed.
        // The port is the one the receiver really listens on, and the transfer itself runs over
        // the loopback.
        sender.transport().addService({QStringLiteral("Desk"),
                                       txt,
                                       {},
                                       {QStringLiteral("127.0.0.1")},
                                       receiver.transport().port()});
    }

    QString writeFile(const QString &name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // Not an assertion that returns, since those need a function without a result.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        // The last block is cut to what is left: 3,000,000 bytes are 45 full blocks of 65,536 and
        // one of 50,880. The file is closed on return, before anyone reads its size.
        for (qint64 left = size; left > 0; left -= block.size())
            f.write(block.left(int(qMin<qint64>(left, block.size()))));
        return path;
    }

    QString status(NearbySendModel &model) const
    {
        return model.data(model.index(0), NearbySendModel::StatusRole).toString();
    }
};

TEST_F(TwoCopies, SendTwoItemsAndAFileThenAccept)
{
    const QStringList ids{
        senderLibrary.add(QUrl(QStringLiteral("https://example.com/one"))).video->id,
        senderLibrary.add(QUrl(QStringLiteral("https://example.com/two"))).video->id};
    NearbySendModel model(senderLibrary, sender);
    model.setIds(ids);
    // Still searching because no device has been found yet; the model exists before the receiver
    // is discovered and has to pick it up.
    EXPECT_TRUE(model.searching());
    discover(2);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.hint(), u"");
    EXPECT_EQ(model.data(model.index(0), NearbySendModel::IconRole).toString(), u"desktopcomputer");

    model.addFiles({QUrl::fromLocalFile(writeFile(QStringLiteral("clip.bin"), 3'000'000))});
    EXPECT_EQ(model.summary(), u"2 видео · Файлов: 1 · 3 МБ");

    QSignalSpy delivered(&model, &NearbySendModel::delivered);
    ReceiveBannerState banner(receiver);
    QSignalSpy bannerChanges(&banner, &ReceiveBannerState::changed);
    QSignalSpy receiveChanges(&receiver, &Nearby::receiveStateChanged);
    model.tap(0);
    // The state changes within the tap itself, before the event loop has run and the offer can
    // arrive.
    EXPECT_EQ(model.stateOf(QStringLiteral("RECEIVER")), State::waiting);
    EXPECT_EQ(status(model), u"Ждём ответа там…");

    // Both controllers live in this thread, so waiting has to run the event loop; a plain sleep
    // would stall the transfer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.isEmpty(); }, 5000));
    IncomingOffer offer(offers.takeFirst(), receiverLibrary, receiver);
    EXPECT_EQ(offer.title(), u"«Laptop» хочет передать 3 материала");
    EXPECT_EQ(offer.sizeText(), u"3 МБ");
    QSignalSpy notices(&offer, &IncomingOffer::noticeRequested);
    // Started before the accept, so the elapsed time covers the whole receive and the bound on
    // banner changes below is not too tight.
    QElapsedTimer clock;
    clock.start();
    offer.accept();
    EXPECT_EQ(receiverLibrary.count(), 2);
    // The file record is not counted as a link the import skipped.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), u"Добавлено 2 видео");
    EXPECT_EQ(banner.phase(), ReceiveBannerState::Phase::Receiving);

    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 1; }, 10000));
    EXPECT_EQ(delivered[0][0].toString(), u"Отправлено на «Desk»");
    EXPECT_EQ(model.stateOf(QStringLiteral("RECEIVER")), State::sent);
    EXPECT_EQ(banner.phase(), ReceiveBannerState::Phase::Done);
    EXPECT_EQ(QFileInfo(receiveFolder + QStringLiteral("/clip.bin")).size(), 3'000'000);
    // Progress reaches the banner at most every interval, however many chunks arrive.
    EXPECT_LE(bannerChanges.size(), clock.elapsed() / ReceiveBannerState::progressIntervalMs + 3);
    // Shows that the limit had something to hold back: the receiver signalled more often than the
    // banner did.
    EXPECT_GT(receiveChanges.size(), bannerChanges.size());

    banner.dismiss();
    EXPECT_EQ(banner.phase(), ReceiveBannerState::Phase::Hidden);
}

TEST_F(TwoCopies, NothingToSendAsksForFiles)
{
    NearbySendModel model(senderLibrary, sender);
    discover(2);
    QSignalSpy wanted(&model, &NearbySendModel::filesWanted);
    // With neither items nor files the tap asks for files and leaves the device without a state.
    model.tap(0);
    EXPECT_EQ(wanted.size(), 1);
    EXPECT_FALSE(model.stateOf(QStringLiteral("RECEIVER")));
    // Gives an offer sent by mistake time to arrive; without running the event loop the list would
    // be empty in any case.
    QTest::qWait(50);
    EXPECT_TRUE(offers.isEmpty());
}

TEST_F(TwoCopies, OldPeerGetsTheItemsOnly)
{
    const QString id = senderLibrary.add(QUrl(QStringLiteral("https://example.com/one"))).video->id;
    NearbySendModel model(senderLibrary, sender);
    model.setIds({id});
    discover(1);
    model.addFiles({QUrl::fromLocalFile(writeFile(QStringLiteral("a.bin"), 10)),
                    QUrl::fromLocalFile(writeFile(QStringLiteral("b.bin"), 10))});
    EXPECT_EQ(status(model), u"Там старая версия Mivora: уйдут только ссылки");
    model.tap(0);
    // The old peer never answers, so the send counts as done once the post went through. No one
    // accepts anything here.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.stateOf(QStringLiteral("RECEIVER")) == State::sent; }, 8000));
    ASSERT_EQ(offers.size(), 1);
    // A post without an answer: nothing is uploaded whatever the document lists.
    EXPECT_FALSE(offers[0].reply);
    // The document still lists both files although they are not going to be uploaded, which is why
    // the missing reply function matters.
    EXPECT_EQ(offers[0].files().size(), 2);
}

struct CancelCase {
    const char *name;
    bool withFile;
    bool accept;
    // The state the sender must settle in after the peer's answer, not after the cancelling tap.
    State ends;
};

// Takes the parameter interface alone, because TwoCopies already brings the test base class and
// TestWithParam would add a second one.
class CancelWhileWaiting : public TwoCopies, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelWhileWaiting, TakesEffectWhenThePeerAnswers)
{
    const CancelCase &c = GetParam();
    const QString id = senderLibrary.add(QUrl(QStringLiteral("https://example.com/one"))).video->id;
    NearbySendModel model(senderLibrary, sender);
    model.setIds({id});
    discover(2);
    if (c.withFile)
        model.addFiles({QUrl::fromLocalFile(writeFile(QStringLiteral("a.bin"), 100'000))});
    model.tap(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offers.isEmpty(); }, 5000));
    model.tap(0); // cancel: no visible change until the answer
    EXPECT_EQ(model.stateOf(QStringLiteral("RECEIVER")), State::waiting);
    // Answers through the controller directly, without the offer sheet, so nothing is imported
    // here.
    if (c.accept)
        receiver.accept(offers[0]);
    else
        receiver.decline(offers[0]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits for any settled state instead of the expected one, so a wrong ending is
            // reported as a mismatch and not as a timeout. An empty state also ends the wait.
            const auto s = model.stateOf(QStringLiteral("RECEIVER"));
            return s != State::waiting && s != State::moving;
        },
        8000));
    EXPECT_EQ(model.stateOf(QStringLiteral("RECEIVER")), c.ends);
}

// The cancel can stop just what has not happened yet. With files, acceptance would start the
// upload, so the send ends as cancelled. Without files the links had already gone with the offer,
// so it ends as sent. A decline is reported as declined even though the sender had cancelled.
INSTANTIATE_TEST_SUITE_P(
    Answers, CancelWhileWaiting,
    ::testing::Values(CancelCase{"AcceptedWithFiles", true, true, State::cancelled},
                      CancelCase{"AcceptedWithoutFiles", false, true, State::sent},
                      CancelCase{"Declined", true, false, State::declined}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
