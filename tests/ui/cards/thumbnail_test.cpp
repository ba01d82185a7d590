/*
 * Tests the way of a thumbnail from address to picture: the name of its cache file, the provider
 * that reads that file or downloads it first, and the QML item that shows the result. A local
 * fixture server stands in for the network, and the cache folder is emptied before each provider
 * test, so a download count or a file on disk tells which path was taken. Responses finish through
 * the event loop, so the helpers split a load into starting it and waiting for it.
 */
#include "app/app_services.h"
#include "services/fixture_server.h"
#include "services/http_client.h"
#include "ui/cards/card_rules.h"
#include "ui/cards/thumbnail_cache.h"
#include "ui/cards/thumbnail_provider.h"
#include "ui/services.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(ThumbnailCache, NameIsSignedFnv1aOfUtf16)
{
    // The hash is a 64-bit value printed in hex as a signed number, with a minus when the top bit
    // is set. The null string leaves the FNV offset basis cbf29ce484222325 untouched, which read
    // as signed is -340d631b7bdddcdb. Files already cached are found by these names, so a changed
    // result would orphan them.
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("abc"), "-18e05de6fabea8b5"},
        {QString(), "-340d631b7bdddcdb"},
        {QStringLiteral("ab"), "89c4407b545986a"}, // top bit clear, no leading zero
        {QStringLiteral("ytimg"), "2d4e0446e30fbe4f"},
        {QStringLiteral("é"), "-509b9bb379fd2c5c"},
        {QStringLiteral("😀"), "-1a1ba5f5dbe47728"}, // two UTF-16 code units
        {QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"), "-11c6b3a69b197e39"},
    };
    for (const auto &[url, name] : cases)
        EXPECT_EQ(ThumbnailCache::_name(url), QLatin1StringView(name)) << url.toStdString();
}

namespace {

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An empty error means the image was filled in; otherwise the image stays null.
struct Loaded {
    QImage image;
    QString error;
};

class ThumbnailProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HttpClient::setTestServer(HttpClient::TestServer{server.origin()});
        const auto dir = ThumbnailCache::directory();
        ASSERT_TRUE(dir);
        folder = *dir;
        // The folder outlives a single test, and a file left by an earlier one would be served in
        // place of a download.
        for (const QString &f : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + u'/' + f);
    }
    void TearDown() override { HttpClient::setTestServer(std::nullopt); }

    static QString url(const char *path)
    {
        return QStringLiteral("http://img.test/") + QLatin1StringView(path);
    }
    QString file(const QString &u) const { return folder + u'/' + ThumbnailCache::_name(u); }
    int downloads(const char *path) const
    {
        return int(server.paths().count(QByteArray("/img.test/") + path));
    }

    // A request started as the image reader starts it, with the id from the QML source,
    // and listened to from the start.
    struct Pending {
        // Members are destroyed in reverse order, so the listener goes before the response it is
        // connected to. The flag is shared because a Pending is moved into a vector while the
        // connected lambda still has to reach the same bool.
        std::unique_ptr<QQuickImageResponse> response;
        std::unique_ptr<QObject> listener = std::make_unique<QObject>();
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
    };
    Pending start(const QString &u, QSize size)
    {
        Pending p{std::unique_ptr<QQuickImageResponse>(
            provider.requestImageResponse(CardRules::thumbProvider(u).mid(14), size))};
        QObject::connect(p.response.get(), &QQuickImageResponse::finished, p.listener.get(),
                         [done = p.done] { *done = true; });
        return p;
    }
    static Loaded wait(Pending &p)
    {
        // Runs the event loop while waiting, which lets the download and the finished signal get
        // through. A timeout fails the test but does not stop it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return *p.done; }, 10000));
        Loaded out{{}, p.response->errorString()};
        if (out.error.isEmpty()) {
            // The caller owns the returned factory, hence the unique_ptr.
            std::unique_ptr<QQuickTextureFactory> texture(p.response->textureFactory());
            out.image = texture->image();
        }
        return out;
    }
    Loaded load(const QString &u, QSize size)
    {
        Pending p = start(u, size);
        return wait(p);
    }

    FixtureServer server;
    ThumbnailProvider provider;
    QString folder;
};

} // namespace

