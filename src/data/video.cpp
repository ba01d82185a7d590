/*
 * Turns saved links and user folders into records and back into JSON, and derives what the
 * interface and the search show of them. A link is read in two passes: its members are sorted into
 * a table by key, then a Video is built, whose constructor works out from the link what was not
 * given, and the other fields are filled in. Writing uses the same keys in the same order, which
 * lets the reader guess each next key. Search text is folded on first use and kept until touch()
 * drops it. After the text pool has settled, useShared() swaps in its final copies.
 */
#include "data/video.h"

#include "core/fmt.h"
#include "core/ids.h"
#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/json_io.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Indexed by the value of MetadataState, so the order must follow the enum. The JSON holds these
// words too: after a rename, items stored with the old word would read as pending.
const char16_t *const stateNames[] = {u"pending", u"loading", u"ready", u"failed"};
constexpr double wide = 16.0 / 9.0;
constexpr double portrait = PortraitAspectRatio;

QDateTime nowUtc()
{
    return QDateTime::currentDateTimeUtc();
}
} // namespace

QString MetadataStates::name(MetadataState s)
{
    return QString::fromUtf16(stateNames[int(s)]);
}

MetadataState MetadataStates::fromName(QStringView name)
{
    for (int i = 0; i < 4; ++i) {
        if (name == QStringView(stateNames[i]))
            return MetadataState(i);
    }
    return MetadataState::pending;
}

double Video::defaultAspectRatio(const QUrl &uri, std::optional<Source> source)
{
    // Asked before the source, so a vertical link is portrait even where its source would get
    // another shape. A Pinterest link that is not vertical gets 2 / 3, and a source without a case
    // of its own 16 / 9.
    if (LinkParser::isVertical(uri))
        return portrait;
    switch (source.value_or(Sources::detect(uri))) {
    case Source::instagram:
    case Source::tiktok:
    case Source::threads:
        return portrait;
    case Source::pinterest:
        return 2.0 / 3.0;
    default:
        return wide;
    }
}

Video::Video(const QString &u, std::optional<QString> thumb, const VideoInit &init)
    : url(u), thumbnailUrl(std::move(thumb))
{
    id = init.id ? *init.id : newId();
    // Parsing is the expensive part of loading; skip it when everything is given.
    std::optional<QUrl> parsed;
    // Parses on the first call and hands out the same QUrl afterwards. With key, source and aspect
    // ratio all given it is not called at all.
    auto uri = [&]() -> const QUrl & {
        if (!parsed)
            parsed.emplace(url);
        return *parsed;
    };
    canonicalKey = init.canonicalKey ? *init.canonicalKey : LinkParser::canonicalKey(uri());
    source = init.source ? *init.source : Sources::detect(uri());
    aspectRatio = init.aspectRatio ? *init.aspectRatio : defaultAspectRatio(uri(), init.source);
    // One reading of the clock serves both dates, so a new item starts with them equal.
    const QDateTime now = nowUtc();
    createdAt = init.createdAt.value_or(now);
    updatedAt = init.updatedAt.value_or(now);
}

QString Video::displayTitle() const
{
    if (!title.isEmpty())
        return title;
    if (source != Source::web)
        return L10n::trf(QStringLiteral("Видео из {app}"),
                         {{QStringLiteral("app"), Sources::displayName(source)}});
    const QString host = uri().host();
    return host.isEmpty() ? url : host;
}

std::optional<ItemCategory> Video::category() const
{
    // Parsed anew on each call. toJson() writes the stored name and not the parsed value, so a
    // name that is not recognised here survives loading and saving.
    return ItemCategories::fromName(categoryName);
}

void Video::setCategory(ItemCategory c)
{
    categoryName = ItemCategories::name(c);
}

QString Video::categoryKey() const
{
    // The prefix keeps a user's category apart from a built-in one of the same spelling. With
    // neither set the key is empty.
    if (!customCategory.isEmpty())
        return CustomCategoryPrefix.toString() + customCategory;
    return categoryName;
}

