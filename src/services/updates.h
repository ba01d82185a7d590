#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A newer build offered by the update manifest.
struct AppUpdate {
    QString version;  // "" when the manifest has none
    QString download; // the download link for this platform
    QString notes;    // "" when absent
    bool operator==(const AppUpdate &) const = default;
};

// The update check: one GET of the product's manifest. Stateless and total: every
// failure is "no update".
class Updates {
public:
    static constexpr int timeLimitMs = 10000;
    // Manifests announcing an earlier build offer nothing.
    static constexpr int firstNewerBuild = 10;
    // The product site's manifest; the one place the address is written.
    static constexpr const char16_t *defaultManifestAddress = u"https://mivora.app/version.json";

    // The address the check asks; setManifestUrl(none) restores the default.
    static QUrl manifestUrl();
    static void setManifestUrl(std::optional<QUrl> url);

    // The key under "downloads" for the platform this build runs on.
    static QString platformKey();

    // Calls done once with the offered update or none, on the context's thread; nothing is
    // called when the context is destroyed first.
    static void check(QObject *context, std::function<void(std::optional<AppUpdate>)> done);

    // The rules applied to the manifest's answer.
    static std::optional<AppUpdate> fromAnswer(int status, const QByteArray &body);

    // Only web addresses are handed to the system to open.
    static bool isOpenable(const QString &link);
};
