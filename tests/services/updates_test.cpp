/*
 * Checks which update manifests lead to an offer, how long the check waits, and which links may be
 * opened. The fixture points the HTTP client at a local server and turns the asynchronous check
 * into a blocking call. A table of manifests runs through that call, and a separate test covers a
 * silent server and a changed manifest address. The test server and the manifest address are
 * static settings, so they are reset after each test.
 */
#include "services/updates.h"

#include "fixture_server.h"
#include "services/http_client.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The check runs against a local server through the client's test seam, which keeps the
// manifest's own address in the request path.
class UpdatesCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scale shortens the client's time limits: 10 s becomes 10 × 0.02 = 0.2 s.
        HttpClient::setTestServer(HttpClient::TestServer{server.origin(), 0.02});
    }
    // Both settings outlive the fixture object, so without this the next test would talk to a
    // server that is gone or ask for the wrong address.
    void TearDown() override
    {
        HttpClient::setTestServer(std::nullopt);
        Updates::setManifestUrl(std::nullopt);
    }

    // Runs a local event loop until the callback comes, so that tests can compare the answer
    // directly.
    std::optional<AppUpdate> check()
    {
        // The outer optional tells whether the callback ran, the inner one whether there is an
        // update. "No update" is a valid answer and must not look like silence.
        std::optional<std::optional<AppUpdate>> result;
        QObject context;
        QEventLoop loop;
        Updates::check(&context, [&](std::optional<AppUpdate> u) {
            result = std::move(u);
            loop.quit();
        });
        // A guard in real time, not scaled, so a callback that never comes fails the test instead
        // of hanging it. It also ends the loop if the callback ran before exec(), where quit() has
        // no effect.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(result.has_value()) << "no answer";
        // Silence is returned as "no update", but the expectation above has already failed the
        // test by then.
        return result.value_or(std::nullopt);
    }

    FixtureServer server;
};

// One manifest and its expected result; an empty update means that nothing is offered. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct ManifestCase {
    const char *name;
    int status;
    QByteArray body;
    std::optional<AppUpdate> update;
};

class UpdatesManifest : public UpdatesCheck, public ::testing::WithParamInterface<ManifestCase> {};

const AppUpdate ten{QStringLiteral("2.0"), QStringLiteral("https://mivora.app/get/linux"),
                    QStringLiteral("Новое")};

} // namespace

TEST_P(UpdatesManifest, Rules)
{
    const ManifestCase &c = GetParam();
    server.on("/mivora.app/version.json",
              {c.status, {{"Content-Type", "application/json"}}, c.body});
    EXPECT_EQ(check(), c.update);
    // Rejected manifests and the 404 also cost exactly one request: the check does not try again.
    ASSERT_EQ(server.requests().size(), 1);
}

// An offer needs a numeric build that is high enough (10 and 12.7 pass, 9.9 does not) and a text
// link under "linux". Version and notes may be absent, but a version that is not text rejects the
// whole manifest. Most rejected cases break a single rule, so each shows that rule at work;
// NotFound has an acceptable body and fails by its status alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdatesManifest,
    ::testing::Values(
        ManifestCase{"BuildTen", 200,
                     R"({"build": 10, "version": "2.0", "notes": "Новое",
                         "downloads": {"macos": "https://mivora.app/get/mac", "linux": "https://mivora.app/get/linux"}})",
                     ten},
        ManifestCase{"OnlyTheLink", 200,
                     R"({"build": 12.7, "downloads": {"linux": "https://x.example/m"}})",
                     AppUpdate{{}, QStringLiteral("https://x.example/m"), {}}},
        ManifestCase{"BuildNinePointNine",
                     200,
                     R"({"build": 9.9, "downloads": {"linux": "https://x.example/m"}})",
                     {}},
        ManifestCase{"NoBuild", 200, R"({"downloads": {"linux": "https://x.example/m"}})", {}},
        ManifestCase{"BuildAsText",
                     200,
                     R"({"build": "10", "downloads": {"linux": "https://x.example/m"}})",
                     {}},
        ManifestCase{"NoDownloads", 200, R"({"build": 10, "version": "2.0"})", {}},
        ManifestCase{"DownloadsNotAnObject",
                     200,
                     R"({"build": 10, "downloads": "https://x.example/m"})",
                     {}},
        ManifestCase{"OtherPlatformOnly",
                     200,
                     R"({"build": 10, "downloads": {"macos": "https://x.example/m"}})",
                     {}},
        ManifestCase{"LinkNotText", 200, R"({"build": 10, "downloads": {"linux": 7}})", {}},
        ManifestCase{
            "VersionNotText",
            200,
            R"({"build": 10, "version": 2, "downloads": {"linux": "https://x.example/m"}})",
            {}},
        ManifestCase{"NotAnObject", 200, R"([{"build": 10}])", {}},
        ManifestCase{"NotJson", 200, "<html>maintenance</html>", {}},
        ManifestCase{"BadUtf8",
                     200,
                     "{\"build\": 10, \"version\": \"\xff\", \"downloads\": {\"linux\": "
                     "\"https://x.example/m\"}}",
                     {}},
        ManifestCase{"NotFound",
                     404,
                     R"({"build": 10, "downloads": {"linux": "https://x.example/m"}})",
                     {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdatesCheck, TimeLimitAndTheAddressSetting)
{
    EXPECT_EQ(Updates::manifestUrl(), QUrl(QStringLiteral("https://mivora.app/version.json")));
    // The server accepts the request and stays silent, so only the client's own time limit can end
    // the check.
    server.on("/mivora.app/version.json", {.hang = true});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(check(), std::nullopt);
    // The bound also lies below the helper's 5 s guard, so that guard cannot pass for the time
    // limit.
    EXPECT_LT(clock.elapsed(), 2000); // 10 s, scaled down by the seam

    Updates::setManifestUrl(QUrl(QStringLiteral("https://updates.example.org/beta/version.json")));
    server.onText(
        "/updates.example.org/beta/version.json",
        R"({"build": 10, "version": "2.0", "notes": "Новое", "downloads": {"linux": "https://mivora.app/get/linux"}})",
        "application/json");
    // Only the new address serves a valid manifest, so getting this update proves that the setting
    // was used.
    EXPECT_EQ(check(), ten);
}

TEST(Updates, OnlyWebLinksAreOpened)
{
    EXPECT_TRUE(Updates::isOpenable(QStringLiteral("https://mivora.app/get/linux")));
    EXPECT_TRUE(Updates::isOpenable(QStringLiteral("HTTP://mivora.app/get")));
    for (const char *link : {"file:///usr/bin/evil", "javascript:alert(1)", "smb://host/share",
                             "mivora.app/get", "", "https://"})
        EXPECT_FALSE(Updates::isOpenable(QString::fromUtf8(link))) << link;
}
