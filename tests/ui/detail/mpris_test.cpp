/*
 * Checks the object that shows the music screen's state to the desktop through the MPRIS
 * interfaces on D-Bus. Most of it runs on a private bus and follows two paths: remote calls go
 * through the state to the player controller and come out as scripts, while player reports fed to
 * handle() come out as properties and signals, which Heard collects. MprisEnv::publish() must
 * succeed before get() or player(), as both use the published object. An unreachable bus and the
 * making of track ids are checked without the private bus.
 */
#include "../library/library_test_env.h"
#include "ui/cards/thumbnail_cache.h"
#include "ui/detail/mpris.h"
#include "ui/detail/now_playing_state.h"
#include "private_bus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");

// Every D-Bus signal one connection hears.
class Heard : public QObject {
    Q_OBJECT
public:
    // Holds property changes and seeks together, in order of arrival; the two methods below pick
    // out their own kind.
    QList<QDBusMessage> messages;
    // The changed properties of the player interface, in the order they were announced.
    QList<QVariantMap> changes() const
    {
        QList<QVariantMap> out;
        for (const QDBusMessage &m : messages) {
            // PropertiesChanged names the interface first and carries the changed values second.
            // The check on the name keeps changes of the root interface out.
            if (m.member() == u"PropertiesChanged" && m.arguments().value(0) == playerInterface)
                out.append(qdbus_cast<QVariantMap>(m.arguments().value(1)));
        }
        return out;
    }
    // Positions in microseconds, the unit MPRIS uses.
    QList<qlonglong> seeks() const
    {
        QList<qlonglong> out;
        for (const QDBusMessage &m : messages) {
            if (m.member() == u"Seeked")
                out.append(m.arguments().value(0).toLongLong());
        }
        return out;
    }
public Q_SLOTS:
    // Connected by name through SLOT(), so the class needs its meta-object, which the moc include
    // at the end of the file brings in.
    void received(const QDBusMessage &message) { messages.append(message); }
};

// The standard Set method takes a variant as its third argument, so the value is wrapped in
// QDBusVariant; a bare bool or string would have the wrong signature. An error reply gives false.
bool setProperty(QDBusConnection bus, const QString &service, const QString &name,
                 const QVariant &value)
{
    return call(bus, service, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Set"),
                {playerInterface, name, QVariant::fromValue(QDBusVariant(value))})
               .type() == QDBusMessage::ReplyMessage;
}

bool hasOwner(QDBusConnection bus, const QString &name)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    m.setArguments({name});
    // Blocking is possible here because the bus daemon replies. Waiting like this for an object
    // served by this same thread would hold up the thread that has to answer.
    QDBusPendingCallWatcher watcher(bus.asyncCall(m, 5000));
    watcher.waitForFinished(); // the bus itself answers
    return watcher.reply().arguments().value(0).toBool();
}

// Three YouTube items playing through a state published on a private bus.
struct MprisEnv : LibraryEnv {
    // Declared first among the members and so destroyed last of them, after the published object
    // and the state.
    PrivateBus bus;
    QStringList ids;
    NowPlayingState state{library};
    std::unique_ptr<Mpris> mpris;
    Heard heard;
    // Listening starts before the constructor body runs, so a script sent by start() or
    // setAttached() would be counted too.
    QSignalSpy scripts{state.controller(), &PlayerController::scriptRequested};

    MprisEnv()
    {
        for (int i = 0; i < 3; ++i) {
            Video *v =
                library
                    .add(
                        QUrl(QStringLiteral("https://www.youtube.com/watch?v=mpris_vid_%1").arg(i)))
                    .video;
            v->title = QStringLiteral("Track %1").arg(i);
            ids.append(v->id);
        }
        // Starts at the first of three without shuffle, so there is a next item and no previous
        // one.
        state.start(ids, ids[0], false);
        state.controller()->setAttached(true);
    }
    bool publish()
    {
        // Returns before mpris is created, which is why the tests assert the result before they
        // touch it.
        if (bus.address.isEmpty())
            return false;
        mpris = std::make_unique<Mpris>(state, bus.service());
        QDBusConnection client = bus.client();
        // The empty service name matches any sender, so signals are heard under the plain name and
        // under a suffixed one. The subscription comes after the object is made, so only later
        // changes are collected.
        client.connect(QString(), Mpris::objectPath,
                       QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"), &heard, SLOT(received(QDBusMessage)));
        client.connect(QString(), Mpris::objectPath, playerInterface, QStringLiteral("Seeked"),
                       &heard, SLOT(received(QDBusMessage)));
        return mpris->published();
    }
    QVariant get(const QString &name, const QString &interface = playerInterface)
    {
        return property(bus.client(), mpris->serviceName(), interface, name);
    }
    QDBusMessage player(const QString &method, const QVariantList &args = {})
    {
        return call(bus.client(), mpris->serviceName(), playerInterface, method, args);
    }
    // Signals sent before a round trip have arrived after it.
    void settle() { get(QStringLiteral("CanControl")); }
};

} // namespace

