#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <utility>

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

// Looks keys up in an encoded query without building its map, with the answers
// QueryMap::parse(encodedQuery).value(key) would give.
class QueryLookup {
public:
    explicit QueryLookup(QStringView encodedQuery) : m_query(encodedQuery) {}
    std::optional<QString> value(QAnyStringView key) const;
    bool contains(QAnyStringView key) const { return value(key).has_value(); }

private:
    QStringView m_query;
};
