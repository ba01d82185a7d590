/*
 * Publishes and finds DNS-SD services through the Avahi client library, driven by Qt's event loop.
 * Poll hands Avahi a table of functions that turn its watches and timeouts into socket notifiers
 * and timers. Browsing opens a resolver for each instance on each interface and protocol; their
 * answers gather in `_found` and leave as one merged service per name. Group, browser and
 * resolvers belong to one client, which ensureClient() makes on demand and replaces after a
 * failure. Failed calls leave their text in `_error`.
 */
#include "nearby/avahi_discovery.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/watch.h>

#include <algorithm>
#include <sys/time.h>

// Avahi's watches and timeouts as socket notifiers and timers.
struct AvahiWatch {
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
    AvahiWatchCallback callback;
    void *userdata;
    // Set just before the callback, so that watchGetEvents() can tell it which event is being
    // handled.
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    int fd;
};

struct AvahiTimeout {
    QTimer *timer;
    AvahiTimeoutCallback callback;
    void *userdata;
};

namespace {

void setEvents(AvahiWatch *w, AvahiWatchEvent events)
{
    w->read->setEnabled(events & AVAHI_WATCH_IN);
    w->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback cb,
                     void *userdata)
{
    auto *w = new AvahiWatch;
    w->callback = cb;
    w->userdata = userdata;
    w->fd = fd;
    w->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    auto fire = [w](AvahiWatchEvent e) {
        w->happened = e;
        // The callback may free the watch: nothing of it is touched afterwards.
        w->callback(w, w->fd, e, w->userdata);
    };
    QObject::connect(w->read, &QSocketNotifier::activated, w->read,
                     [fire] { fire(AVAHI_WATCH_IN); });
    QObject::connect(w->write, &QSocketNotifier::activated, w->write,
                     [fire] { fire(AVAHI_WATCH_OUT); });
    // Notifiers start out enabled, so the directions Avahi did not ask for have to be switched off
    // here.
    setEvents(w, events);
    return w;
}

void watchUpdate(AvahiWatch *w, AvahiWatchEvent events)
{
    setEvents(w, events);
}

AvahiWatchEvent watchGetEvents(AvahiWatch *w)
{
    return w->happened;
}

void watchFree(AvahiWatch *w)
{
    // Avahi may free a watch from within its callback, while a notifier is still emitting;
    // deleteLater() lets that signal finish. After disconnect() no signal reaches the deleted
    // watch.
    for (QSocketNotifier *n : {w->read, w->write}) {
        n->setEnabled(false);
        n->disconnect();
        n->deleteLater();
    }
    delete w;
}

void armTimeout(AvahiTimeout *t, const struct timeval *tv)
{
    // No time means the timeout is off; it stays allocated and can be armed again.
    if (!tv) {
        t->timer->stop();
        return;
    }
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Avahi gives a wall-clock time, QTimer wants a delay. From 10.7 s to 12.2 s this is 2 * 1000
    // + (200000 - 700000) / 1000 = 1500 ms.
    const qint64 ms =
        (qint64(tv->tv_sec) - now.tv_sec) * 1000 + (qint64(tv->tv_usec) - now.tv_usec) / 1000;
    // A time already past becomes 0 and fires on the next turn of the loop. The cap of one day
    // keeps the value within int.
    t->timer->start(int(std::clamp<qint64>(ms, 0, 24 * 3600 * 1000)));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *tv, AvahiTimeoutCallback cb,
                         void *userdata)
{
    auto *t = new AvahiTimeout{new QTimer, cb, userdata};
    t->timer->setSingleShot(true);
    QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
    armTimeout(t, tv);
    return t;
}

void timeoutUpdate(AvahiTimeout *t, const struct timeval *tv)
{
    armTimeout(t, tv);
}

void timeoutFree(AvahiTimeout *t)
{
    t->timer->stop();
    t->timer->disconnect();
    t->timer->deleteLater();
    delete t;
}

QString key(int interface, int protocol, const char *name)
{
    // One instance shows up once per interface and protocol, and each needs its own entry: "Phone"
    // on interface 2, protocol 0 is "2/0/Phone". With the numbers first, a slash in the name
    // cannot make two keys equal.
    return QString::number(interface) + QLatin1Char('/') + QString::number(protocol) +
           QLatin1Char('/') + QString::fromUtf8(name);
}

} // namespace