TEST(Mpris, PublishesThePlayerAndTheApplication)
{
    MprisEnv e;
    ASSERT_TRUE(e.publish()) << "no private bus";
    EXPECT_EQ(e.mpris->serviceName(), u"org.mpris.MediaPlayer2.mivora");

    EXPECT_EQ(e.get(QStringLiteral("Identity"), rootInterface).toString(), u"Mivora");
    EXPECT_EQ(e.get(QStringLiteral("DesktopEntry"), rootInterface).toString(),
              u"app.mivora.Mivora");
    EXPECT_EQ(e.get(QStringLiteral("CanRaise"), rootInterface), QVariant(true));
    // Compared as a variant on purpose: an invalid value would pass toBool() as false, but it does
    // not equal QVariant(false).
    EXPECT_EQ(e.get(QStringLiteral("CanQuit"), rootInterface), QVariant(false));
    EXPECT_EQ(e.get(QStringLiteral("HasTrackList"), rootInterface), QVariant(false));
    EXPECT_TRUE(
        e.get(QStringLiteral("SupportedUriSchemes"), rootInterface).toStringList().isEmpty());
    QSignalSpy raised(&e.state, &NowPlayingState::raiseRequested);
    call(e.bus.client(), e.mpris->serviceName(), rootInterface, QStringLiteral("Raise"));
    EXPECT_EQ(raised.count(), 1);

    // Starting only chooses the item. Without a report from the player the status stays Stopped.
    EXPECT_EQ(e.get(QStringLiteral("PlaybackStatus")).toString(), u"Stopped");
    EXPECT_EQ(e.get(QStringLiteral("LoopStatus")).toString(), u"None");
    EXPECT_EQ(e.get(QStringLiteral("Rate")).toDouble(), 1.0);
    EXPECT_EQ(e.get(QStringLiteral("MaximumRate")).toDouble(), 1.0);
    EXPECT_EQ(e.get(QStringLiteral("CanGoNext")), QVariant(true));
    EXPECT_EQ(e.get(QStringLiteral("CanGoPrevious")), QVariant(false));
    EXPECT_EQ(e.get(QStringLiteral("CanSeek")), QVariant(true));

    // Metadata: a track id that is an object path, the texts, the length when known, and
    // the picture only once it is on disk.
    Video *v = e.library.byId(e.ids[0]);
    v->author = QStringLiteral("Band");
    // MPRIS lengths are in microseconds: 215.5 * 1,000,000 = 215,500,000. The half second must
    // survive the conversion.
    v->duration = 215.5;
    v->thumbnailUrl = QStringLiteral("https://i.ytimg.com/vi/mpris_vid_0/hqdefault.jpg");
    e.library.changed(v);
    QVariantMap meta = e.get(QStringLiteral("Metadata")).toMap();
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(meta.value(QStringLiteral("mpris:trackid"))),
              Mpris::trackId(v->id));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), u"Track 0");
    EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{"Band"});
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 215500000);
    // The thumbnail has an address but no file yet, and the entry is left out rather than given
    // the remote address.
    EXPECT_FALSE(meta.contains(QStringLiteral("mpris:artUrl")));

    // Uses the cache's own directory and naming, so the file lies exactly where a finished
    // download would be looked up.
    const QString file =
        *ThumbnailCache::directory() + u'/' + ThumbnailCache::_name(*v->thumbnailUrl);
    ASSERT_TRUE(ThumbnailCache::write(file, QByteArray("picture")));
    e.library.changed(v);
    meta = e.get(QStringLiteral("Metadata")).toMap();
    EXPECT_EQ(meta.value(QStringLiteral("mpris:artUrl")).toString(),
              QUrl::fromLocalFile(file).toString());
    // A picture left on disk would break the check for a missing artUrl on the next run with the
    // same cache directory.
    QFile::remove(file);

    // Gone with the screen.
    QDBusConnection client = e.bus.client();
    EXPECT_TRUE(hasOwner(client, QStringLiteral("org.mpris.MediaPlayer2.mivora")));
    // The bus connection itself stays open, so it is the destroyed object that has to give the
    // name back.
    e.mpris.reset();
    EXPECT_FALSE(hasOwner(client, QStringLiteral("org.mpris.MediaPlayer2.mivora")));
}

