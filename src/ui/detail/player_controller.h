#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

// Steers one embedded player page and keeps what it last reported. Commands become short
// scripts for the page (scriptRequested), sent only while a view is attached; reports come
// back as the page's bridge messages (handle).
class PlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double position READ position NOTIFY changed)
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool attached READ attached WRITE setAttached NOTIFY attachedChanged)

public:
    explicit PlayerController(QObject *parent = nullptr);

    // Seconds, as last reported.
    double position() const { return _position; }
    // The embedded player's state: -1 not started, 0 ended, 1 playing, 2 paused,
    // 3 buffering, 5 cued.
    int state() const { return _state; }
    // Playing or buffering.
    bool playing() const { return _state == 1 || _state == 3; }
    bool attached() const { return _attached; }
    void setAttached(bool attached);
    // A view that runs the scripts comes and goes. A placer that swaps views may create the
    // new one before the old one is gone, so only the latest view's departure detaches.
    void attachView(const QObject *view);
    void detachView(const QObject *view);

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void seek(double seconds);
    // A new item: nothing known yet.
    Q_INVOKABLE void reset();

    // One message from the page: JSON with "state" and/or "time". Anything else is dropped.
    Q_INVOKABLE void handle(const QString &text);

Q_SIGNALS:
    void changed();
    void attachedChanged();
    void ended();
    // Evaluate this in the player's page.
    void scriptRequested(const QString &script);

private:
    void run(const QString &script);

    double _position = 0;
    int _state = -1;
    bool _attached = false;
    const QObject *_view = nullptr;
};

// The player page around a service's embed link, and the rules of the view that shows it.
namespace InlinePlayer {

bool canPlay(const QUrl &uri);
// The embed link ready for the page: a YouTube link gets the JS API and the app's origin.
QUrl withOrigin(const QUrl &embed, const QUrl &appOrigin);
// The page's HTML for an embed link.
QString html(const QUrl &embed);
// Whether the view may follow a navigation: the page's own origin and about: always; the
// embedded frames freely; the main frame nowhere else.
bool allowsNavigation(const QUrl &url, bool mainFrame, const QUrl &appOrigin);

} // namespace InlinePlayer
