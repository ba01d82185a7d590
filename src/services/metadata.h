#pragma once

#include "core/source.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

// What could be learned about a link. Every field may be absent; an empty text counts
// as absent.
struct Metadata {
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> authorUrl;
    std::optional<QString> description;
    std::optional<QString> thumbnailUrl;
    std::optional<double> aspectRatio;
    std::optional<double> duration;
    std::optional<QDateTime> publishedAt;
    // The normalised final address, when a short link was followed.
    std::optional<QUrl> resolvedUrl;

    // Fills this record's gaps from other; a longer description replaces a shorter one.
    void merge(const Metadata &other);
    void merge(const std::optional<Metadata> &other)
    {
        if (other)
            merge(*other);
    }

    bool operator==(const Metadata &) const = default;
};

// Learns a link's metadata from the service's public interfaces or the page's meta
// tags. Stateless; fetch never fails: whatever cannot be learned stays absent.
class MetadataService {
public:
    using Done = std::function<void(const Metadata &)>;

    // done is called once, on context's thread, unless context is destroyed first.
    static void fetch(const QUrl &uri, QObject *context, Done done);

    static constexpr int timeLimitMs = 12000;
    static constexpr int maxResolveHops = 6;
    // A scraped page is read up to this many bytes.
    static constexpr qint64 pageBytes = 600000;

    // A step's result: a value, nothing, or an error that ends fetch's strategy chain.
    template <typename T> struct Outcome {
        std::optional<T> value;
        QString error;
    };
    template <typename T> using Then = std::function<void(Outcome<T>)>;
    using Query = QList<std::pair<QString, QString>>;

private:
    class Fetch;

    static void _resolve(const QUrl &uri, QObject *context,
                         std::function<void(std::optional<QUrl>)> then);
    static void _oembed(const QUrl &endpoint, const QUrl &uri, const Query &extra, QObject *context,
                        Then<Metadata> then);
    static void _json(const QUrl &uri, QObject *context, Then<QJsonObject> then);
    // A JSON answer read into Metadata; a reader that throws counts as a failed fetch.
    static void _jsonMetadata(const QUrl &uri, QObject *context,
                              std::function<Metadata(const QJsonObject &)> read,
                              Then<Metadata> then);
    static void _youTubePage(const Identity &identity, QObject *context, Then<Metadata> then);
    static void _dailymotion(const QString &id, QObject *context, Then<Metadata> then);
    static void _rutube(const QString &id, QObject *context, Then<Metadata> then);
    static void _page(const QUrl &uri, Source source, QObject *context, Then<Metadata> then);
};
