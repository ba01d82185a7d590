#pragma once

#include "nearby/nearby.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

class Library;

// One offer from a peer as the incoming sheet shows it; accepting imports its items and
// takes its files, declining tells the sender no.
class IncomingOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Offers come from the shell")
    Q_PROPERTY(QString senderName READ senderName CONSTANT)
    Q_PROPERTY(QString platformIcon READ platformIcon CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // Empty when the offer carries no file bytes.
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    // The first records: {kind: "link"|"file"|"text", text, url, thumbnailUrl}.
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    // "и ещё {n}", or empty.
    Q_PROPERTY(QString moreText READ moreText CONSTANT)

public:
    struct Row {
        enum class Kind { link, file, text };
        Kind kind = Kind::text;
        QString text;
        QString url;
        QString thumbnailUrl;
        bool operator==(const Row &) const = default;
    };
    static constexpr int shownRows = 4;

    IncomingOffer(IncomingTransfer offer, Library &library, Nearby &nearby,
                  QObject *parent = nullptr);

    QString senderName() const { return _offer.senderName; }
    QString platformIcon() const;
    QString title() const;
    QString sizeText() const;
    QVariantList rows() const;
    QString moreText() const;

    // How one record of the offer is shown.
    static Row rowFor(const QJsonObject &record);
    static QString moreText(int recordCount);

    // Imports the items (when any record has a link), then accepts the files.
    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();
    // Answered already; a second answer does nothing.
    bool answered() const { return _answered; }

Q_SIGNALS:
    void noticeRequested(const QString &text, const QString &icon);

private:
    IncomingTransfer _offer;
    QJsonArray _videos;
    QPointer<Library> _library;
    QPointer<Nearby> _nearby;
    bool _answered = false;
};
