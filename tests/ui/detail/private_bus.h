#pragma once

#include "ui/detail/mpris.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>

// A session bus of the test's own (a dbus-daemon child), and calls that keep the event loop
// running while they wait: the player answers on the test's own thread.
// A bus of the test's own, with a connection for the player and one for a client.
struct PrivateBus {
    QProcess daemon;
    QString address;
    QString serviceName;
    QString clientName;
    static inline int serial = 0;

    PrivateBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--print-address"),
                      QStringLiteral("--nofork")});
        if (!daemon.waitForStarted(5000))
            return;
        while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ++serial;
        serviceName = QStringLiteral("np-service-%1").arg(serial);
        clientName = QStringLiteral("np-client-%1").arg(serial);
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(serviceName);
        QDBusConnection::disconnectFromBus(clientName);
        // Asked politely, the daemon removes its socket file.
        daemon.terminate();
        if (!daemon.waitForFinished(2000))
            daemon.kill();
    }
    QDBusConnection service() { return QDBusConnection::connectToBus(address, serviceName); }
    QDBusConnection client() { return QDBusConnection::connectToBus(address, clientName); }
};

// Calls without blocking the event loop: the player answers on this same thread.
inline QDBusMessage call(QDBusConnection bus, const QString &service, const QString &interface,
                  const QString &method, const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, Mpris::objectPath, interface, method);
    m.setArguments(args);
    QDBusPendingCallWatcher watcher(bus.asyncCall(m, 5000));
    if (!watcher.isFinished()) {
        QSignalSpy done(&watcher, &QDBusPendingCallWatcher::finished);
        done.wait(6000);
    }
    return watcher.reply();
}

inline QVariant property(QDBusConnection bus, const QString &service, const QString &interface,
                  const QString &name)
{
    const QDBusMessage reply = call(bus, service, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value);
    return value;
}