TEST_F(ThumbnailProviderTest, CachedFileIsDecodedAtTheRequestedWidth)
{
    const QString u = url("cached.png");
    ASSERT_TRUE(ThumbnailCache::write(file(u), png({400, 300})));
    // A side of zero or less is left free. When both are given, the smaller scale wins: for {120,
    // 500}, 120/400 = 0.3 against 500/300 gives 120 x 90. {0, 60} scales by 60/300 = 0.2 to 80 x
    // 60.
    const struct {
        QSize requested, expected;
    } cases[] = {
        {{100, 0}, {100, 75}},   {{100, -1}, {100, 75}},
        {{120, 500}, {120, 90}}, // the picture keeps its proportions
        {{0, 60}, {80, 60}},     {{0, 0}, {400, 300}},
        {{800, 0}, {400, 300}}, // never enlarged
    };
    for (const auto &c : cases) {
        const Loaded l = load(u, c.requested);
        EXPECT_TRUE(l.error.isEmpty()) << l.error.toStdString();
        EXPECT_EQ(l.image.size(), c.expected) << c.requested.width() << "x" << c.requested.height();
    }
    // The server saw nothing, so each size was decoded from the one cached file.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ThumbnailProviderTest, DownloadIsWrittenToTheCacheThenServedFromIt)
{
    const QByteArray bytes = png({640, 480});
    server.on("/img.test/new.png", {200, {{"Content-Type", "image/png"}}, bytes});
    const QString u = url("new.png");
    ASSERT_FALSE(QFile::exists(file(u)));

    const Loaded first = load(u, {320, 0});
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_EQ(first.image.size(), QSize(320, 240));
    QFile written(file(u));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file keeps the original 640 x 480 bytes and not the 320-wide picture, so a later request
    // for another size can still be met from it.
    EXPECT_EQ(written.readAll(), bytes); // the bytes exactly as served
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files) == QStringList{ThumbnailCache::_name(u)})
        << "no temporary file is left behind";

    // The second size, 64 x 48, comes from the file: the count stays at one download.
    EXPECT_EQ(load(u, {64, 0}).image.size(), QSize(64, 48));
    EXPECT_EQ(downloads("new.png"), 1);
}

TEST_F(ThumbnailProviderTest, BadAnswersFailWithoutWritingAndAreTriedAgainOnTheNextRequest)
{
    server.on("/img.test/empty.png", {200, {}, QByteArray()});
    server.on("/img.test/junk.png", {200, {}, "not a picture"});
    // Nothing is registered for missing.png, which gives the 404. An empty body counts as a failed
    // download despite status 200. The junk has a body, so it is stored, and the error comes from
    // decoding it.
    const struct {
        const char *path;
        QString error;
        bool written;
    } cases[] = {
        {"missing.png", QStringLiteral("Thumbnail 404: http://img.test/missing.png"), false},
        {"empty.png", QStringLiteral("Thumbnail 200: http://img.test/empty.png"), false},
        {"junk.png", QStringLiteral("Not a picture: http://img.test/junk.png"), true},
    };
    for (const auto &c : cases) {
        const Loaded l = load(url(c.path), {100, 0});
        EXPECT_TRUE(l.image.isNull()) << c.path;
        EXPECT_EQ(l.error, c.error);
        EXPECT_EQ(QFile::exists(file(url(c.path))), c.written) << c.path;
    }
    EXPECT_EQ(downloads("missing.png"), 1); // a failure is not retried by itself

    server.on("/img.test/missing.png", {200, {}, png({50, 50})});
    // The failure was not remembered, so a new request downloads again. The 50 x 50 picture keeps
    // its size although 100 was asked for.
    EXPECT_EQ(load(url("missing.png"), {100, 0}).image.size(), QSize(50, 50));
    EXPECT_EQ(downloads("missing.png"), 2);
}

TEST_F(ThumbnailProviderTest, ConcurrentRequestsShareOneDownload)
{
    server.on("/img.test/slow.png", {200, {}, png({400, 200}), 300});
    const QString u = url("slow.png");
    // All requests are started before the first wait; loading them one after another would let the
    // later ones find the cached file and prove nothing about sharing.
    std::vector<Pending> pending;
    for (int width : {100, 200, 100, 300})
        pending.push_back(start(u, {width, 0}));
    std::vector<int> widths;
    for (Pending &p : pending)
        widths.push_back(wait(p).image.width());
    // Sharing the download must not share the decoded size: each response keeps the width it asked
    // for, and the repeated 100 gets its own answer.
    EXPECT_EQ(widths, (std::vector<int>{100, 200, 100, 300}));
    EXPECT_EQ(downloads("slow.png"), 1);
}

