#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <optional>

namespace {

constexpr quint32 magic = 0x4D69566F; // "MiVo"
// Launch arguments are a few paths and links; anything larger is not from a launch.
constexpr qint64 maxMessage = 1 << 20;
constexpr char accepted = 'k';

QByteArray frame(const QStringList &args)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << magic << args;
    QByteArray message;
    QDataStream head(&message, QIODevice::WriteOnly);
    head << quint32(body.size());
    return message + body;
}

// The arguments of a complete message; none while more is to come or when it is not one.
std::optional<QStringList> unframe(const QByteArray &buffer, bool *bad)
{
    *bad = false;
    if (buffer.size() < 4)
        return std::nullopt;
    QDataStream head(buffer);
    quint32 size = 0;
    head >> size;
    if (size > maxMessage) {
        *bad = true;
        return std::nullopt;
    }
    if (buffer.size() < 4 + qint64(size))
        return std::nullopt;
    QDataStream in(buffer.mid(4, size));
    in.setVersion(QDataStream::Qt_6_4);
    quint32 m = 0;
    QStringList args;
    in >> m >> args;
    if (m != magic || in.status() != QDataStream::Ok) {
        *bad = true;
        return std::nullopt;
    }
    return args;
}

} // namespace

QString SingleInstance::serverName(const QString &dataFolder)
{
    // The runtime folder is the user's own (mode 0700): nobody else can take the name or
    // reach the socket.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(
        QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8() + '\0' +
            qgetenv("USER"),
        QCryptographicHash::Sha256);
    return dir + QStringLiteral("/mivora-") + QString::fromLatin1(key.toHex().left(16));
}

QStringList SingleInstance::forwardable(const QStringList &args, const QString &workingDir)
{
    QStringList out;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("http")) || QDir::isAbsolutePath(arg))
            out.append(arg);
        else
            out.append(QDir::cleanPath(QDir(workingDir).absoluteFilePath(arg)));
    }
    return out;
}

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), _name(std::move(serverName))
{
    // Only this user may connect.
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim(const QStringList &args)
{
    if (handOver(args))
        return Role::handedOver;
    // The lock decides who listens when two copies start at the same moment; a lock left
    // by a crashed copy is taken over.
    _lock = std::make_unique<QLockFile>(_name + QStringLiteral(".lock"));
    if (_lock->tryLock(0))
        return listen() ? Role::running : Role::alone;
    _lock.reset();
    // Another copy is starting: it listens in a moment.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QThread::msleep(100);
        if (handOver(args))
            return Role::handedOver;
    }
    return Role::alone;
}

bool SingleInstance::listen()
{
    // A socket file left by a crashed copy would make listening fail.
    QLocalServer::removeServer(_name);
    if (_server.listen(_name))
        return true;
    qWarning().noquote() << QStringLiteral("Mivora: later launches cannot reach this copy: ") +
                                _server.errorString();
    return false;
}

bool SingleInstance::handOver(const QStringList &args, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(_name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(frame(args));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running copy answers once it has the arguments; it may be busy starting up.
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == accepted;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = _server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A launch says everything at once; a peer that lingers is dropped.
        QTimer::singleShot(10000, socket, &QLocalSocket::abort);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            bool bad = false;
            const std::optional<QStringList> args = unframe(*buffer, &bad);
            if (bad) {
                socket->abort();
                return;
            }
            if (!args)
                return;
            socket->putChar(accepted);
            socket->flush();
            socket->disconnectFromServer();
            qInfo().noquote() << QStringLiteral("Mivora: a later launch handed over %1 argument(s)")
                                     .arg(args->size());
            Q_EMIT argumentsReceived(*args);
        });
    }
}
