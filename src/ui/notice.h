#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// The one short banner that confirms an action. At most one banner exists: a new notice
// replaces the current one at once; the hide timer moves a banner to `leaving`, and the
// banner is gone when the host reports that its exit animation has finished.
class Notice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Changes with every notice, so a late report about an old banner can be told apart.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool leaving READ leaving NOTIFY changed)
    // How long a banner stays before it leaves, in milliseconds.
    Q_PROPERTY(int hideAfter READ hideAfter WRITE setHideAfter NOTIFY hideAfterChanged)

public:
    static constexpr int defaultHideAfter = 2600;

    explicit Notice(QObject *parent = nullptr);

    // The process-wide instance that QML and C++ callers share.
    static Notice *instance();
    static Notice *create(QQmlEngine *, QJSEngine *);

    int serial() const { return _serial; }
    QString text() const { return _text; }
    QString icon() const { return _icon; }
    bool shown() const { return _shown; }
    bool leaving() const { return _leaving; }
    int hideAfter() const { return _timer.interval(); }
    void setHideAfter(int ms);

    // Without a host on screen there is nowhere to show the banner, so nothing happens.
    Q_INVOKABLE void show(const QString &text, const QString &icon = QStringLiteral("checkmark"));
    // The banner `serial` finished its exit animation.
    Q_INVOKABLE void exitFinished(int serial);

    // The overlay that draws banners registers itself while it exists.
    Q_INVOKABLE void attachHost();
    Q_INVOKABLE void detachHost();

Q_SIGNALS:
    void changed();
    void hideAfterChanged();

private:
    void leave();
    void clear();

    QTimer _timer;
    int _serial = 0;
    int _hosts = 0;
    QString _text;
    QString _icon;
    bool _shown = false;
    bool _leaving = false;
};
