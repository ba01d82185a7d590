#pragma once

#include "nearby/nearby.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqml.h>

#include <optional>

// The receive banner: what the controller's receive state looks like. Progress reaches
// the screen at most every `progressIntervalMs`, however often the chunks arrive.
class ReceiveBannerState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The bytes received so far, while receiving.
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)

public:
    enum class Phase { Hidden, Receiving, Done, Failed };
    Q_ENUM(Phase)

    struct Look {
        Phase phase = Phase::Hidden;
        double fraction = 0;
        QString text;
        QString sizeText;
        bool operator==(const Look &) const = default;
    };
    static Look lookOf(const std::optional<ReceiveState> &state);

    static constexpr int progressIntervalMs = 100;

    explicit ReceiveBannerState(QObject *parent = nullptr);
    explicit ReceiveBannerState(Nearby &nearby, QObject *parent = nullptr);

    Phase phase() const { return _look.phase; }
    double fraction() const { return _look.fraction; }
    QString text() const { return _look.text; }
    QString sizeText() const { return _look.sizeText; }

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void dismiss();
    // Opens the receive folder in the desktop's file manager.
    Q_INVOKABLE void showFolder();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void attach(Nearby &nearby);
    void follow();
    void apply();

    QPointer<Nearby> _nearby;
    Look _look;
    QTimer _throttle;
};
