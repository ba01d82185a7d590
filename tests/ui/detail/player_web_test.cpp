#include "../library/library_test_env.h"
#include "app/app_services.h"
#include "fixtures/player/fake_youtube.h"
#include "private_bus.h"
#include "ui/detail/mpris.h"
#include "ui/detail/now_playing_queue.h"
#include "ui/detail/now_playing_state.h"
#include "ui/detail/player_controller.h"
#include "ui/detail/web_player.h"
#include "ui/services.h"

#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The real player view in a window, with YouTube's embed links sent to the stand-in.
class PlayerWebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(youtube.ready());
        services = AppServices::start({});
        // The start resolves the interface language; the tests after these expect Russian.
        services->prefs->setLanguage(QStringLiteral("ru"));
        Services::install(services.get());
        const quint16 port = youtube.port();
        WebPlayer::setRoute([port](const QUrl &url) { return FakeYouTube::route(url, port); });
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        window = std::make_unique<QQuickWindow>();
        window->resize(640, 360);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        player.reset();
        WebPlayer::setRoute({});
        // The screens' state (which outlives its engine) rebuilds at once on a preference
        // change: let it do so while the services still exist.
        services->prefs->setPlayerOrigin({});
        QCoreApplication::processEvents();
        window.reset();
        engine.reset();
        services.reset();
    }

    // An InlinePlayer as a screen places it.
    void open(const QString &url, int startAt)
    {
        QQmlComponent component(engine.get());
        component.setData("import Mivora\nInlinePlayer {}", QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        QObject *object = component.createWithInitialProperties(
            {{QStringLiteral("url"), url},
             {QStringLiteral("startAt"), startAt},
             {QStringLiteral("controller"), QVariant::fromValue(&controller)}});
        ASSERT_TRUE(object) << component.errorString().toStdString();
        player.reset(qobject_cast<QQuickItem *>(object));
        ASSERT_TRUE(player);
        player->setParentItem(window->contentItem());
        player->setSize(QSizeF(640, 360));
    }

    QQuickItem *view() const { return player ? find(player.get(), "playerView") : nullptr; }
    static QQuickItem *find(QQuickItem *root, const char *name)
    {
        if (root->objectName() == QLatin1StringView(name))
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }
    void run(const QString &script) const
    {
        QMetaObject::invokeMethod(view(), "runJavaScript", Q_ARG(QString, script));
    }
    // In a running event loop: the web engine's work on this thread is driven by it, and
    // QTest::qWaitFor's sleeps between rounds slow a page start down tenfold. The first
    // start of the engine is slow on a busy machine.
    static bool waitFor(const std::function<bool()> &done, int ms = 30000)
    {
        if (done())
            return true;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }

    FakeYouTube youtube{QStringLiteral(MIVORA_FIXTURES "/player/embed.html")};
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    PlayerController controller;
    std::unique_ptr<QQuickItem> player;
};

const QString kVideo = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");

} // namespace

