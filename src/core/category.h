#pragma once

#include <QString>

#include <array>
#include <optional>

// The built-in categories, in display order.
enum class ItemCategory : quint8 {
    editing,
    transitions,
    color,
    motion,
    sound,
    filming,
    tutorials,
    cinema,
    musicVideos,
    ads,
    inspiration,
    humor,
    people,
    travel,
    food,
    style,
    sport,
    ai,
    tech,
    games,
    animals,
    documents,
    screenshots,
    other,
};

inline constexpr int ItemCategoryCount = 24;

namespace ItemCategories {
const std::array<ItemCategory, ItemCategoryCount> &all();
QString name(ItemCategory c);
// Exact, case-sensitive match of a stored name.
std::optional<ItemCategory> fromName(QStringView name);
// The Russian title, which is also its translation key.
QString titleKey(ItemCategory c);
QString title(ItemCategory c);
// A symbol name of the app's symbol set.
QString icon(ItemCategory c);
} // namespace ItemCategories

// Category keys: a built-in name, or this prefix followed by a user category name.
inline constexpr QStringView CustomCategoryPrefix = u"custom:";

// How a category key is presented.
struct CategoryInfo {
    QString title;
    QString icon;

    static std::optional<CategoryInfo> of(const QString &key);
    static QString customIcon() { return QStringLiteral("sparkles"); }
    bool operator==(const CategoryInfo &) const = default;
};