// Avahi keeps a pointer to this table, so it has to outlive the client. The destructor of
// AvahiDiscovery frees the client in its body, before the members go.
struct AvahiDiscovery::Poll {
    AvahiPoll api{};
    Poll()
    {
        api.userdata = this;
        api.watch_new = watchNew;
        api.watch_update = watchUpdate;
        api.watch_get_events = watchGetEvents;
        api.watch_free = watchFree;
        api.timeout_new = timeoutNew;
        api.timeout_update = timeoutUpdate;
        api.timeout_free = timeoutFree;
    }
};

struct AvahiCallbacks {
    // Can run before avahi_client_new() returns, when `_client` is not set yet, hence the use of
    // `c`. A failure is only noted: the next ensureClient() sees the state and builds a new
    // client.
    static void client(AvahiClient *c, AvahiClientState state, void *self)
    {
        auto *d = static_cast<AvahiDiscovery *>(self);
        if (state == AVAHI_CLIENT_FAILURE) {
            d->_error = QString::fromUtf8(avahi_strerror(avahi_client_errno(c)));
        }
    }
    static void group(AvahiEntryGroup *g, AvahiEntryGroupState state, void *self)
    {
        auto *d = static_cast<AvahiDiscovery *>(self);
        if (state == AVAHI_ENTRY_GROUP_COLLISION && g == d->_group) {
            // Another device uses the name: take the next alternative, as DNS-SD expects.
            char *alt = avahi_alternative_service_name(d->_name.toUtf8().constData());
            // For "Phone" Avahi proposes "Phone #2". The result stays in `_name`, so a second
            // collision goes on from there.
            d->_name = QString::fromUtf8(alt);
            avahi_free(alt);
            // The old entries must leave the group before it can be filled and committed under the
            // new name.
            avahi_entry_group_reset(g);
            d->addService();
        }
    }
    static void resolve(AvahiServiceResolver *r, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiResolverEvent event, const char *name, const char *, const char *,
                        const char *host, const AvahiAddress *address, uint16_t port,
                        AvahiStringList *txt, AvahiLookupResultFlags, void *self)
    {
        static_cast<AvahiDiscovery *>(self)->onResolved(r, interface, protocol, event, name, host,
                                                        address, port, txt);
    }
};

AvahiDiscovery::AvahiDiscovery(QObject *parent)
    : ServiceDiscovery(parent), _poll(std::make_unique<Poll>())
{
}

AvahiDiscovery::~AvahiDiscovery()
{
    stopBrowsing();
    stopAdvertising();
    if (_client)
        avahi_client_free(_client);
}

bool AvahiDiscovery::ensureClient()
{
    if (_client && avahi_client_get_state(_client) != AVAHI_CLIENT_FAILURE)
        return true;
    if (_client) {
        // Freeing a client also frees its group, browser and resolvers. The pointers are dropped
        // so that nothing frees those a second time.
        _group = nullptr;
        _browser = nullptr;
        _resolvers.clear();
        avahi_client_free(_client);
        _client = nullptr;
    }
    int error = 0;
    _client =
        avahi_client_new(&_poll->api, AvahiClientFlags(0), AvahiCallbacks::client, this, &error);
    if (!_client) {
        _error = QStringLiteral("DNS-SD unavailable: ") + QString::fromUtf8(avahi_strerror(error));
        return false;
    }
    return true;
}

bool AvahiDiscovery::connected()
{
    return ensureClient();
}

bool AvahiDiscovery::advertise(const QString &type, const QString &name, quint16 port,
                               const QMap<QString, QString> &txt)
{
    stopAdvertising();
    // Kept because a name collision calls addService() again, after this call has returned.
    _type = type;
    _name = name;
    _port = port;
    _txt = txt;
    if (!ensureClient())
        return false;
    _group = avahi_entry_group_new(_client, AvahiCallbacks::group, this);
    if (!_group) {
        _error = QString::fromUtf8(avahi_strerror(avahi_client_errno(_client)));
        return false;
    }
    // Success says only that the registration was handed over: a collision is reported later,
    // through the group callback.
    return addService();
}

bool AvahiDiscovery::addService()
{
    AvahiStringList *list = nullptr;
    for (auto it = _txt.cbegin(); it != _txt.cend(); ++it)
        list = avahi_string_list_add_pair(list, it.key().toUtf8().constData(),
                                          it.value().toUtf8().constData());
    int r = avahi_entry_group_add_service_strlst(
        _group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
        _name.toUtf8().constData(), _type.toUtf8().constData(), nullptr, nullptr, _port, list);
    avahi_string_list_free(list);
    if (r >= 0)
        r = avahi_entry_group_commit(_group);
    if (r < 0) {
        _error = QString::fromUtf8(avahi_strerror(r));
        return false;
    }
    return true;
}

void AvahiDiscovery::stopAdvertising()
{
    if (_group)
        avahi_entry_group_free(_group);
    _group = nullptr;
}

