#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>

class Library;

// The short greeting of an item just added through the add sheet: its card pops once, when
// it is first shown soon after the add, and never again while the program runs — not when
// the card is rebuilt or scrolled away and back.
class PopTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The pop tracker belongs to the services")

public:
    static constexpr qint64 freshSeconds = 30;
    using Clock = std::function<QDateTime()>;

    explicit PopTracker(Library &library, Clock clock = &QDateTime::currentDateTimeUtc,
                        QObject *parent = nullptr);

    // Asked once by a card after its first frame: true when the card should pop now. The
    // answer is true at most once per item.
    Q_INVOKABLE bool claim(const QString &id);

private:
    Library &_library;
    Clock _clock;
    QString _justAdded;
    QSet<QString> _popped;
};