std::optional<QString> Video::categoryTitle() const
{
    if (!customCategory.isEmpty())
        return customCategory;
    if (auto c = category())
        return ItemCategories::title(*c);
    return std::nullopt;
}

QString Video::categoryIcon() const
{
    auto c = category();
    if (!customCategory.isEmpty() || !c)
        return CategoryInfo::customIcon();
    return ItemCategories::icon(*c);
}

bool Video::isMusic() const
{
    return customCategory.isEmpty() && category() == ItemCategory::sound;
}

double Video::gridAspect() const
{
    // Limits the shape in the grid only, aspectRatio keeps its value: a 9:16 clip at 0.5625 counts
    // as 0.75, a film at 2.35 as about 1.78, and 1.0 stays 1.0.
    return std::clamp(aspectRatio, 0.75, wide);
}

// Fills the cache from a const method without a lock, so two threads must not call it on one item
// at once; another thread folds a copy from searchParts() instead. The reference is to the cache
// itself, which the next touch() empties.
const QString &Video::searchText() const
{
    if (_searchText.isNull()) {
        _searchText = searchParts().fold();
        // A null result would look like an unfilled cache and be folded again on each call; the
        // literal is empty but not null.
        if (_searchText.isNull())
            _searchText = QStringLiteral("");
    }
    return _searchText;
}

SearchParts Video::searchParts() const
{
    // Filled by position, in the order SearchParts declares its fields. Many are strings, so
    // swapping two would still compile.
    return {title,         author, summary,
            note,          tags,   aiSummary,
            source,        url,    categoryTitle().value_or(QString()),
            customCategory};
}

QString SearchParts::fold() const
{
    return fold(tags);
}

QString SearchParts::fold(const QStringList &tagList) const
{
    // Line feeds keep neighbouring fields from running together: a title ending in "cat" and an
    // author starting with "dog" do not make "catdog". Of the link only the host goes in, not its
    // path or query.
    const QChar lf(u'\n');
    const QString text = title + lf + author + lf + summary.toString() + lf + note + lf +
                         tagList.join(QLatin1Char(' ')) + lf + aiSummary + lf +
                         Sources::displayName(source) + lf + QUrl(url).host() + lf + categoryTitle +
                         lf + customCategory;
    return Fmt::fold(text);
}

void Video::touch()
{
    updatedAt = nowUtc();
    // Null, not merely empty, is what makes searchText() build the text again.
    _searchText = QString();
}

// Keys and order match keyNames. A key written out of place is still read, after a scan, but one
// that keyNames lacks is skipped on reading. `summaryUtf8` has to be this item's summary as plain
// bytes, valid until the call returns.
void Video::toJson(JsonWriter &o, std::string_view summaryUtf8) const
{
    o.startObject();
    o.key("id");
    o.string(id);
    o.key("url");
    o.string(url);
    o.key("canonicalKey");
    o.string(canonicalKey);
    o.key("platform");
    o.string(Sources::name(source));
    o.key("title");
    o.string(title);
    o.key("isTitleCustom");
    o.boolean(isTitleCustom);
    o.key("author");
    o.string(author);
    o.key("authorURL");
    o.string(authorUrl);
    o.key("summary");
    o.utf8String(summaryUtf8);
    o.key("note");
    o.string(note);
    o.key("tags");
    o.strings(tags);
    o.key("thumbnailURL");
    o.string(thumbnailUrl);
    o.key("aspectRatio");
    o.number(aspectRatio);
    o.key("duration");
    o.number(duration);
    o.key("isFavorite");
    o.boolean(isFavorite);
    o.key("isWatched");
    o.boolean(isWatched);
    o.key("createdAt");
    o.date(createdAt);
    o.key("updatedAt");
    o.date(updatedAt);
    o.key("lastOpenedAt");
    o.date(lastOpenedAt);
    o.key("publishedAt");
    o.date(publishedAt);
    o.key("metadataState");
    o.string(MetadataStates::name(metadataState));
    o.key("fetchAttempts");
    o.integer(fetchAttempts);
    o.key("category");
    o.string(categoryName);
    o.key("categoryManual");
    o.boolean(isCategoryManual);
    o.key("suggestedTags");
    o.strings(suggestedTags);
    o.key("classifiedAt");
    o.date(classifiedAt);
    o.key("aiSummary");
    o.string(aiSummary);
    o.key("customCategory");
    o.string(customCategory);
    o.key("folderIDs");
    o.strings(folderIds);
    o.endObject();
}

