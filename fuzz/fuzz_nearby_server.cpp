// libFuzzer target: arbitrary bytes as the whole input of one connection to the nearby
// server, through http-parser, the connection limits and every route. See README.md.
#include "nearby/transport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

[[noreturn]] void broken(const char *promise, const QByteArray &answer)
{
    std::fprintf(stderr, "broken promise: %s\nanswer: %s\n", promise,
                 answer.left(400).toStdString().c_str());
    std::abort();
}

// Files a session of the server expects; their sizes are the only sizes ever stored.
const QList<TransferFile> expected = {
    {QStringLiteral("f1"), QStringLiteral("a.txt"), 16},
    {QStringLiteral("f2"), QStringLiteral("../up"), 0},
    {QStringLiteral("f 3"), QStringLiteral("con:*?.bin"), 5},
};

QCoreApplication *makeApp()
{
    static int argc = 1;
    static char name[] = "fuzz_nearby_server";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(quiet);
    return new QCoreApplication(argc, argv);
}

bool isTemporary(const QString &name)
{
    return name.startsWith(QLatin1String(".mivora-")) && name.endsWith(QLatin1String(".part"));
}

struct Harness {
    Harness()
    {
        folder = root.filePath(QStringLiteral("in"));
        QDir().mkpath(folder);
        // The server's own limits, with waits short enough for one input to end quickly.
        NearbyLimits limits;
        limits.http.headerTimeoutMs = 500;
        limits.http.idleTimeoutMs = 500;
        limits.offerTimeoutMs = 500;
        transport.setLimits(limits);
        transport.setPreferredPort(0);
        if (!transport.start(
                QStringLiteral("FUZZ"), QStringLiteral("Fuzz"), [] {},
                [](RawTransfer raw) {
                    // Offers are answered at once, by turns accepted and declined.
                    static int turn = 0;
                    if (raw.reply)
                        raw.reply(++turn % 2 ? std::optional<QString>(QStringLiteral("t1"))
                                             : std::nullopt);
                })) {
            std::fprintf(stderr, "the server cannot listen\n");
            std::abort();
        }
        transport.setStoreCheck([this] { return ++checks % 3 != 0; });
    }

    QByteArray exchange(const QByteArray &input)
    {
        // A fresh session each time: a cancel in the last input may have removed it.
        transport.expect(
            QStringLiteral("t1"), expected, folder, [] {}, [](const auto &) {}, [](qint64) {});
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), transport.port());
        if (!socket.waitForConnected(2000))
            return {};
        // The second piece must not wait for the first one's acknowledgement.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QByteArray answer;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop,
                         [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        // In two pieces, so that the server also sees a request cut anywhere.
        const qsizetype half = input.size() / 2;
        socket.write(input.left(half));
        socket.flush();
        QCoreApplication::processEvents(); // the server reads the first piece alone
        socket.write(input.mid(half));
        socket.flush();
        // The end of the input: the server sees the client stop sending.
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
        if (socket.state() == QAbstractSocket::ConnectedState)
            loop.exec();
        answer += socket.readAll();
        socket.abort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return answer;
    }

    void check(const QByteArray &input, const QByteArray &answer)
    {
        if (!answer.isEmpty()) {
            if (!answer.startsWith("HTTP/1.1 ") || answer.size() < 12)
                broken("an answer starts with a status line", answer);
            static const QList<int> statuses = {200, 202, 400, 404, 408, 410, 413, 431, 503, 505};
            if (!statuses.contains(answer.mid(9, 3).toInt()))
                broken("the status is one the server gives", answer);
            const qsizetype split = answer.indexOf("\r\n\r\n");
            if (split < 0)
                broken("the head ends", answer);
            const QByteArray head = answer.left(split);
            const qsizetype at = head.indexOf("Content-Length: ");
            if (at < 0 ||
                head.mid(at + 16).split('\r').first().toLongLong() != answer.size() - split - 4)
                broken("Content-Length is the body's length", answer);
            if (!head.contains("Content-Type: application/json; charset=utf-8"))
                broken("every answer is JSON", answer);
            // Only HTTP/1.0 and HTTP/1.1 requests get past the request line.
            const int status = answer.mid(9, 3).toInt();
            if (status != 400 && status != 431 && status != 505 && status != 408) {
                QByteArray line = input;
                while (line.startsWith('\r') || line.startsWith('\n'))
                    line.remove(0, 1);
                line = line.left(line.indexOf('\n'));
                if (line.endsWith('\r'))
                    line.chop(1);
                if (!line.endsWith(" HTTP/1.1") && !line.endsWith(" HTTP/1.0"))
                    broken("a request of another version is refused", answer);
            }
        }
        // Received files stay in the receive folder and have exactly an announced size.
        if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
            QStringList{QStringLiteral("in")})
            broken("nothing is written beside the receive folder", answer);
        const QFileInfoList stored =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &f : stored) {
            if (isTemporary(f.fileName()))
                continue; // an upload still being cut off; its handler removes it
            if (!f.isFile())
                broken("only files are stored", f.fileName().toUtf8());
            const bool known = std::any_of(expected.begin(), expected.end(),
                                           [&](const auto &e) { return e.size == f.size(); });
            if (!known)
                broken("a stored file has its announced size", f.fileName().toUtf8());
            QFile::remove(f.filePath());
        }
    }

    QCoreApplication *app = makeApp(); // first: everything below lives in it
    QTemporaryDir root;
    QString folder;
    NearbyTransport transport;
    int checks = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Harness *harness = new Harness;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    harness->check(input, harness->exchange(input));
    return 0;
}
