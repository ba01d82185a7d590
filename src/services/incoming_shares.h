#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One thing the program was opened with: a link, or the whole text of a file.
struct Incoming {
    QString text;
    bool isFile = false;
    bool operator==(const Incoming &) const = default;
};

// What the program was started with, held until the shell is ready for it. Each item is
// delivered once: to the listeners of received when there are any, else to the pending
// list that takePending() empties.
class IncomingShares : public QObject {
    Q_OBJECT

public:
    explicit IncomingShares(QObject *parent = nullptr) : QObject(parent) {}

    // The process-wide instance, created on first use.
    static IncomingShares &instance();

    // Launch arguments: a path ending in ".mivora" or ".json" (any letter case) brings the
    // file's text (an unreadable file is skipped); an argument beginning with "http" is a
    // link; anything else is ignored.
    void start(const QStringList &args);

    QList<Incoming> takePending();

Q_SIGNALS:
    void received(const Incoming &item);

private:
    void deliver(Incoming item);

    QList<Incoming> _pending;
};