namespace {
// Stored links are nearly always plain http(s) with an ASCII host; those are recognised
// without a full parse.
bool hasHost(std::string_view text, const QString &url)
{
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        if (text.substr(0, scheme.size()) != scheme)
            continue;
        size_t i = scheme.size();
        size_t start = i;
        while (i < text.size()) {
            const char c = text[i];
            const bool hostChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '.' || c == '-';
            if (!hostChar)
                break;
            ++i;
        }
        // At least one host character is needed, and the host must run to the end of the text or
        // to a path, query or fragment. A port, a user name or a non-ASCII letter stops the scan
        // elsewhere, and QUrl decides below.
        if (i > start && (i == text.size() || text[i] == '/' || text[i] == '?' || text[i] == '#'))
            return true;
        break;
    }
    return !QUrl(url).host().isEmpty();
}

int truncatedInt(double d)
{
    if (!std::isfinite(d))
        return 0;
    // Clamped before the cast, since converting a double outside the range of int is undefined:
    // 2.9 gives 2, -2.9 gives -2, and 1e12 gives INT_MAX.
    return int(std::clamp(std::trunc(d), double(INT_MIN), double(INT_MAX)));
}
} // namespace

namespace {
// The keys of the stored item, in the order they are written.
enum Key {
    kId,
    kUrl,
    kCanonicalKey,
    kPlatform,
    kTitle,
    kIsTitleCustom,
    kAuthor,
    kAuthorUrl,
    kSummary,
    kNote,
    kTags,
    kThumbnailUrl,
    kAspectRatio,
    kDuration,
    kIsFavorite,
    kIsWatched,
    kCreatedAt,
    kUpdatedAt,
    kLastOpenedAt,
    kPublishedAt,
    kMetadataState,
    kFetchAttempts,
    kCategory,
    kCategoryManual,
    kSuggestedTags,
    kClassifiedAt,
    kAiSummary,
    kCustomCategory,
    kFolderIds,
    // Must stay last: its value, 29 now, is the length of keyNames and of the tables in
    // fromJson().
    kKeyCount
};

// Matched to Key by position. Two names swapped would load values into the wrong fields, and a
// name left out would still compile, with an empty text at the end.
constexpr std::string_view keyNames[kKeyCount] = {"id",
                                                  "url",
                                                  "canonicalKey",
                                                  "platform",
                                                  "title",
                                                  "isTitleCustom",
                                                  "author",
                                                  "authorURL",
                                                  "summary",
                                                  "note",
                                                  "tags",
                                                  "thumbnailURL",
                                                  "aspectRatio",
                                                  "duration",
                                                  "isFavorite",
                                                  "isWatched",
                                                  "createdAt",
                                                  "updatedAt",
                                                  "lastOpenedAt",
                                                  "publishedAt",
                                                  "metadataState",
                                                  "fetchAttempts",
                                                  "category",
                                                  "categoryManual",
                                                  "suggestedTags",
                                                  "classifiedAt",
                                                  "aiSummary",
                                                  "customCategory",
                                                  "folderIDs"};

// Gives the position of `name` in Key, or -1 when unknown. `hint` equals kKeyCount after the last
// key, hence the bound check before the table is read.
int keyIndex(std::string_view name, int hint)
{
    // Files written by this program keep the order, so the expected key is tried first.
    if (hint < kKeyCount && keyNames[hint] == name)
        return hint;
    for (int i = 0; i < kKeyCount; ++i) {
        if (keyNames[i] == name)
            return i;
    }
    return -1;
}
} // namespace