bool AvahiDiscovery::browse(const QString &type)
{
    stopBrowsing();
    if (!ensureClient())
        return false;
    // The lambda has the exact signature Avahi wants and passes its enums on as int.
    _browser = avahi_service_browser_new(
        _client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.toUtf8().constData(), nullptr,
        AvahiLookupFlags(0),
        [](AvahiServiceBrowser *b, AvahiIfIndex i, AvahiProtocol p, AvahiBrowserEvent e,
           const char *n, const char *t, const char *d, AvahiLookupResultFlags f,
           void *self) { browseCallback(b, i, p, e, n, t, d, f, self); },
        this);
    if (!_browser) {
        _error = QString::fromUtf8(avahi_strerror(avahi_client_errno(_client)));
        return false;
    }
    return true;
}

// No serviceRemoved is emitted for what was found, so a listener has to forget those services
// itself.
void AvahiDiscovery::stopBrowsing()
{
    for (AvahiServiceResolver *r : std::as_const(_resolvers))
        avahi_service_resolver_free(r);
    _resolvers.clear();
    _found.clear();
    if (_browser)
        avahi_service_browser_free(_browser);
    _browser = nullptr;
}

void AvahiDiscovery::browseCallback(AvahiServiceBrowser *, int interface, int protocol, int event,
                                    const char *name, const char *type, const char *domain, int,
                                    void *self)
{
    auto *d = static_cast<AvahiDiscovery *>(self);
    const QString k = key(interface, protocol, name);
    if (event == AVAHI_BROWSER_NEW) {
        // A repeated announcement keeps its resolver; inserting another would lose the pointer to
        // the first.
        if (d->_resolvers.contains(k))
            return;
        // The resolver stays open so that changes of the record arrive as updates.
        AvahiServiceResolver *r = avahi_service_resolver_new(
            d->_client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
            AvahiLookupFlags(0), AvahiCallbacks::resolve, d);
        if (r)
            d->_resolvers.insert(k, r);
        else
            d->_error = QString::fromUtf8(avahi_strerror(avahi_client_errno(d->_client)));
    } else if (event == AVAHI_BROWSER_REMOVE) {
        if (AvahiServiceResolver *r = d->_resolvers.take(k))
            avahi_service_resolver_free(r);
        d->_found.remove(k);
        const QString instance = QString::fromUtf8(name);
        // With "Phone" found as 2/0 and 2/1, losing 2/0 leaves 2/1 here and nothing is emitted;
        // losing 2/1 as well emits the signal. A name that was not resolved has no entry, so its
        // removal is reported too.
        for (auto it = d->_found.cbegin(); it != d->_found.cend(); ++it) {
            if (it->name == instance)
                return; // still there on another interface or protocol
        }
        emit d->serviceRemoved(instance);
    }
}

void AvahiDiscovery::onResolved(AvahiServiceResolver *, int interface, int protocol, int event,
                                const char *name, const char *host, const void *address,
                                quint16 port, void *txt)
{
    if (event != AVAHI_RESOLVER_FOUND)
        return;
    DiscoveredService s;
    s.name = QString::fromUtf8(name);
    s.host = QString::fromUtf8(host);
    s.port = port;
    for (auto *l = static_cast<AvahiStringList *>(txt); l; l = avahi_string_list_get_next(l)) {
        char *k = nullptr;
        char *v = nullptr;
        // An entry without "=" has no value: its key is kept with a null text. Both strings are
        // the caller's to free.
        if (avahi_string_list_get_pair(l, &k, &v, nullptr) == 0) {
            s.txt.insert(QString::fromUtf8(k), v ? QString::fromUtf8(v) : QString());
            avahi_free(k);
            avahi_free(v);
        }
    }
    char text[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(text, sizeof text, static_cast<const AvahiAddress *>(address));
    // Stored without an address for now, so the loop below collects those of the other entries
    // only. If this one moved from A to B, its old A is not merged again.
    _found.insert(key(interface, protocol, name), s);
    // One device from every resolution of the same instance name.
    DiscoveredService merged = s;
    merged.addresses.clear();
    for (const DiscoveredService &other : std::as_const(_found)) {
        if (other.name == s.name)
            merged.addresses += other.addresses;
    }
    const QString a = QString::fromUtf8(text);
    _found[key(interface, protocol, name)].addresses = {a};
    if (!merged.addresses.contains(a))
        merged.addresses << a;
    // Sent on each resolution, so one name can arrive first with A and then with A and B. Host,
    // port and texts are those of the latest.
    emit serviceResolved(merged);
}