TEST_F(PlayerWebTest, PlaysPausesSeeksAndEndsThroughTheRealPage)
{
    // Every position the controller announces, to check the half-second rule end to end.
    QList<double> positions;
    QObject::connect(&controller, &PlayerController::changed, [&] {
        if (positions.isEmpty() || positions.last() != controller.position())
            positions.append(controller.position());
    });
    QSignalSpy ended(&controller, &PlayerController::ended);
    open(kVideo, 30);
    ASSERT_TRUE(view());
    EXPECT_TRUE(controller.attached());

    // The link asks for autoplay from 30 s; the stand-in answers the handshake only when
    // the page's origin is the one in the link, and then its clock runs.
    ASSERT_TRUE(waitFor([&] { return controller.state() == 1 && controller.position() >= 31; }))
        << youtube.requests.join(u' ').toStdString();
    ASSERT_EQ(youtube.requests.size(), 1);
    const QUrlQuery asked(QUrl(youtube.requests.first()));
    EXPECT_EQ(QUrl(youtube.requests.first()).path(), u"/embed/dQw4w9WgXcQ");
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("origin"), QUrl::FullyDecoded),
              u"https://mivora.app");
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("enablejsapi")), u"1");
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("start")), u"30");
    EXPECT_EQ(view()->property("url").toUrl(), QUrl(QStringLiteral("https://mivora.app/")));

    // Reports come every quarter second of video; the controller moves by half seconds.
    ASSERT_GE(positions.size(), 3);
    for (qsizetype i = 1; i < positions.size(); ++i)
        EXPECT_GE(std::abs(positions[i] - positions[i - 1]), 0.5) << positions[i];

    controller.pause();
    ASSERT_TRUE(waitFor([&] { return controller.state() == 2; }));
    controller.toggle();
    ASSERT_TRUE(waitFor([&] { return controller.state() == 1; }));
    controller.toggle();
    ASSERT_TRUE(waitFor([&] { return controller.state() == 2; }));

    controller.seek(42.8);
    ASSERT_TRUE(waitFor([&] { return controller.position() >= 42 && controller.state() == 1; }));
    EXPECT_LT(controller.position(), 50);

    // Near the end: the stand-in reports the end twice (a state change and an info
    // delivery); the queue moves on once.
    LibraryEnv env;
    const QStringList ids{env.add(QStringLiteral("a"))->id, env.add(QStringLiteral("b"))->id};
    NowPlayingQueue queue(env.library);
    queue.arrange(ids, ids[0], false);
    QObject::connect(&controller, &PlayerController::ended, &queue, [&queue] { queue.ended(); });
    controller.seek(58);
    ASSERT_TRUE(waitFor([&] { return controller.state() == 0 && controller.position() == 60; }));
    // Playing again from 10 s: by the time that is reported, the second end report is in.
    controller.seek(10);
    ASSERT_TRUE(waitFor([&] { return controller.state() == 1 && controller.position() < 20; }));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(queue.currentId(), ids[1]);

    player.reset();
    EXPECT_FALSE(controller.attached());
}

TEST_F(PlayerWebTest, KeepsItsPageWhileTheFrameNavigatesAndDropsNewWindows)
{
    // Another origin: the page's base and the link's "origin" must still agree, or the
    // stand-in would not answer.
    // Only the origin of the setting counts.
    services->prefs->setPlayerOrigin(QUrl(QStringLiteral("https://player.example.org/a/b?c=d")));
    open(kVideo, -1);
    ASSERT_TRUE(view());
    ASSERT_TRUE(waitFor([&] { return controller.state() == 1; }));
    EXPECT_EQ(QUrlQuery(QUrl(youtube.requests.first()))
                  .queryItemValue(QStringLiteral("origin"), QUrl::FullyDecoded),
              u"https://player.example.org");
    const QMetaMethod newWindow = view()->metaObject()->method(view()->metaObject()->indexOfSignal(
        "newWindowRequested(QQuickWebEngineNewWindowRequest*)"));
    ASSERT_TRUE(newWindow.isValid());
    QSignalSpy windows(view(), newWindow);

    const QString local = QStringLiteral("http://127.0.0.1:%1").arg(youtube.port());
    // The main frame may not leave the page; a new window from the player goes nowhere.
    run(QStringLiteral("location.href = '%1/away'").arg(local));
    run(QStringLiteral("post({event: 'command', func: 'popup', args: ['%1/popup']})").arg(local));
    ASSERT_TRUE(waitFor([&] { return windows.count() == 1; }));
    // The frame may go where it likes: the next player reports from 200 s.
    const QString next =
        QStringLiteral("https://www.youtube.com/embed/M7lc1UVf-VE?autoplay=1&"
                       "enablejsapi=1&start=200&origin=") +
        QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("https://player.example.org")));
    run(QStringLiteral("post({event: 'command', func: 'navigate', args: ['%1']})").arg(next));
    ASSERT_TRUE(waitFor([&] { return controller.position() >= 200; }));
    EXPECT_TRUE(youtube.requested(QStringLiteral("/embed/M7lc1UVf-VE")));
    EXPECT_FALSE(youtube.requested(QStringLiteral("/away")));
    EXPECT_FALSE(youtube.requested(QStringLiteral("/popup")));
    EXPECT_EQ(view()->property("url").toUrl(), QUrl(QStringLiteral("https://player.example.org/")));
}

