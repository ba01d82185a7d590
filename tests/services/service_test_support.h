#pragma once

#include "services/fixture_server.h"
#include "services/http_client.h"
#include "services/metadata.h"

#include <QStringList>
#include <QTest>

#include <optional>

// Sends every request of the client to a fixture server while in scope.
class RoutedTo {
public:
    explicit RoutedTo(const QUrl &origin, double timeScale = 1.0)
    {
        HttpClient::setTestServer(HttpClient::TestServer{origin, timeScale});
    }
    explicit RoutedTo(const FixtureServer &server, double timeScale = 1.0)
        : RoutedTo(server.origin(), timeScale)
    {
    }
    ~RoutedTo() { HttpClient::setTestServer(std::nullopt); }
    RoutedTo(const RoutedTo &) = delete;
    RoutedTo &operator=(const RoutedTo &) = delete;
};

// Collects the warnings logged while in scope.
class LogCapture {
public:
    LogCapture()
    {
        _current = this;
        _previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(_previous);
        _current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (_current)
            _current->lines.append(message);
    }
    static inline LogCapture *_current = nullptr;
    QtMessageHandler _previous = nullptr;
};

// The result of a fetch, waiting on the event loop; none when it never came.
inline std::optional<Metadata> fetchNow(const QUrl &uri, int timeoutMs = 10000)
{
    QObject context;
    std::optional<Metadata> result;
    MetadataService::fetch(uri, &context, [&result](const Metadata &m) { result = m; });
    (void)QTest::qWaitFor([&result] { return result.has_value(); }, timeoutMs); // none tells
    return result;
}
