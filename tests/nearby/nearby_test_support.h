#pragma once

#include "nearby/transport.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Status line and body of a raw HTTP answer.
struct RawAnswer {
    int status = 0; // 0: the connection closed without an answer
    QByteArray body;
};

inline RawAnswer parseAnswer(const QByteArray &bytes)
{
    RawAnswer a;
    if (!bytes.startsWith("HTTP/1.1 "))
        return a;
    a.status = bytes.mid(9, 3).toInt();
    const qsizetype split = bytes.indexOf("\r\n\r\n");
    if (split >= 0)
        a.body = bytes.mid(split + 4);
    return a;
}

// A client that writes exactly what it is given, for malformed and hostile requests.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        _socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(_socket.waitForConnected(3000));
    }
    void write(const QByteArray &bytes)
    {
        _socket.write(bytes);
        _socket.flush();
        QTest::qWait(1);
    }
    // Reads until the server closes or the time runs out.
    RawAnswer answer(int ms = 5000)
    {
        QByteArray all;
        (void)QTest::qWaitFor(
            [&] {
                all += _socket.readAll();
                return _socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
        all += _socket.readAll();
        return parseAnswer(all);
    }
    bool closed() const { return _socket.state() == QAbstractSocket::UnconnectedState; }

private:
    QTcpSocket _socket;
};

inline RawAnswer exchange(quint16 port, const QByteArray &request, int ms = 5000)
{
    RawClient c(port);
    c.write(request);
    return c.answer(ms);
}

inline QByteArray post(const QByteArray &path, const QByteArray &body, const QByteArray &extra = {})
{
    return "POST " + path +
           " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           extra + "\r\n" + body;
}

inline QString writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names in a folder, without the temporary files of uploads in progress.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
