#pragma once

#include "ui/detail/player_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQmlWebChannel>
#include <QUrl>
#include <QtQml/qqml.h>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

// The page's end of the "Mivora" script channel: each text it posts is one report for the
// controller.
class PlayerBridge : public QObject {
    Q_OBJECT

public:
    explicit PlayerBridge(QObject *parent = nullptr) : QObject(parent) {}
    void setController(PlayerController *controller) { _controller = controller; }

    Q_INVOKABLE void postMessage(const QString &text);

private:
    QPointer<PlayerController> _controller;
};

// What one embedded player view shows: the player page for the item's link and start
// second, under the app's origin, with the shared profile and the view's own script channel.
// Attaches the controller while it lives and can play.
class PlayerPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // Seconds; below 1 the link's own start.
    Q_PROPERTY(int startAt READ startAt WRITE setStartAt NOTIFY startAtChanged)
    Q_PROPERTY(
        PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY pageChanged)
    // The embed link as the page holds it.
    Q_PROPERTY(QUrl embedUrl READ embedUrl NOTIFY pageChanged)
    Q_PROPERTY(QString html READ html NOTIFY pageChanged)
    Q_PROPERTY(QUrl baseUrl READ baseUrl NOTIFY pageChanged)
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    Q_PROPERTY(QQmlWebChannel *channel READ channel CONSTANT)

public:
    explicit PlayerPage(QObject *parent = nullptr);
    ~PlayerPage() override;

    QString url() const { return _url; }
    void setUrl(const QString &url);
    int startAt() const { return _startAt; }
    void setStartAt(int seconds);
    PlayerController *controller() const { return _controller; }
    void setController(PlayerController *controller);

    bool canPlay() const { return !_embed.isEmpty(); }
    QUrl embedUrl() const { return _embed; }
    QString html() const { return _html; }
    QUrl baseUrl() const { return _origin; }
    QQuickWebEngineProfile *profile() const;
    QQmlWebChannel *channel() const { return _channel; }

    // Whether the view may follow a navigation; `type` is the web engine's navigation type.
    Q_INVOKABLE bool allows(const QUrl &url, bool mainFrame, int type) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void urlChanged();
    void startAtChanged();
    void controllerChanged();
    // A new embed link: the view loads the page again.
    void pageChanged();

private:
    void rebuild();
    void updateAttachment();

    QString _url;
    int _startAt = -1;
    QPointer<PlayerController> _controller;
    // The controller this page attached, if any.
    QPointer<PlayerController> _attachedTo;
    QUrl _origin;
    QUrl _embed;
    QString _html;
    bool _complete = false;
    PlayerBridge *_bridge;
    QQmlWebChannel *_channel;
};