TEST(Mpris, RemoteControlSteersTheScreenAndHearsBack)
{
    MprisEnv e;
    ASSERT_TRUE(e.publish()) << "no private bus";

    e.player(QStringLiteral("Play"));
    ASSERT_EQ(e.scripts.count(), 1);
    EXPECT_EQ(e.scripts.last()[0].toString(), u"cmd(\"playVideo\")");

    // State 1 means playing. The published status follows this report, not the Play call above,
    // and 30 seconds become 30,000,000 microseconds.
    e.state.controller()->handle(QStringLiteral(R"({"state":1,"time":30})"));
    EXPECT_EQ(e.get(QStringLiteral("PlaybackStatus")).toString(), u"Playing");
    EXPECT_EQ(e.get(QStringLiteral("Position")).toLongLong(), 30000000);
    e.player(QStringLiteral("PlayPause"));
    EXPECT_EQ(e.scripts.last()[0].toString(), u"cmd(\"pauseVideo\")");
    // No pause has been reported since, so the item still counts as playing, and Stop comes out as
    // a pause.
    e.player(QStringLiteral("Stop"));
    EXPECT_EQ(e.scripts.last()[0].toString(), u"cmd(\"pauseVideo\")");
    EXPECT_EQ(e.state.currentId(), e.ids[0]); // Stop keeps the screen

    // Seeking relative, absolute, with a wrong track id, and before the start.
    e.player(QStringLiteral("Seek"), {qlonglong(10000000)});
    // 30 reported seconds plus 10,000,000 microseconds is 40 seconds.
    EXPECT_EQ(e.scripts.last()[0].toString(), u"seek(40)");
    const QDBusObjectPath track = Mpris::trackId(e.ids[0]);
    e.player(QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(95000000)});
    EXPECT_EQ(e.scripts.last()[0].toString(), u"seek(95)");
    // The number of scripts is compared because the last script alone would not show that an equal
    // one had been sent again.
    const qsizetype before = e.scripts.count();
    // SetPosition names the track it is meant for. This one names the second item while the first
    // is current, so it must have no effect.
    e.player(QStringLiteral("SetPosition"),
             {QVariant::fromValue(Mpris::trackId(e.ids[1])), qlonglong(5000000)});
    EXPECT_EQ(e.scripts.count(), before);
    e.player(QStringLiteral("Seek"), {qlonglong(-60000000)});
    // Seeks do not move the known position until the player reports a new time, so this one counts
    // from 30: 30 - 60 = -30, held at 0. Counted from 95 it would have been 35.
    EXPECT_EQ(e.scripts.last()[0].toString(), u"seek(0)");
    // Lets the signals already sent arrive before the list is read.
    e.settle();
    // Three entries for four calls: the one with the wrong track id announced nothing.
    EXPECT_EQ(e.heard.seeks(), (QList<qlonglong>{40000000, 95000000, 0}));

    e.player(QStringLiteral("Next"));
    EXPECT_EQ(e.state.currentId(), e.ids[1]);
    // The new item has not reported anything yet, so the status falls back to Stopped.
    EXPECT_EQ(e.get(QStringLiteral("PlaybackStatus")).toString(), u"Stopped");
    EXPECT_EQ(e.get(QStringLiteral("CanGoPrevious")), QVariant(true));

    EXPECT_TRUE(
        setProperty(e.bus.client(), e.mpris->serviceName(), QStringLiteral("Shuffle"), true));
    EXPECT_TRUE(e.state.shuffle());
    // Shuffling reorders the queue around the current item and does not change what plays.
    EXPECT_EQ(e.state.currentId(), e.ids[1]);
    EXPECT_TRUE(setProperty(e.bus.client(), e.mpris->serviceName(), QStringLiteral("LoopStatus"),
                            QStringLiteral("Track")));
    EXPECT_TRUE(e.state.repeat());
    e.settle();

    // Every change was announced, once, with only what changed.
    const QList<QVariantMap> changes = e.heard.changes();
    // Counts the announcements that carry this key with exactly this value, so a repeated one
    // would show as 2.
    const auto announced = [&](const QString &key, const QVariant &value) {
        return std::count_if(changes.begin(), changes.end(), [&](const QVariantMap &c) {
            return c.contains(key) && c.value(key) == value;
        });
    };
    EXPECT_EQ(announced(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")), 1);
    // The Stopped from before the first report was never a change, so the one counted here comes
    // from Next.
    EXPECT_EQ(announced(QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")), 1);
    EXPECT_EQ(announced(QStringLiteral("CanGoPrevious"), true), 1);
    EXPECT_EQ(announced(QStringLiteral("Shuffle"), true), 1);
    EXPECT_EQ(announced(QStringLiteral("LoopStatus"), QStringLiteral("Track")), 1);
    // The first metadata announced must already be that of the second track; seeks and pauses
    // before it may not send the metadata again.
    const auto metadata = std::find_if(changes.begin(), changes.end(), [](const QVariantMap &c) {
        return c.contains(QStringLiteral("Metadata"));
    });
    ASSERT_NE(metadata, changes.end());
    EXPECT_EQ(qdbus_cast<QVariantMap>(metadata->value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("xesam:title"))
                  .toString(),
              u"Track 1");
    // Position runs on all the time, so MPRIS leaves it out of change signals; clients read it and
    // listen for Seeked.
    for (const QVariantMap &c : changes)
        EXPECT_FALSE(c.contains(QStringLiteral("Position")));
}

TEST(Mpris, ATakenNameGetsAnInstanceSuffix)
{
    MprisEnv e;
    ASSERT_FALSE(e.bus.address.isEmpty()) << "no private bus";
    QDBusConnection other = e.bus.client();
    // Takes the plain name first, so that the player finds it in use when it publishes.
    ASSERT_TRUE(other.registerService(Mpris::baseName));
    ASSERT_TRUE(e.publish());
    // The process id keeps the names of several running instances apart.
    EXPECT_EQ(e.mpris->serviceName(), QStringLiteral("org.mpris.MediaPlayer2.mivora.instance%1")
                                          .arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(e.get(QStringLiteral("Identity"), rootInterface).toString(), u"Mivora");
}

TEST(Mpris, StaysOffQuietlyWithoutABus)
{
    // Static because a message handler is a plain function pointer: the lambda cannot capture, but
    // it can reach a static. Cleared so that a repeated run in the same process starts empty.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { logged.append(text); });
    {
        // The inner block destroys both objects while the handler is still installed, so what they
        // log on the way out is counted as well.
        LibraryEnv env;
        NowPlayingState state(env.library);
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/mivora-test-bus"), QStringLiteral("np-none"));
        Mpris first(state, none);
        // A second object on the same dead connection shows that the message does not come once
        // per object: two objects, at most one line.
        Mpris second(state, none);
        EXPECT_FALSE(first.published());
        EXPECT_TRUE(first.serviceName().isEmpty());
        QDBusConnection::disconnectFromBus(QStringLiteral("np-none"));
    }
    qInstallMessageHandler(previous);
    EXPECT_LE(logged.size(), 1) << logged.join(u'\n').toStdString();
    for (const QString &line : logged)
        EXPECT_TRUE(line.startsWith(u"Mivora: ")) << line.toStdString();
}

TEST(Mpris, TrackIdsAreObjectPathsForAnyId)
{
    // Object path elements allow only ASCII letters, digits and underscores, so the dash, the
    // slash, the dots and the Cyrillic letters need encoding. "a_b" and "a-b" stand together
    // because turning a dash into a plain underscore would make them equal.
    const QString ids[] = {QStringLiteral("5F2C1E0A-7B9D-4C3E-8F61-0A1B2C3D4E5F"),
                           QStringLiteral("a_b"), QStringLiteral("a-b"), QStringLiteral("ёж/..")};
    QSet<QString> paths;
    for (const QString &id : ids) {
        const QDBusObjectPath path = Mpris::trackId(id);
        EXPECT_FALSE(path.path().isEmpty()) << id.toStdString(); // empty when not a valid path
        EXPECT_TRUE(path.path().startsWith(u"/app/mivora/track/"));
        paths.insert(path.path());
    }
    // Four ids in, four different paths out.
    EXPECT_EQ(paths.size(), 4);
}

#include "mpris_test.moc"
