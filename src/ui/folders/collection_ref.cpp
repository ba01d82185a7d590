/*
 * Answers which items a group holds, how it is titled and drawn, and how it is written as a token
 * and read back. The methods that read the fields test smart, then folder, then category, and take
 * none set as music, so contents, texts and token agree on one group. A reference holds just keys;
 * folder names and symbols are looked up in the given library on each call.
 */
#include "ui/folders/collection_ref.h"

#include "core/category.h"
#include "core/l10n.h"
#include "data/library.h"

namespace {
// token() writes these and fromToken() reads them, so a change here makes tokens already handed
// out unreadable. The prefix also keeps a category keyed "music" apart from the music group:
// "category:music" against plain "music".
constexpr QStringView smartPrefix = u"smart:";
constexpr QStringView categoryPrefix = u"category:";
constexpr QStringView folderPrefix = u"folder:";
constexpr QStringView musicToken = u"music";
} // namespace

bool CollectionRef::contains(const Video &video, const QDateTime &now) const
{
    // The same precedence as the fields' documentation: smart, folder, music, category.
    if (smart)
        return SmartFilters::matches(*smart, video, now);
    if (folderId)
        return video.folderIds.contains(*folderId);
    if (!category)
        return video.isMusic();
    return video.categoryKey() == *category;
}

QList<Video *> CollectionRef::videos(const Library &library) const
{
    // The pointers are borrowed: the library keeps ownership, and the list must not outlive the
    // items.
    QList<Video *> out;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &v : library.videos()) {
        if (contains(*v, now))
            out.append(v.get());
    }
    return out;
}

QString CollectionRef::title(const Library &library) const
{
    if (smart)
        return SmartFilters::title(*smart);
    if (folderId) {
        const Folder *f = library.folder(*folderId);
        return f ? f->name : L10n::tr(QStringLiteral("Папка"));
    }
    if (!category)
        return L10n::tr(QStringLiteral("Музыка"));
    const std::optional<CategoryInfo> info = CategoryInfo::of(*category);
    return info ? info->title : QString();
}

QString CollectionRef::icon(const Library &library) const
{
    if (smart)
        return SmartFilters::icon(*smart);
    if (folderId) {
        const Folder *f = library.folder(*folderId);
        return f ? f->symbol : QStringLiteral("folder.fill");
    }
    if (!category)
        return QStringLiteral("music.note");
    const std::optional<CategoryInfo> info = CategoryInfo::of(*category);
    // A key without information still gets a symbol here, though title() gives it an empty text.
    return info ? info->icon : CategoryInfo::customIcon();
}

QString CollectionRef::token() const
{
    if (smart)
        return smartPrefix.toString() + SmartFilters::name(*smart);
    if (folderId)
        return folderPrefix.toString() + *folderId;
    if (category)
        return categoryPrefix.toString() + *category;
    return musicToken.toString();
}

std::optional<CollectionRef> CollectionRef::fromToken(const QString &token)
{
    if (token == musicToken)
        return music();
    if (token.startsWith(smartPrefix)) {
        if (const auto f = SmartFilters::fromName(QStringView(token).mid(smartPrefix.size())))
            return ofSmart(*f);
        // An unknown filter name ends the search here and is not tried as another kind of group.
        return std::nullopt;
    }
    // The size test refuses a bare "folder:" with no id. Only the prefix is cut, so "folder:a:b"
    // gives the id "a:b". Whether such a folder exists is not checked here; title() and icon()
    // cope with a missing one.
    if (token.startsWith(folderPrefix) && token.size() > folderPrefix.size())
        return ofFolder(token.mid(folderPrefix.size()));
    if (token.startsWith(categoryPrefix) && token.size() > categoryPrefix.size())
        return ofCategory(token.mid(categoryPrefix.size()));
    return std::nullopt;
}