std::optional<Video> Video::fromJson(const simdjson::dom::object &o)
{
    TextPool pool;
    return fromJson(o, pool);
}

std::optional<Video> Video::fromJson(const simdjson::dom::object &o, TextPool &pool)
{
    // The elements point into the parsed document, which has to outlive this call. An entry means
    // something only where `has` is true.
    std::array<simdjson::dom::element, kKeyCount> members;
    std::array<bool, kKeyCount> has{};
    int hint = 0;
    for (const auto field : o) {
        const int i = keyIndex(field.key, hint);
        if (i < 0)
            continue;
        // The first occurrence of a repeated key wins, as a keyed lookup would give.
        if (!has[size_t(i)]) {
            members[size_t(i)] = field.value;
            has[size_t(i)] = true;
        }
        // After "id" at 0 the hint is 1, so "url" matches at once. An unknown key leaves the hint
        // alone, and the known key after it can still match.
        hint = i + 1;
    }
    auto at = [&](Key k) -> const simdjson::dom::element * {
        return has[k] ? &members[k] : nullptr;
    };
    auto name = [](Key k) { return keyNames[k]; };

    std::string_view urlText;
    // Read without JsonRead, so that a link of the wrong type drops the item instead of throwing.
    if (!at(kUrl) || at(kUrl)->get_string().get(urlText) != simdjson::SUCCESS)
        return std::nullopt;
    const QString url = JsonRead::toQString(urlText);
    // Decided before the other members are read: an item without a host is dropped even if another
    // member has the wrong type.
    if (!hasHost(urlText, url))
        return std::nullopt;

    // These go in through the constructor because it derives the absent ones. Setting them
    // afterwards would make it parse every link for nothing.
    VideoInit init;
    init.id = JsonRead::string(at(kId), name(kId));
    if (init.id && init.id->isEmpty())
        init.id.reset();
    init.canonicalKey = JsonRead::string(at(kCanonicalKey), name(kCanonicalKey));
    if (auto platform = JsonRead::string(at(kPlatform), name(kPlatform), pool))
        init.source = Sources::fromName(*platform);
    init.aspectRatio = JsonRead::number(at(kAspectRatio), name(kAspectRatio));
    init.createdAt = JsonRead::date(at(kCreatedAt));
    init.updatedAt = JsonRead::date(at(kUpdatedAt));

    Video v(url, JsonRead::string(at(kThumbnailUrl), name(kThumbnailUrl)), init);
    v.title = JsonRead::string(at(kTitle), name(kTitle)).value_or(QString());
    v.isTitleCustom = JsonRead::boolean(at(kIsTitleCustom), name(kIsTitleCustom)).value_or(false);
    v.author = JsonRead::string(at(kAuthor), name(kAuthor), pool).value_or(QString());
    v.authorUrl = JsonRead::string(at(kAuthorUrl), name(kAuthorUrl), pool);
    // Kept as the file has it: no round trip through UTF-16.
    if (const auto text = JsonRead::utf8(at(kSummary), name(kSummary)))
        v.summary = Utf8Text::fromUtf8(*text);
    v.note = JsonRead::string(at(kNote), name(kNote)).value_or(QString());
    v.tags = JsonRead::strings(at(kTags), name(kTags), pool).value_or(QStringList());
    v.duration = JsonRead::number(at(kDuration), name(kDuration));
    v.isFavorite = JsonRead::boolean(at(kIsFavorite), name(kIsFavorite)).value_or(false);
    v.isWatched = JsonRead::boolean(at(kIsWatched), name(kIsWatched)).value_or(false);
    v.lastOpenedAt = JsonRead::date(at(kLastOpenedAt));
    v.publishedAt = JsonRead::date(at(kPublishedAt));
    std::string_view state;
    // A state of another type raises no error here and leaves the item pending.
    if (at(kMetadataState) && at(kMetadataState)->get_string().get(state) == simdjson::SUCCESS)
        v.metadataState = MetadataStates::fromName(pool.text(state));
    v.fetchAttempts =
        truncatedInt(JsonRead::number(at(kFetchAttempts), name(kFetchAttempts)).value_or(0));
    v.categoryName = JsonRead::string(at(kCategory), name(kCategory), pool).value_or(QString());
    v.isCategoryManual =
        JsonRead::boolean(at(kCategoryManual), name(kCategoryManual)).value_or(false);
    v.suggestedTags =
        JsonRead::strings(at(kSuggestedTags), name(kSuggestedTags), pool).value_or(QStringList());
    v.classifiedAt = JsonRead::date(at(kClassifiedAt));
    v.aiSummary = JsonRead::string(at(kAiSummary), name(kAiSummary)).value_or(QString());
    v.customCategory =
        JsonRead::string(at(kCustomCategory), name(kCustomCategory), pool).value_or(QString());
    v.folderIds = JsonRead::strings(at(kFolderIds), name(kFolderIds), pool).value_or(QStringList());
    // No touch() on the way: updatedAt stays as stored, and the search text waits for its first
    // use.
    return v;
}

