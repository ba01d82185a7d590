/*
 * Checks how launch arguments turn into items: backup and JSON files become their contents with
 * the flag true, http and https links become their own text with the flag false, and the other
 * arguments tried here are dropped. An item goes to a connected listener or, when there is none,
 * into a pending list that is emptied once taken.
 */
#include "services/incoming_shares.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The file is closed by its destructor on return, so the bytes are on disk before the path is
// used.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

TEST(IncomingShares, LaunchArgumentsWaitUntilTaken)
{
    QTemporaryDir dir;
    const QString backup = write(dir, QStringLiteral("Copy.MIVORA"), "{\"videos\": []}");
    const QString json = write(dir, QStringLiteral("links.json"), "[\"https://example.com/a\"]");
    const QString text =
        write(dir, QStringLiteral("notes.txt"), "https://example.com/in-a-text-file");
    // 0xE9 opens a three-byte UTF-8 sequence that never continues, so the file can be read but is
    // not valid text.
    const QString broken = write(dir, QStringLiteral("broken.json"), "caf\xe9");

    IncomingShares shares;
    // Ten arguments leave four items, in argument order. The extension .MIVORA is accepted in
    // capitals, the scheme HTTPS is not.
    shares.start({backup, text, QStringLiteral("HTTPS://example.com/capitals"),
                  QStringLiteral("https://example.com/1"),
                  dir.filePath(QStringLiteral("missing.mivora")), broken,
                  QStringLiteral("ftp://example.com/x"), QStringLiteral("http://example.com/2"),
                  json, QStringLiteral("--some-flag")});
    const QList<Incoming> expected = {{QStringLiteral("{\"videos\": []}"), true},
                                      {QStringLiteral("https://example.com/1"), false},
                                      {QStringLiteral("http://example.com/2"), false},
                                      {QStringLiteral("[\"https://example.com/a\"]"), true}};
    EXPECT_EQ(shares.takePending(), expected);
    EXPECT_TRUE(shares.takePending().isEmpty()); // delivered once
}

TEST(IncomingShares, ListenersGetItemsInsteadOfThePendingList)
{
    IncomingShares shares;
    QList<Incoming> heard;
    const auto connection = QObject::connect(
        &shares, &IncomingShares::received, [&heard](const Incoming &item) { heard.append(item); });
    // Both items are heard before start() returns, so the test needs no event loop.
    shares.start(
        {QStringLiteral("https://example.com/1"), QStringLiteral("https://example.com/2")});
    EXPECT_EQ(heard, (QList<Incoming>{{QStringLiteral("https://example.com/1"), false},
                                      {QStringLiteral("https://example.com/2"), false}}));
    EXPECT_TRUE(shares.takePending().isEmpty());

    QObject::disconnect(connection);
    shares.start({QStringLiteral("https://example.com/3")});
    EXPECT_EQ(heard.size(), 2);
    EXPECT_EQ(shares.takePending(),
              (QList<Incoming>{{QStringLiteral("https://example.com/3"), false}}));
    EXPECT_EQ(&IncomingShares::instance(), &IncomingShares::instance());
}
