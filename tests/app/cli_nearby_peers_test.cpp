#include "nearby/avahi_discovery.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One copy of Mivora: its own home, data, settings and caches, named through its settings so
// every command it runs (serve and send alike) announces the same name.
class Copy {
public:
    Copy(const QString &root, const QString &name) : _home(root + '/' + name), _name(name)
    {
        QDir().mkpath(_home + "/config/Mivora");
        QFile conf(_home + "/config/Mivora/Mivora.conf");
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[General]\nnearby.name=" + name.toUtf8() + "\n");
    }
    ~Copy() { stop(); }

    QString name() const { return _name; }
    QString home() const { return _home; }

    QProcessEnvironment env() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home);
        env.insert("XDG_DATA_HOME", _home + "/data");
        env.insert("XDG_CONFIG_HOME", _home + "/config");
        env.insert("XDG_CACHE_HOME", _home + "/cache");
        return env;
    }

    // Runs one command to its end; stdout only.
    QString run(const QStringList &args, int *code = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(env());
        p.start(QStringLiteral(MIVORA_CLI), args);
        p.closeWriteChannel();
        if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 30000))
            p.kill();
        if (code)
            *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void serve(const QString &flag)
    {
        _serve = std::make_unique<QProcess>();
        _serve->setProcessEnvironment(env());
        _serve->start(QStringLiteral(MIVORA_CLI), {"nearby", "serve", flag});
    }

    bool says(const QString &text, int ms = 15000)
    {
        return QTest::qWaitFor(
            [&] {
                _out += QString::fromUtf8(_serve->readAllStandardOutput());
                return _out.contains(text);
            },
            ms);
    }
    QString said() const { return _out; }

    void stop()
    {
        if (!_serve)
            return;
        _serve->terminate();
        if (!_serve->waitForFinished(5000))
            _serve->kill();
        _serve.reset();
    }

private:
    QString _home;
    QString _name;
    std::unique_ptr<QProcess> _serve;
    QString _out;
};

// Two separate processes find each other over DNS-SD, then one sends two items and a file and
// the other takes them.
TEST(CliNearbyPeers, TwoCopiesSeeEachOtherAndShareItemsAndAFile)
{
    if (!AvahiDiscovery().connected())
        GTEST_SKIP() << "no Avahi daemon reachable; scripts/start-avahi starts one on loopback";
    QTemporaryDir root;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    Copy sender(root.path(), "Sender-" + pid);
    Copy receiver(root.path(), "Receiver-" + pid);

    const QStringList links = {"https://vimeo.com/76979871", "https://vimeo.com/22439234"};
    QStringList args = {"nearby", "send", "--to", receiver.name()};
    for (const QString &link : links) {
        int code = -1;
        sender.run({"add", link, "--no-wait"}, &code);
        ASSERT_EQ(code, 0);
    }
    for (const QString &line : sender.run({"list"}).split('\n', Qt::SkipEmptyParts))
        args << "--item" << line.section('\t', 0, 0);
    ASSERT_EQ(args.size(), 8);
    const QString file = root.filePath("clip one.bin");
    QByteArray content(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 31 % 251);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    args << "--file" << file;

    receiver.serve("--accept-all");
    sender.serve("--decline-all");
    ASSERT_TRUE(receiver.says("found " + sender.name() + " (Linux"))
        << receiver.said().toStdString();
    ASSERT_TRUE(sender.says("found " + receiver.name() + " (Linux")) << sender.said().toStdString();
    // The sender's own listener steps aside; the send command announces the same copy.
    sender.stop();

    int code = -1;
    EXPECT_EQ(sender.run(args, &code), "done\n");
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(receiver.says("receive done")) << receiver.said().toStdString();
    EXPECT_TRUE(
        receiver.said().contains("offer from " + sender.name() + " (linux): 2 items, 1 files"))
        << receiver.said().toStdString();
    // Both items are new, and the file record is no link the import skipped: the summary
    // has no "skipped" part, whatever the language.
    const QString imported = receiver.said().section("imported: ", 1).section('\n', 0, 0);
    EXPECT_TRUE(imported.contains('2') && !imported.contains(',')) << imported.toStdString();

    const QString listed = receiver.run({"list"});
    for (const QString &link : links)
        EXPECT_TRUE(listed.contains(link)) << listed.toStdString();
    QFile got(receiver.home() + "/Downloads/Mivora/clip one.bin");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_TRUE(got.readAll() == content);
}

} // namespace