void Video::useShared(const TextPool::Replacements &shared)
{
    // Looks a text up by the address of its characters, not by content: only a field that still
    // shares the pool's buffer is replaced, and one edited since keeps its new text. constData()
    // matters, as data() could detach the string and change that address.
    auto use = [&shared](QString &text) {
        const auto found = shared.texts.constFind(text.constData());
        if (found != shared.texts.cend())
            text = *found;
    };
    // These fields, authorUrl and the lists below are the ones fromJson() fills from the pool; a
    // field pooled there later needs a place here too.
    for (QString *text : {&author, &categoryName, &customCategory})
        use(*text);
    if (authorUrl)
        use(*authorUrl);
    for (QStringList *texts : {&tags, &suggestedTags, &folderIds}) {
        const auto found = shared.lists.constFind(texts->constData());
        if (found != shared.lists.cend())
            *texts = *found;
    }
}

Folder::Folder(const QString &n, int index, const QString &sym, std::optional<QString> folderId,
               std::optional<QDateTime> created)
    : id(folderId && !folderId->isEmpty() ? *folderId : newId()), name(n), symbol(sym),
      sortIndex(index), createdAt(created.value_or(nowUtc()))
{
}

void Folder::toJson(JsonWriter &o) const
{
    o.startObject();
    o.key("id");
    o.string(id);
    o.key("name");
    o.string(name);
    o.key("symbol");
    o.string(symbol);
    o.key("sortIndex");
    o.integer(sortIndex);
    o.key("createdAt");
    o.date(createdAt);
    o.key("autoKeywords");
    o.strings(autoKeywords);
    o.key("autoCategories");
    o.strings(autoCategories);
    o.endObject();
}

// An absent member gets a default and does not drop the folder. Without an id or a date the
// constructor makes them, so such a folder gets a new id and the current time on each read until
// it is saved.
Folder Folder::fromJson(const simdjson::dom::object &o)
{
    Folder f(JsonRead::string(o, "name").value_or(QString()),
             truncatedInt(JsonRead::number(o, "sortIndex").value_or(0)),
             JsonRead::string(o, "symbol").value_or(QStringLiteral("folder")),
             JsonRead::string(o, "id"), JsonRead::date(o, "createdAt"));
    f.autoKeywords = JsonRead::strings(o, "autoKeywords").value_or(QStringList());
    f.autoCategories = JsonRead::strings(o, "autoCategories").value_or(QStringList());
    return f;
}