TEST_F(PlayerWebTest, ShowsNothingWithoutAnEmbedLinkAndLoadsANewLinkAnew)
{
    open(QStringLiteral("https://example.com/article"), -1);
    EXPECT_FALSE(view());
    EXPECT_FALSE(controller.attached());
    // A link that has one, given later, loads the page.
    player->setProperty("url", kVideo);
    ASSERT_TRUE(waitFor([&] { return controller.state() == 1; }));
    EXPECT_TRUE(controller.attached());
    // Another item with its start in the same place: one new page for both.
    controller.reset();
    player->setProperty("url", QStringLiteral("https://youtu.be/M7lc1UVf-VE"));
    player->setProperty("startAt", 90);
    ASSERT_TRUE(waitFor([&] { return controller.state() == 1 && controller.position() >= 90; }));
    EXPECT_EQ(youtube.requests.filter(QStringLiteral("/embed/M7lc1UVf-VE")).size(), 1);
}

// The desktop's media controls reach the real page: play/pause over the session bus steer
// the stand-in, and what it reports comes back as the bus's playback status.
TEST_F(PlayerWebTest, MediaControlsOverTheBusPlayAndPauseTheRealPage)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "no dbus-daemon";
    LibraryEnv env;
    QStringList ids;
    for (const char *v : {"dQw4w9WgXcQ", "9bZkp7q19f0"}) {
        Video *video =
            env.library.add(QUrl(QStringLiteral("https://www.youtube.com/watch?v=%1").arg(v))).video;
        video->title = QStringLiteral("Track %1").arg(QLatin1StringView(v));
        ids.append(video->id);
    }
    NowPlayingState state(env.library);
    state.start(ids, ids[0], false);
    Mpris mpris(state, bus.service());
    ASSERT_TRUE(mpris.published());
    auto status = [&] {
        return property(bus.client(), mpris.serviceName(),
                        QStringLiteral("org.mpris.MediaPlayer2.Player"),
                        QStringLiteral("PlaybackStatus"))
            .toString();
    };
    auto press = [&](const char *method) {
        return call(bus.client(), mpris.serviceName(),
                    QStringLiteral("org.mpris.MediaPlayer2.Player"), QLatin1StringView(method))
                   .type() == QDBusMessage::ReplyMessage;
    };

    QQmlComponent component(engine.get());
    component.setData("import Mivora\nInlinePlayer {}", QUrl());
    player.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("url"), env.library.byId(ids[0])->url},
         {QStringLiteral("controller"), QVariant::fromValue(state.controller())}})));
    ASSERT_TRUE(player) << component.errorString().toStdString();
    player->setParentItem(window->contentItem());
    player->setSize(QSizeF(640, 360));

    // The embed link asks for autoplay.
    ASSERT_TRUE(waitFor([&] { return state.controller()->state() == 1; }))
        << youtube.requests.join(u' ').toStdString();
    EXPECT_EQ(status(), u"Playing");
    ASSERT_TRUE(press("PlayPause"));
    ASSERT_TRUE(waitFor([&] { return state.controller()->state() == 2; }));
    EXPECT_EQ(status(), u"Paused");
    ASSERT_TRUE(press("Play"));
    ASSERT_TRUE(waitFor([&] { return state.controller()->state() == 1; }));
    EXPECT_EQ(status(), u"Playing");
    ASSERT_TRUE(press("Pause"));
    ASSERT_TRUE(waitFor([&] { return state.controller()->state() == 2; }));
    EXPECT_EQ(status(), u"Paused");

    // Next moves the queue; the screen would load the next item's player.
    ASSERT_TRUE(press("Next"));
    EXPECT_EQ(state.currentId(), ids[1]);
    player.reset();
}
