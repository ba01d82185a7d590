#pragma once

#include "nearby/discovery.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <memory>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

// DNS-SD through the Avahi daemon, with Avahi's poll interface run by Qt's event loop so that
// every callback arrives on the thread of this object.
class AvahiDiscovery : public ServiceDiscovery {
    Q_OBJECT
public:
    explicit AvahiDiscovery(QObject *parent = nullptr);
    ~AvahiDiscovery() override;

    bool advertise(const QString &type, const QString &name, quint16 port,
                   const QMap<QString, QString> &txt) override;
    void stopAdvertising() override;
    bool browse(const QString &type) override;
    void stopBrowsing() override;
    QString errorString() const override { return _error; }

    // Whether the daemon answered (connecting is tried on each advertise and browse).
    bool connected();

    struct Poll;

private:
    struct Resolved;
    bool ensureClient();
    bool addService();
    void onResolved(AvahiServiceResolver *r, int interface, int protocol, int event,
                    const char *name, const char *host, const void *address, quint16 port,
                    void *txt);
    static void browseCallback(AvahiServiceBrowser *, int interface, int protocol, int event,
                               const char *name, const char *type, const char *domain, int flags,
                               void *self);

    std::unique_ptr<Poll> _poll;
    AvahiClient *_client = nullptr;
    AvahiEntryGroup *_group = nullptr;
    AvahiServiceBrowser *_browser = nullptr;
    QString _error;
    QString _type;
    QString _name;
    quint16 _port = 0;
    QMap<QString, QString> _txt;
    // Running resolvers, keyed by interface, protocol and instance name.
    QHash<QString, AvahiServiceResolver *> _resolvers;
    // What each resolver last reported, merged per instance name.
    QHash<QString, DiscoveredService> _found;
    friend struct AvahiCallbacks;
};
