#include "ui/detail/web_player.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QVariant>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QtWebEngineQuick/QQuickWebEngineProfile>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

namespace {

class Requests : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // The page is a string with a borrowed origin: nothing of it lives at that address.
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeFavicon) {
            info.block(true);
            return;
        }
        if (const WebPlayer::Route &route = currentRoute()) {
            const QUrl to = route(info.requestUrl());
            if (to != info.requestUrl())
                info.redirect(to);
        }
    }

    static WebPlayer::Route &currentRoute()
    {
        static WebPlayer::Route route;
        return route;
    }
};

// The global the page posts to. The channel connects asynchronously, so the first messages
// (a bounded number) wait for it; the channel's own script stays private to this wrapper.
QString bridgeScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Mivora: the web channel script is missing; the player reports nothing");
        return {};
    }
    const QString channel = QString::fromUtf8(file.readAll());
    return QStringLiteral("(function () {\n") + channel + QStringLiteral(R"(
var queue = [], bridge = null;
window.Mivora = {postMessage: function (text) {
  text = String(text);
  if (bridge) bridge.postMessage(text);
  else if (queue.length < 100) queue.push(text);
}};
try {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.Mivora;
    queue.splice(0).forEach(function (t) { bridge.postMessage(t); });
  });
} catch (e) {}
})();
)");
}

QPointer<QQuickWebEngineProfile> &theProfile()
{
    static QPointer<QQuickWebEngineProfile> profile;
    return profile;
}

} // namespace

namespace WebPlayer {

void initialize()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebEngineQuick::initialize();
}

QQuickWebEngineProfile *profile()
{
    QPointer<QQuickWebEngineProfile> &shared = theProfile();
    if (shared)
        return shared;
    // Lives as long as the application object, after every view.
    auto *profile = new QQuickWebEngineProfile(QCoreApplication::instance());
    // The services remember consent and settings in their cookies; they stay in the app's
    // own data folder, apart from any browser.
    profile->setStorageName(QStringLiteral("player"));
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::AllowPersistentCookies);
    // The players' scripts and pictures; Chromium would otherwise size it by the free disk.
    profile->setHttpCacheMaximumSize(64 * 1024 * 1024);
    profile->setUrlRequestInterceptor(new Requests(profile));

    QWebEngineScript script;
    script.setName(QStringLiteral("mivora-channel"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(bridgeScript());
    // The collection's class is not public; its insert is reached through the meta-object.
    auto *scripts = profile->property("userScripts").value<QObject *>();
    if (!scripts || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, script)))
        qWarning("Mivora: the player's script channel could not be installed");
    shared = profile;
    return profile;
}

void warmUp()
{
    profile();
}

void setRoute(Route route)
{
    Requests::currentRoute() = std::move(route);
}

} // namespace WebPlayer
