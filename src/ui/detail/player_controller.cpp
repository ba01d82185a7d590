/*
 * Keeps the last reported position and state of the embedded player and turns commands into short
 * scripts for its page. A command goes out through scriptRequested() to the page's cmd() or
 * seek(), which post it on to the frame. The page answers with small JSON objects of the kind
 * handle() reads, and these, apart from reset(), are what changes the position and state here. The
 * InlinePlayer functions prepare the embed link, write the page around it and decide which
 * navigations it may make.
 */
#include "ui/detail/player_controller.h"

#include "core/link_parser.h"
#include "core/source.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <cmath>

PlayerController::PlayerController(QObject *parent) : QObject(parent) {}

void PlayerController::setAttached(bool attached)
{
    if (_attached == attached)
        return;
    _attached = attached;
    Q_EMIT attachedChanged();
}

void PlayerController::attachView(const QObject *view)
{
    // A second view simply takes over; attachedChanged() is not sent again, since the controller
    // stays attached.
    _view = view;
    setAttached(true);
}

void PlayerController::detachView(const QObject *view)
{
    // When view B has replaced view A, a late detach from A must not cut off B.
    if (view != _view)
        return;
    _view = nullptr;
    setAttached(false);
}

void PlayerController::run(const QString &script)
{
    // Commands given without a view are dropped, not kept for later.
    if (_attached)
        Q_EMIT scriptRequested(script);
}

void PlayerController::play()
{
    run(QStringLiteral("cmd(\"playVideo\")"));
}

void PlayerController::pause()
{
    run(QStringLiteral("cmd(\"pauseVideo\")"));
}

void PlayerController::toggle()
{
    // Goes by the last report. Neither command changes the state itself, so a second toggle before
    // the next report repeats the same command.
    if (playing())
        pause();
    else
        play();
}

void PlayerController::seek(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    // The whole number keeps the script free of fractions and exponents: 83.7 gives seek(83).
    run(QStringLiteral("seek(%1)").arg(qint64(std::trunc(seconds))));
}

void PlayerController::reset()
{
    // Already in the starting state, so listeners are not disturbed.
    if (_position == 0 && _state == -1)
        return;
    _position = 0;
    _state = -1;
    Q_EMIT changed();
}

void PlayerController::handle(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject o = doc.object();
    bool change = false;
    bool endedNow = false;
    if (const QJsonValue time = o.value(QStringLiteral("time")); time.isDouble()) {
        // Reports come several times a second; small steps are not worth a rebuild.
        if (std::isfinite(time.toDouble()) && std::abs(time.toDouble() - _position) >= 0.5) {
            // Steps are measured from the last accepted position, so small ones add up: after
            // 10.0, a report of 10.25 is passed over and 10.5 is taken.
            _position = time.toDouble();
            change = true;
        }
    }
    if (const QJsonValue state = o.value(QStringLiteral("state")); state.isDouble()) {
        const double value = state.toDouble();
        // A number no int holds is no player state (and converting it would be undefined).
        if (std::isfinite(value) && std::abs(value) < 2147483647.0 && int(value) != _state) {
            _state = int(value);
            change = true;
            // State 0 is "ended" in YouTube's player API. Only a change to it gets here, so
            // repeated reports of 0 announce a single end.
            endedNow = _state == 0;
        }
    }
    // Must precede ended(), whose handler may move to the next item and reset this controller.
    if (change)
        Q_EMIT changed();
    if (endedNow)
        Q_EMIT ended();
}

namespace InlinePlayer {

bool canPlay(const QUrl &uri)
{
    return LinkParser::embedUrl(uri).has_value();
}

QUrl withOrigin(const QUrl &embed, const QUrl &appOrigin)
{
    // Only YouTube's embed links take the two parameters added below; others pass unchanged.
    if (!embed.host().contains(QLatin1StringView("youtube")))
        return embed;
    QString origin = appOrigin.toString(QUrl::FullyEncoded);
    // An origin has no path, so the trailing slash has to go.
    while (origin.endsWith(u'/'))
        origin.chop(1);
    QUrlQuery query(embed);
    // Removed first so that a link already carrying these parameters does not end up with two of
    // each; its other parameters stay.
    query.removeAllQueryItems(QStringLiteral("enablejsapi"));
    query.removeAllQueryItems(QStringLiteral("origin"));
    query.addQueryItem(QStringLiteral("enablejsapi"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("origin"), QString::fromUtf8(QUrl::toPercentEncoding(origin)));
    QUrl out = embed;
    out.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return out;
}

QString html(const QUrl &embed)
{
    const bool youtube = Sources::detect(embed) == Source::youtube;
    // On load the page sends "listening", which asks YouTube's frame to start reporting. Its state
    // and time events are then reduced to the "state" and "time" fields that handle() expects.
    static const QString page = QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1,maximum-scale=1">
<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}
#p{position:absolute;top:0;right:0;bottom:0;left:0;width:100%;height:100%;border:0}</style>
</head><body>
<iframe id="p" src="%1" allow="autoplay; encrypted-media; picture-in-picture; fullscreen; clipboard-write" allowfullscreen referrerpolicy="strict-origin-when-cross-origin"></iframe>
<script>
var YT = %2;
var frame = document.getElementById("p");
function send(o) {
  try {
    var t = JSON.stringify(o);
    if (window.Mivora) window.Mivora.postMessage(t);
    else if (window.chrome && window.chrome.webview) window.chrome.webview.postMessage(t);
  } catch (e) {}
}
function post(o) {
  try { frame.contentWindow.postMessage(JSON.stringify(o), "*"); } catch (e) {}
}
frame.addEventListener("load", function () {
  if (YT) post({event: "listening", id: 1, channel: "widget"});
});
window.addEventListener("message", function (e) {
  var d = e.data;
  if (!d) return;
  if (typeof d === "string") { try { d = JSON.parse(d); } catch (x) { return; } }
  if (!d) return;
  if (d.event === "onStateChange") { send({state: d.info}); return; }
  if (d.event === "infoDelivery" && d.info && typeof d.info === "object") {
    var o = {};
    if (typeof d.info.playerState === "number") o.state = d.info.playerState;
    if (typeof d.info.currentTime === "number") o.time = d.info.currentTime;
    if (Object.keys(o).length > 0) send(o);
  }
});
function cmd(name) { post({event: "command", func: name, args: []}); }
function seek(s) {
  if (!YT) return;
  post({event: "command", func: "seekTo", args: [s, true]});
  cmd("playVideo");
}
</script>
</body></html>
)");
    // Both values go into one arg() call, which does not search inserted text again; in a chained
    // call, a "%20" in the link could be taken for a placeholder. The link is HTML-escaped because
    // it stands inside an attribute.
    return page.arg(embed.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                    youtube ? QStringLiteral("true") : QStringLiteral("false"));
}

bool allowsNavigation(const QUrl &url, bool mainFrame, const QUrl &appOrigin)
{
    if (!url.isValid())
        return true;
    if (!url.host().isEmpty() && url.host() == appOrigin.host())
        return true;
    if (url.toString().startsWith(QLatin1StringView("about:")))
        return true;
    // Other sites may load inside frames, as the embedded player does, but may not replace the
    // page itself.
    return !mainFrame;
}

} // namespace InlinePlayer
