/*
 * Serves, lists and sends nearby shares from the command line. The three subcommands share the one
 * Nearby instance and need a running event loop to make progress: serve stays in the application's
 * loop, while devices and send use short local ones. In serve an offer goes from onOffer to
 * decide, either at once or through the waiting queue and an answer on standard input, and its
 * items are stored by storeOffer before it is accepted. send builds a backup document with extra
 * records for files and waits for the transport's result.
 */
#include "app/cli/cli_nearby.h"

#include "data/backup.h"
#include "data/library.h"
#include "data/library_lock.h"
#include "data/prefs.h"
#include "nearby/device_name.h"
#include "nearby/nearby.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <unistd.h>

namespace {

const char *nearbyUsage =
    "usage: mivora-cli nearby serve [--name N] [--accept-all | --decline-all]\n"
    "       mivora-cli nearby devices [--wait S]\n"
    "       mivora-cli nearby send (--to NAME_OR_ID | --host H --port P [--v1])\n"
    "                              [--item ID]... [--file PATH]...\n";

int usage(QTextStream &err, const QString &message)
{
    err << "mivora-cli: " << message << '\n' << nearbyUsage;
    err.flush();
    return 2;
}

QString jsonText(const QJsonValue &v)
{
    // The array is only a wrapper, as QJsonDocument takes no bare value; cutting its two brackets
    // leaves the value with its quotes and escapes.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QString deviceName(Prefs &prefs)
{
    const QString saved = prefs.nearbyName().trimmed();
    return saved.isEmpty() ? defaultDeviceName() : saved;
}

// Stores the offered items under the library lock before the offer is accepted: items that
// cannot be stored (another writer holds the library, it cannot be read or written) decline
// the offer, so the sender never hears "done" for something that never arrived. The offer's
// files are stored separately, after the acceptance.
bool storeOffer(const IncomingTransfer &offer, QString &summary, QTextStream &err)
{
    // A file also has a record among the videos, so 5 videos with 2 files are 3 items for the
    // library. Equal counts mean files alone; summary then stays empty, which decide() uses to
    // leave out the import line.
    if (offer.videos().size() == offer.files().size())
        return true; // files alone: nothing for the library
    Library library;
    // Held from before the load until the return, so that the flush below replaces the same state
    // that was loaded.
    LibraryLock lock(library.filePath());
    if (!lock.tryLock()) {
        err << "mivora-cli: another copy of Mivora is using the library; offer declined\n";
        return false;
    }
    library.load();
    if (!library.loadError().isEmpty()) {
        err << "mivora-cli: the library could not be read: " << library.loadError()
            << "; offer declined\n";
        return false;
    }
    ImportResult r;
    try {
        r = Backup::import(offer.linksDocument(), library);
    } catch (const BackupException &e) {
        // Leaves without a flush, unlike the import command, which keeps what came in before the
        // error.
        err << "mivora-cli: " << e.message << "; offer declined\n";
        return false;
    }
    if (!library.flush()) {
        err << "mivora-cli: the library could not be written: " << library.filePath()
            << "; offer declined\n";
        return false;
    }
    summary = r.summary();
    return true;
}

// True when this process could take the library lock now.
bool libraryFree()
{
    // Only a test: the lock is not kept for later, so storeOffer has to take it again and can
    // still fail.
    LibraryLock probe(Library::defaultFilePath());
    return probe.tryLock();
}

int serve(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString name;
    // The two modes exclude each other: once one is set, either option fails its mode == ask test
    // and is reported as unexpected.
    enum { ask, acceptAll, declineAll } mode = ask;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--name" && i + 1 < args.size())
            name = args[++i];
        else if (args[i] == u"--accept-all" && mode == ask)
            mode = acceptAll;
        else if (args[i] == u"--decline-all" && mode == ask)
            mode = declineAll;
        else
            return usage(err, QStringLiteral("unexpected argument: ") + args[i]);
    }
    auto prefs = Prefs::load();
    if (name.trimmed().isEmpty())
        name = deviceName(*prefs);
    Nearby &nearby = Nearby::instance();
    // Offers with items arriving while another writer holds the library are declined at once;
    // those that arrive while it is free are stored (or declined) when decided.
    nearby.transport().setStoreCheck(libraryFree);
    nearby.start(prefs->nearbyId(), name.trimmed());
    if (!nearby.isStarted()) {
        err << "mivora-cli: nearby sharing could not start\n";
        return 1;
    }
    out << "listening on port " << nearby.transport().port() << '\n';
    out.flush();

    // Offers that wait for an answer in ask mode, oldest first; the prompt speaks of the front
    // one.
    std::deque<IncomingTransfer> waiting;
    auto decide = [&](const IncomingTransfer &offer, bool yes) {
        if (!yes) {
            nearby.decline(offer);
            out << "declined\n";
            out.flush();
            return;
        }
        QString summary;
        // Storing comes before accept(): once the sender is told yes, a failed write could no
        // longer turn the offer down.
        if (!storeOffer(offer, summary, err)) {
            nearby.decline(offer);
            out << "declined\n";
        } else {
            nearby.accept(offer);
            out << "accepted\n";
            if (!summary.isEmpty())
                out << "imported: " << summary << '\n';
        }
        out.flush();
        err.flush();
    };
    auto prompt = [&] {
        if (!waiting.empty()) {
            out << "accept? [y/N] ";
            out.flush();
        }
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(mode == ask);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        // One read is one answer, and only its first character counts: y or Y accepts, an empty
        // line or anything else declines.
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false); // no more answers: what waits is declined by time
            return;
        }
        // A line typed while no offer waits is thrown away, so it cannot answer a later one.
        if (waiting.empty())
            return;
        const IncomingTransfer offer = waiting.front();
        waiting.pop_front();
        decide(offer, line[0] == 'y' || line[0] == 'Y');
        prompt();
    });
    auto onOffer = [&](const IncomingTransfer &offer) {
        out << "offer from " << offer.senderName << " (" << offer.senderOs
            << "): " << offer.videos().size() - offer.files().size() << " items, "
            << offer.files().size() << " files, " << offer.totalBytes() << " bytes"
            << (offer.reply ? "" : " (version 1)") << '\n';
        out.flush();
        if (mode == ask) {
            // Only the first in the queue prompts here. Later ones are asked for after the answer
            // to the one before, so two questions never stand open.
            waiting.push_back(offer);
            if (waiting.size() == 1)
                prompt();
        } else {
            decide(offer, mode == acceptAll);
        }
    };
    for (const IncomingTransfer &offer : nearby.takePending())
        onOffer(offer);
    QObject::connect(&nearby, &Nearby::incoming, &nearby, onOffer);
    // Peers as they come and go, so scripts can wait for one instead of sleeping.
    QHash<QString, QString> seen; // id -> name
    QObject::connect(&nearby, &Nearby::changed, &nearby, [&] {
        QHash<QString, QString> now;
        for (const NearbyDevice &d : nearby.devices()) {
            // A known id with a new name prints nothing, but the name is stored, so a later lost
            // line shows the latest one.
            now.insert(d.id, d.name);
            if (!seen.contains(d.id))
                out << "found " << d.name << " (" << d.kind() << ", id " << d.id << ")\n";
        }
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (!now.contains(it.key()))
                out << "lost " << it.value() << " (id " << it.key() << ")\n";
        }
        seen = std::move(now);
        out.flush();
    });
    // The last tenth reported, so that progress prints once per tenth: a fraction of 0.34 gives 3,
    // and the next line comes at 0.4. Going back to -1 at the end lets the next transfer report
    // from its start.
    int lastTenth = -1;
    QObject::connect(&nearby, &Nearby::receiveStateChanged, &nearby, [&] {
        const auto &s = nearby.receiveState();
        if (!s)
            return;
        if (s->done) {
            out << (s->failed ? "receive failed" : "receive done") << ": " << s->received << " of "
                << s->total << " bytes in " << s->folder << '\n';
            lastTenth = -1;
        } else if (const int tenth = int(s->fraction() * 10); tenth != lastTenth) {
            lastTenth = tenth;
            out << "received " << s->received << " of " << s->total << " bytes\n";
        }
        out.flush();
    });
    return QCoreApplication::exec();
}

