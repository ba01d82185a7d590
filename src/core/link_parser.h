#pragma once

#include "core/source.h"

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

// One time mark found in text.
struct Timecode {
    QString label;
    int seconds = 0;
    bool operator==(const Timecode &) const = default;
};

// The query of a link read as an ordered map: pieces split on "&"; a piece without
// "=" is a key with an empty value; a piece starting with "=" and an empty piece are
// dropped; a repeated key keeps its first position and its last value; "+" reads as a
// space. Encoding keeps only ASCII letters, digits and "-._~" as they are, writes a
// space as "+", and always writes "key=value" (so "key=" for an empty value).
class QueryMap {
public:
    using Entry = std::pair<QString, QString>;

    // From the encoded query text of a link.
    static QueryMap parse(QStringView encodedQuery);
    static QueryMap of(const QUrl &uri);
    static QString encodeComponent(QStringView text);

    // The encoded query text ("" for an empty map).
    QString encoded() const;
    std::optional<QString> value(QAnyStringView key) const;
    bool contains(QAnyStringView key) const { return indexOf(key) >= 0; }
    // Replaces the value in place, or appends the key.
    void set(const QString &key, const QString &value);
    void remove(QAnyStringView key);
    template <typename Pred> void removeIf(Pred pred)
    {
        m_entries.removeIf([&](const Entry &e) { return pred(e.first); });
    }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }
    bool operator==(const QueryMap &) const = default;

private:
    qsizetype indexOf(QAnyStringView key) const;
    QList<Entry> m_entries;
};

// Finds, cleans and identifies links. Stateless; every operation is total.
class LinkParser {
public:
    static QList<QUrl> urls(QStringView text);
    static std::optional<QUrl> firstUrl(QStringView text);
    static QUrl normalize(const QUrl &uri);
    static QString canonicalKey(const QUrl &uri);
    static bool needsResolution(const QUrl &uri);
    static QStringList hashtags(QStringView text);
    static QList<Timecode> timecodes(QStringView text);

    static std::optional<Identity> identify(const QUrl &uri);
    static bool isVertical(const QUrl &uri);
    static std::optional<QString> youTubeThumbnail(const QUrl &uri);
    static std::optional<QUrl> embedUrl(const QUrl &uri, std::optional<int> startAt = std::nullopt);
    static QUrl urlAt(const QUrl &uri, int seconds);

private:
    static std::optional<QUrl> _makeUri(QStringView piece);
    static std::optional<QUrl> _prepared(const QUrl &uri, int depth = 0);
    static std::optional<QUrl> _wrappedTarget(const QUrl &uri);
    static QString _canonicalHost(const QString &host);
    static QStringList _parts(const QUrl &uri);
    static std::optional<Identity> _identify(const QUrl &prepared);
    // normalize's rewriting of an already prepared link and its identity.
    static QUrl _normalized(const QUrl &prepared, const std::optional<Identity> &identity);
};
