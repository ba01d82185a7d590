/*
 * Describes the built-in categories through one constant table of stored names, title keys and
 * icons, and turns category keys into a title and icon to show. Lookups by category index the
 * table directly, while lookups by name scan it. CategoryInfo::of handles user categories by their
 * prefix first and leaves the rest to the name lookup.
 */
#include "core/category.h"

#include "core/l10n.h"

namespace {

struct Row {
    ItemCategory category;
    const char16_t *name;
    // A translation key, marked so the translation tables' test finds it.
    const char16_t *title;
    const char16_t *icon;
};

// Rows must keep the order of the enum, because row() takes the enumerator's value as the index:
// ItemCategory::color is 2 and finds the third row. A new category needs its row at the same
// position and a higher ItemCategoryCount; a missing row would leave a zero-filled one at the end,
// with null text pointers.
constexpr Row rows[ItemCategoryCount] = {
    {ItemCategory::editing, u"editing", QT_TRANSLATE_NOOP("Mivora", u"Монтаж"), u"scissors"},
    {ItemCategory::transitions, u"transitions", QT_TRANSLATE_NOOP("Mivora", u"Переходы"),
     u"rectangle.on.rectangle"},
    {ItemCategory::color, u"color", QT_TRANSLATE_NOOP("Mivora", u"Цветокоррекция"),
     u"camera.filters"},
    {ItemCategory::motion, u"motion", QT_TRANSLATE_NOOP("Mivora", u"Моушн и VFX"), u"sparkles"},
    {ItemCategory::sound, u"sound", QT_TRANSLATE_NOOP("Mivora", u"Музыка"), u"waveform"},
    {ItemCategory::filming, u"filming", QT_TRANSLATE_NOOP("Mivora", u"Съёмка и свет"), u"camera"},
    {ItemCategory::tutorials, u"tutorials", QT_TRANSLATE_NOOP("Mivora", u"Обучение"),
     u"graduationcap"},
    {ItemCategory::cinema, u"cinema", QT_TRANSLATE_NOOP("Mivora", u"Кино и анимация"), u"film"},
    {ItemCategory::musicVideos, u"musicVideos", QT_TRANSLATE_NOOP("Mivora", u"Клипы"),
     u"tv.music.note"},
    {ItemCategory::ads, u"ads", QT_TRANSLATE_NOOP("Mivora", u"Реклама"), u"megaphone"},
    {ItemCategory::inspiration, u"inspiration", QT_TRANSLATE_NOOP("Mivora", u"Вдохновение"),
     u"lightbulb"},
    {ItemCategory::humor, u"humor", QT_TRANSLATE_NOOP("Mivora", u"Юмор"), u"face.smiling"},
    {ItemCategory::people, u"people", QT_TRANSLATE_NOOP("Mivora", u"Блоги и интервью"),
     u"person.2"},
    {ItemCategory::travel, u"travel", QT_TRANSLATE_NOOP("Mivora", u"Путешествия и природа"),
     u"airplane"},
    {ItemCategory::food, u"food", QT_TRANSLATE_NOOP("Mivora", u"Еда"), u"cart"},
    {ItemCategory::style, u"style", QT_TRANSLATE_NOOP("Mivora", u"Мода и красота"), u"hanger"},
    {ItemCategory::sport, u"sport", QT_TRANSLATE_NOOP("Mivora", u"Спорт"), u"sportscourt"},
    {ItemCategory::ai, u"ai", QT_TRANSLATE_NOOP("Mivora", u"ИИ и нейросети"),
     u"brain.head.profile"},
    {ItemCategory::tech, u"tech", QT_TRANSLATE_NOOP("Mivora", u"Технологии"), u"desktopcomputer"},
    {ItemCategory::games, u"games", QT_TRANSLATE_NOOP("Mivora", u"Игры"), u"gamecontroller"},
    {ItemCategory::animals, u"animals", QT_TRANSLATE_NOOP("Mivora", u"Животные"), u"pawprint"},
    {ItemCategory::documents, u"documents", QT_TRANSLATE_NOOP("Mivora", u"Документы"), u"doc.text"},
    {ItemCategory::screenshots, u"screenshots", QT_TRANSLATE_NOOP("Mivora", u"Скриншоты"),
     u"camera.viewfinder"},
    {ItemCategory::other, u"other", QT_TRANSLATE_NOOP("Mivora", u"Разное"), u"square.stack"},
};

// There is no range check: c must be a declared enumerator, since a value of 24 or more would read
// past the table.
const Row &row(ItemCategory c)
{
    return rows[static_cast<int>(c)];
}

} // namespace

const std::array<ItemCategory, ItemCategoryCount> &ItemCategories::all()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const auto list = [] {
        std::array<ItemCategory, ItemCategoryCount> a{};
        for (int i = 0; i < ItemCategoryCount; ++i)
            a[i] = rows[i].category;
        return a;
    }();
    return list;
}

QString ItemCategories::name(ItemCategory c)
{
    return QString::fromUtf16(row(c).name);
}

std::optional<ItemCategory> ItemCategories::fromName(QStringView name)
{
    if (name.isEmpty())
        return std::nullopt;
    for (const Row &r : rows) {
        if (name == QStringView(r.name))
            return r.category;
    }
    return std::nullopt;
}

QString ItemCategories::titleKey(ItemCategory c)
{
    return QString::fromUtf16(row(c).title);
}

QString ItemCategories::title(ItemCategory c)
{
    // Translated on each call, so a title kept by a caller does not follow a later change of
    // language.
    return L10n::tr(titleKey(c));
}

QString ItemCategories::icon(ItemCategory c)
{
    return QString::fromUtf16(row(c).icon);
}

std::optional<CategoryInfo> CategoryInfo::of(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    // The rest of the key is the title as the user wrote it, untranslated: "custom:Drone" gives
    // "Drone". Whether such a category exists is not checked, and the bare prefix gives an empty
    // title.
    if (key.startsWith(CustomCategoryPrefix))
        return CategoryInfo{key.mid(CustomCategoryPrefix.size()), customIcon()};
    if (auto c = ItemCategories::fromName(key))
        return CategoryInfo{ItemCategories::title(*c), ItemCategories::icon(*c)};
    // A key that is neither prefixed nor a built-in name has no presentation, so callers must
    // handle an empty result.
    return std::nullopt;
}