TEST_F(ThumbnailProviderTest, DownloadTimesOut)
{
    HttpClient::setTestServer(HttpClient::TestServer{server.origin(), 0.01}); // 20 s -> 200 ms
    server.on("/img.test/hang.png", {200, {}, {}, 0, true});
    const Loaded l = load(url("hang.png"), {100, 0});
    // Status 0 stands for no HTTP answer at all, in the same message form as a 404.
    EXPECT_EQ(l.error, u"Thumbnail 0: http://img.test/hang.png");
    EXPECT_FALSE(QFile::exists(file(url("hang.png"))));
}

// The source QML builds reaches the provider intact, query and escapes included.
TEST_F(ThumbnailProviderTest, ImageInQmlLoadsThroughTheEngine)
{
    server.on("/img.test/q%20x.png", {200, {}, png({300, 150})});
    const QString u = QStringLiteral("http://img.test/q%20x.png?size=a&b=%2F");
    QQmlEngine engine;
    installThumbnails(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { asynchronous: true; sourceSize.width: 120 }", {});
    std::unique_ptr<QObject> image(component.createWithInitialProperties(
        {{QStringLiteral("source"), CardRules::thumbProvider(u)}}));
    ASSERT_TRUE(image) << component.errorString().toStdString();
    // 2 is Image.Loading. Waiting for it to end, and not for Ready, lets an error show up at once
    // in the next check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() != 2; }, 10000));
    EXPECT_EQ(image->property("status").toInt(), 1); // Ready
    EXPECT_EQ(image->property("implicitWidth").toInt(), 120);
    ASSERT_EQ(server.requests().size(), 1);
    // The %2F must arrive still escaped; decoded on the way, it would be a different query.
    EXPECT_EQ(server.requests().first().query, "size=a&b=%2F");
    // The cache name is made from the whole address, query included.
    EXPECT_TRUE(QFile::exists(file(u)));
}

// The QML piece over the real provider: a cached picture shows, a failing address falls back
// to the placeholder, and a picture already in memory comes back at once without a fade.
TEST_F(ThumbnailProviderTest, ThumbnailItemShowsPicturesAndFallsBack)
{
    QTemporaryDir home;
    // Set before the services start, so that they look for their data under the temporary
    // directory.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    std::unique_ptr<AppServices> services = AppServices::start({});
    // The language is shared by the whole run: leave it as the other tests expect it.
    services->prefs->setLanguage(QStringLiteral("ru"));
    Services::install(services.get());
    const QString good = url("good.png");
    ASSERT_TRUE(ThumbnailCache::write(file(good), png({320, 180})));
    {
        // The inner block destroys the item, its component and the engine before the services are
        // uninstalled below, so no binding outlives what it reads.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Mivora\nThumbnail { width: 160; height: 90; radius: 14 }", {});
        std::unique_ptr<QObject> thumb(
            component.createWithInitialProperties({{QStringLiteral("thumbnailUrl"), good}}));
        ASSERT_TRUE(thumb) << component.errorString().toStdString();
        auto *picture = thumb->findChild<QObject *>(QStringLiteral("picture"));
        ASSERT_TRUE(picture);
        EXPECT_TRUE(QTest::qWaitFor([&] { return thumb->property("showing").toBool(); }, 10000));

        thumb->setProperty("thumbnailUrl", url("missing.png"));
        EXPECT_TRUE(thumb->property("showing").toBool()) << "the old picture stays while loading";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !thumb->property("showing").toBool(); }, 10000));

        thumb->setProperty("thumbnailUrl", good);
        // No event loop runs between the assignment and these checks, so the picture must be back
        // within the same call, at full opacity and not at the start of a fade.
        EXPECT_TRUE(thumb->property("showing").toBool());
        EXPECT_EQ(picture->property("opacity").toReal(), 1.0);

        // An empty address clears the picture at once, unlike a changed one, which keeps the old
        // picture until the new load ends.
        thumb->setProperty("thumbnailUrl", QString());
        EXPECT_FALSE(thumb->property("showing").toBool());
    }
    Services::install(nullptr);
}
