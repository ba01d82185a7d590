#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// One resolved DNS-SD service.
struct DiscoveredService {
    QString name; // instance name
    QMap<QString, QString> txt;
    QString host;          // resolved host name, may be empty
    QStringList addresses; // resolved addresses
    quint16 port = 0;
};

// Advertisement and browsing of one service type. Backends deliver their callbacks on the
// thread that owns the object.
class ServiceDiscovery : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ServiceDiscovery() override = default;

    // Returns false (with errorString) when the service could not be published.
    virtual bool advertise(const QString &type, const QString &name, quint16 port,
                           const QMap<QString, QString> &txt) = 0;
    virtual void stopAdvertising() = 0;
    virtual bool browse(const QString &type) = 0;
    virtual void stopBrowsing() = 0;
    virtual QString errorString() const = 0;

signals:
    // Found, or its record changed.
    void serviceResolved(const DiscoveredService &service);
    void serviceRemoved(const QString &name);
};
