/*
 * Turns a link, a start second and an origin into the HTML an embedded player view loads, and ties
 * a controller to that view while there is something to play. The link and start setters end in
 * rebuild(), which does nothing until componentComplete() has fetched the origin. Reports travel
 * the other way, from the page through the channel to the bridge and on to the controller.
 */
#include "ui/detail/player_page.h"

#include "core/link_parser.h"
#include "ui/detail/web_player.h"
#include "ui/services.h"

#include <QWebEngineNavigationRequest>

void PlayerBridge::postMessage(const QString &text)
{
    if (_controller)
        _controller->handle(text);
}

PlayerPage::PlayerPage(QObject *parent)
    : QObject(parent), _bridge(new PlayerBridge(this)), _channel(new QQmlWebChannel(this))
{
    _channel->registerObject(QStringLiteral("Mivora"), _bridge);
}

PlayerPage::~PlayerPage()
{
    // The controller keeps a plain pointer to its view, so it must hear of the departure before
    // this object is gone. A controller destroyed first reads as null here.
    if (_attachedTo)
        _attachedTo->detachView(this);
}

void PlayerPage::setUrl(const QString &url)
{
    if (_url == url)
        return;
    _url = url;
    Q_EMIT urlChanged();
    rebuild();
}

void PlayerPage::setStartAt(int seconds)
{
    if (_startAt == seconds)
        return;
    _startAt = seconds;
    Q_EMIT startAtChanged();
    rebuild();
}

void PlayerPage::setController(PlayerController *controller)
{
    if (_controller == controller)
        return;
    _controller = controller;
    _bridge->setController(controller);
    Q_EMIT controllerChanged();
    updateAttachment();
}

QQuickWebEngineProfile *PlayerPage::profile() const
{
    return WebPlayer::profile();
}

bool PlayerPage::allows(const QUrl &url, bool mainFrame, int type) const
{
    // The view's own load of the page text; a page cannot start one of these.
    if (mainFrame && type == QWebEngineNavigationRequest::TypedNavigation &&
        url.scheme() == u"data")
        return true;
    return InlinePlayer::allowsNavigation(url, mainFrame, _origin);
}

void PlayerPage::componentComplete()
{
    if (Services *services = Services::of(this))
        _origin = services->prefs()->playerOrigin();
    else
        qWarning("Mivora: the player has no services");
    // Set before the call, since rebuild() returns at once without it. With no services the origin
    // stays empty, so no embed link is made and canPlay() stays false.
    _complete = true;
    rebuild();
}

void PlayerPage::rebuild()
{
    // Everything is known once the view is complete; before that, one page per property
    // would be built and thrown away.
    if (!_complete)
        return;
    QUrl embed;
    if (!_origin.isEmpty()) {
        // Any negative second, such as the initial -1, becomes no start at all; 0 is still passed
        // on as a number.
        const std::optional<int> start =
            _startAt >= 0 ? std::optional<int>(_startAt) : std::nullopt;
        if (const auto link = LinkParser::embedUrl(QUrl(_url), start))
            embed = InlinePlayer::withOrigin(*link, _origin);
    }
    // Compares the result, not the inputs: two spellings of a link that give the same embed link
    // do not reload a running player.
    if (embed == _embed)
        return;
    _embed = embed;
    _html = embed.isEmpty() ? QString() : InlinePlayer::html(embed);
    // Comes after _embed is set, because canPlay() reads it, and before the signal, so listeners
    // find the controller already attached or detached.
    updateAttachment();
    Q_EMIT pageChanged();
}

void PlayerPage::updateAttachment()
{
    PlayerController *want = canPlay() ? _controller.data() : nullptr;
    if (want == _attachedTo)
        return;
    if (_attachedTo)
        _attachedTo->detachView(this);
    _attachedTo = want;
    if (want)
        want->attachView(this);
}