void wait(int ms)
{
    // Keeps events flowing while it waits; a plain sleep would stop the sockets and timers of this
    // thread.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int devices(const QStringList &args, QTextStream &out, QTextStream &err)
{
    double seconds = 3;
    for (int i = 0; i < args.size(); ++i) {
        // Starts false for each argument, so anything but --wait with a number ends in the usage
        // error. After --wait x the message names x, as i has moved on.
        bool ok = false;
        if (args[i] == u"--wait" && i + 1 < args.size())
            seconds = args[++i].toDouble(&ok);
        if (!ok || seconds < 0)
            return usage(err, QStringLiteral("unexpected argument: ") + args[i]);
    }
    auto prefs = Prefs::load();
    Nearby &nearby = Nearby::instance();
    nearby.start(prefs->nearbyId(), deviceName(*prefs));
    wait(int(seconds * 1000));
    for (const NearbyDevice &d : nearby.devices()) {
        out << "{\"id\":" << jsonText(d.id) << ",\"name\":" << jsonText(d.name)
            << ",\"os\":" << jsonText(d.os) << ",\"kind\":" << jsonText(d.kind())
            << ",\"addresses\":"
            << QJsonDocument(QJsonArray::fromStringList(d.addresses)).toJson(QJsonDocument::Compact)
            << ",\"port\":" << d.port << ",\"version\":" << d.version << "}\n";
    }
    nearby.stop();
    return 0;
}

int send(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString to, host;
    int port = 0;
    bool v1 = false;
    QStringList items, paths;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--to" && hasValue)
            to = args[++i];
        else if (a == u"--host" && hasValue)
            host = args[++i];
        else if (a == u"--port" && hasValue)
            port = args[++i].toInt();
        else if (a == u"--v1")
            v1 = true;
        else if (a == u"--item" && hasValue)
            items << args[++i];
        else if (a == u"--file" && hasValue)
            paths << args[++i];
        else
            return usage(err, QStringLiteral("unexpected argument: ") + a);
    }
    // Equal means both or neither were given, and exactly one is required. A port that is not a
    // number reads as 0 and fails the range test; with --to the port is not looked at.
    if (to.isEmpty() == host.isEmpty() || (!host.isEmpty() && (port <= 0 || port > 65535)))
        return usage(err, QStringLiteral("give --to, or --host with --port"));

    Library library;
    // Sending only reads, so no lock is taken. The library has to live until the export below, as
    // chosen holds pointers into it.
    library.setWritable(false);
    library.load();
    if (!library.loadError().isEmpty()) {
        err << "mivora-cli: the library could not be read: " << library.loadError() << '\n';
        return 1;
    }
    QList<const Video *> chosen;
    for (const QString &id : items) {
        const Video *v = library.byId(id);
        if (!v) {
            err << "mivora-cli: no item " << id << '\n';
            return 1;
        }
        chosen << v;
    }
    QList<OutgoingFile> files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            err << "mivora-cli: " << path << " cannot be read\n";
            return 1;
        }
        // Ids count from 1 in the order given. The same id goes into the file's record below,
        // which ties the record to the file.
        files << OutgoingFile{
            {QString::number(files.size() + 1), info.fileName(), NearbyTransport::sizeOf(path)},
            info.absoluteFilePath()};
    }
    // The offer: the chosen items as a backup document, with one record per file.
    QJsonObject doc = QJsonDocument::fromJson(Backup::exportDocument(library, chosen)).object();
    QJsonArray videos = doc.value(QLatin1String("videos")).toArray();
    for (const OutgoingFile &f : files)
        videos.append(QJsonObject{{"url", ""},
                                  {"title", f.file.name},
                                  {"file", QJsonObject{{"id", f.file.id},
                                                       {"name", f.file.name},
                                                       {"size", double(f.file.size)}}}});
    doc.insert(QLatin1String("videos"), videos);
    const QByteArray offer = QJsonDocument(doc).toJson(QJsonDocument::Compact);

    auto prefs = Prefs::load();
    Nearby &nearby = Nearby::instance();
    NearbyDevice device;
    if (!host.isEmpty()) {
        device.addresses = {host};
        device.port = port;
        // Chooses the way of sending below: 1 uses send(), 2 uses deliver(). A host needs no
        // search, so Nearby is not started for it.
        device.version = v1 ? 1 : 2;
        device.id = device.name = host;
    } else {
        nearby.start(prefs->nearbyId(), deviceName(*prefs));
        std::optional<NearbyDevice> found;
        // Looks up to 100 times with 100 ms in between, about ten seconds in all. The wait runs
        // the event loop, so the device list can change between two looks.
        for (int waited = 0; waited < 10000 && !found; waited += 100) {
            for (const NearbyDevice &d : nearby.devices()) {
                // An id or the exact name fits, with letter case counting; if several devices fit,
                // the last in the list is taken.
                if (d.id == to || d.name == to)
                    found = d;
            }
            if (!found)
                wait(100);
        }
        if (!found) {
            err << "mivora-cli: no nearby device " << to << '\n';
            return 1;
        }
        device = *found;
    }
    // Empty until a callback sets it. The callbacks hold references to these locals, so the
    // function must not return before the result is in.
    std::optional<SendResult> result;
    const QString id = prefs->nearbyId();
    const QString name = deviceName(*prefs);
    auto progress = [&](qint64 sent, qint64 total) {
        err << "\rsent " << sent << " of " << total << " bytes";
        err.flush();
    };
    auto done = [&](SendResult r) { result = r; };
    if (device.version > 1)
        nearby.transport().deliver(
            device, offer, files, std::make_shared<NearbyCancel>(), id, name, [] {}, progress,
            done);
    else
        nearby.transport().send(device, offer, id, name, [&](bool ok) {
            result = ok ? SendResult::done : SendResult::failed;
        });
    QEventLoop loop;
    QTimer poll;
    // Polling also catches a callback that ran before the loop began, when a call to quit() would
    // have had no effect.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (result)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    // Ends the progress line, which is rewritten in place with \r and has no line break of its
    // own.
    if (!files.isEmpty())
        err << '\n';
    out << sendResultName(*result) << '\n';
    nearby.stop();
    return *result == SendResult::done ? 0 : 1;
}

} // namespace

// The input stream stays unused, because serve reads the descriptor itself: a stream could buffer
// lines that QSocketNotifier would then not announce.
int runNearbyCommand(const QStringList &args, QTextStream &, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty())
        return usage(err, QStringLiteral("nearby needs serve, devices or send"));
    const QString sub = args[0];
    const QStringList rest = args.mid(1);
    if (sub == u"serve")
        return serve(rest, out, err);
    if (sub == u"devices")
        return devices(rest, out, err);
    if (sub == u"send")
        return send(rest, out, err);
    return usage(err, QStringLiteral("unknown nearby command: ") + sub);
}
