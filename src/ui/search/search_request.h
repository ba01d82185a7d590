#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// A query waiting for the search screen: other screens put one here and switch to the search
// tab; the search screen takes it and leaves nothing behind.
class SearchRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The search request belongs to the application")
    Q_PROPERTY(QString pending READ pending NOTIFY pendingChanged)

public:
    explicit SearchRequest(QObject *parent = nullptr) : QObject(parent) {}

    QString pending() const { return _pending; }
    Q_INVOKABLE void send(const QString &query);
    // The waiting query, now cleared; empty when none waits.
    Q_INVOKABLE QString take();

Q_SIGNALS:
    void pendingChanged();

private:
    QString _pending;
};
