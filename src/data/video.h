#pragma once

#include "core/category.h"
#include "core/source.h"
#include "data/text_pool.h"
#include "data/utf8_text.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <string_view>

class JsonWriter;
namespace simdjson::dom {
class object;
}

enum class MetadataState : quint8 { pending, loading, ready, failed };

namespace MetadataStates {
QString name(MetadataState s);
// pending for any other text.
MetadataState fromName(QStringView name);
} // namespace MetadataStates

// Values that are derived from the link unless given.
struct VideoInit {
    std::optional<QString> id;
    std::optional<QString> canonicalKey;
    std::optional<Source> source;
    std::optional<double> aspectRatio;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
};

// The fields an item's search text is made of, copied so that another thread can fold
// them while the item goes on changing.
struct SearchParts {
    QString title;
    QString author;
    Utf8Text summary;
    QString note;
    QStringList tags;
    QString aiSummary;
    Source source = Source::web;
    QString url;
    QString categoryTitle; // in the interface language of the moment the parts were taken
    QString customCategory;

    bool operator==(const SearchParts &) const = default;
    // The folded search text.
    QString fold() const;
    // The same with these tags in place of its own, for a holder that keeps them elsewhere.
    QString fold(const QStringList &tagList) const;
};

// One saved link. A plain record owned by the Library; edit fields, then call
// Library::changed(video) so listeners and search see the change.
class Video {
public:
    Video(const QString &url, std::optional<QString> thumbnailUrl, const VideoInit &init = {});

    QString id;
    QString url;
    QString canonicalKey;
    QString title;
    QString author;
    std::optional<QString> authorUrl;
    Utf8Text summary;
    QString note;
    QStringList tags;
    std::optional<QString> thumbnailUrl;
    double aspectRatio = 16.0 / 9.0;
    std::optional<double> duration;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> lastOpenedAt;
    std::optional<QDateTime> publishedAt;
    QString categoryName;
    QStringList suggestedTags;
    std::optional<QDateTime> classifiedAt;
    QString aiSummary;
    QString customCategory;
    QStringList folderIds;
    // The small members last, where they share words instead of each padding one.
    int fetchAttempts = 0;
    Source source = Source::web;
    MetadataState metadataState = MetadataState::pending;
    bool isTitleCustom = false;
    bool isFavorite = false;
    bool isWatched = false;
    bool isCategoryManual = false;

    QUrl uri() const { return QUrl(url); }
    QString displayTitle() const;
    std::optional<ItemCategory> category() const;
    void setCategory(ItemCategory c);
    QString categoryKey() const;
    std::optional<QString> categoryTitle() const;
    QString categoryIcon() const;
    bool isMusic() const;
    double gridAspect() const;
    // Folded text of everything search looks at; cached until touch().
    const QString &searchText() const;
    SearchParts searchParts() const;

    void touch();

    // The aspect ratio a link gets when nobody says otherwise.
    static double defaultAspectRatio(const QUrl &uri, std::optional<Source> source);

    void toJson(JsonWriter &out) const
    {
        QByteArray scratch;
        toJson(out, summary.utf8(scratch));
    }
    // With the description already unpacked (writers reuse one buffer for all).
    void toJson(JsonWriter &out, std::string_view summaryUtf8) const;
    // None when "url" is missing, not a string, or has no host. Throws JsonTypeError for
    // any other member of the wrong type.
    // Texts that repeat over items (authors, categories, tags, folder ids) come from `pool`.
    static std::optional<Video> fromJson(const simdjson::dom::object &o, TextPool &pool);
    static std::optional<Video> fromJson(const simdjson::dom::object &o);
    // After the pool it was read from settled: its texts from the pool become shared ones.
    void useShared(const TextPool::Replacements &shared);

private:
    // Null until made: a made text, even an empty one, is never null.
    mutable QString _searchText;
};

// A user folder that can collect items by keyword and category rules.
class Folder {
public:
    Folder(const QString &name, int sortIndex, const QString &symbol = QStringLiteral("folder"),
           std::optional<QString> id = std::nullopt,
           std::optional<QDateTime> createdAt = std::nullopt);

    QString id;
    QString name;
    QString symbol;
    int sortIndex = 0;
    QDateTime createdAt;
    QStringList autoKeywords;
    QStringList autoCategories;

    void toJson(JsonWriter &out) const;
    static Folder fromJson(const simdjson::dom::object &o);
};
