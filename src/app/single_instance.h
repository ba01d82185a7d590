#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One running copy of the program per user and data folder. A later launch hands its
// arguments to the running copy over a local socket and exits instead of opening a second
// window that could not save the library.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        running,    // this copy now receives later launches
        handedOver, // the running copy took the arguments; this one should exit
        alone,      // neither worked: carry on as a copy of its own
    };

    // The socket for this data folder, in the user's private runtime folder.
    static QString serverName(const QString &dataFolder);

    // Relative paths made absolute against workingDir, since the running copy has its own.
    static QStringList forwardable(const QStringList &args, const QString &workingDir);

    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands args to the running copy if there is one, else becomes it. Blocks for at most
    // a few seconds (while another copy is just starting).
    Role claim(const QStringList &args);

    // Sends the arguments to the running copy and waits until it has taken them.
    bool handOver(const QStringList &args, int timeoutMs = 10000) const;

Q_SIGNALS:
    // A later launch's arguments (possibly none: the user started the program again).
    void argumentsReceived(const QStringList &args);

private:
    bool listen();
    void accept();

    QString _name;
    std::unique_ptr<QLockFile> _lock;
    QLocalServer _server;
};
