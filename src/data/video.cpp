#include "data/video.h"

#include "core/fmt.h"
#include "core/ids.h"
#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/json_io.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>

namespace {
const char16_t *const stateNames[] = {u"pending", u"loading", u"ready", u"failed"};
constexpr double wide = 16.0 / 9.0;
constexpr double portrait = 0.5625;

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
    auto uri = [&]() -> const QUrl & {
        if (!parsed)
            parsed.emplace(url);
        return *parsed;
    };
    canonicalKey = init.canonicalKey ? *init.canonicalKey : LinkParser::canonicalKey(uri());
    source = init.source ? *init.source : Sources::detect(uri());
    aspectRatio = init.aspectRatio ? *init.aspectRatio : defaultAspectRatio(uri(), init.source);
    const QDateTime now = nowUtc();
    createdAt = init.createdAt.value_or(now);
    updatedAt = init.updatedAt.value_or(now);
}

QString Video::displayTitle() const
{
    if (!title.isEmpty())
        return title;
    if (source != Source::web)
        return L10n::trf(QStringLiteral("Видео из {app}"), {{QStringLiteral("app"), Sources::displayName(source)}});
    const QString host = uri().host();
    return host.isEmpty() ? url : host;
}

std::optional<ItemCategory> Video::category() const
{
    return ItemCategories::fromName(categoryName);
}

void Video::setCategory(ItemCategory c)
{
    categoryName = ItemCategories::name(c);
}

QString Video::categoryKey() const
{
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
    return std::clamp(aspectRatio, 0.75, wide);
}

const QString &Video::searchText() const
{
    if (!_searchTextValid) {
        const QChar lf(u'\n');
        const QString text = title + lf + author + lf + summary + lf + note + lf +
                             tags.join(QLatin1Char(' ')) + lf + aiSummary + lf +
                             Sources::displayName(source) + lf + uri().host() + lf +
                             categoryTitle().value_or(QString()) + lf + customCategory;
        _searchText = Fmt::fold(text);
        _searchTextValid = true;
    }
    return _searchText;
}

void Video::touch()
{
    updatedAt = nowUtc();
    _searchTextValid = false;
    _searchText.clear();
}

void Video::toJson(JsonWriter &o) const
{
    o.startObject();
    o.key(u"id");
    o.string(id);
    o.key(u"url");
    o.string(url);
    o.key(u"canonicalKey");
    o.string(canonicalKey);
    o.key(u"platform");
    o.string(Sources::name(source));
    o.key(u"title");
    o.string(title);
    o.key(u"isTitleCustom");
    o.boolean(isTitleCustom);
    o.key(u"author");
    o.string(author);
    o.key(u"authorURL");
    o.string(authorUrl);
    o.key(u"summary");
    o.string(summary);
    o.key(u"note");
    o.string(note);
    o.key(u"tags");
    o.strings(tags);
    o.key(u"thumbnailURL");
    o.string(thumbnailUrl);
    o.key(u"aspectRatio");
    o.number(aspectRatio);
    o.key(u"duration");
    o.number(duration);
    o.key(u"isFavorite");
    o.boolean(isFavorite);
    o.key(u"isWatched");
    o.boolean(isWatched);
    o.key(u"createdAt");
    o.date(createdAt);
    o.key(u"updatedAt");
    o.date(updatedAt);
    o.key(u"lastOpenedAt");
    o.date(lastOpenedAt);
    o.key(u"publishedAt");
    o.date(publishedAt);
    o.key(u"metadataState");
    o.string(MetadataStates::name(metadataState));
    o.key(u"fetchAttempts");
    o.integer(fetchAttempts);
    o.key(u"category");
    o.string(categoryName);
    o.key(u"categoryManual");
    o.boolean(isCategoryManual);
    o.key(u"suggestedTags");
    o.strings(suggestedTags);
    o.key(u"classifiedAt");
    o.date(classifiedAt);
    o.key(u"aiSummary");
    o.string(aiSummary);
    o.key(u"customCategory");
    o.string(customCategory);
    o.key(u"folderIDs");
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
    return int(std::clamp(std::trunc(d), double(INT_MIN), double(INT_MAX)));
}
} // namespace

std::optional<Video> Video::fromJson(const simdjson::dom::object &o)
{
    simdjson::dom::element urlElement;
    std::string_view urlText;
    if (o.at_key("url").get(urlElement) != simdjson::SUCCESS ||
        urlElement.get_string().get(urlText) != simdjson::SUCCESS)
        return std::nullopt;
    const QString url = JsonRead::toQString(urlText);
    if (!hasHost(urlText, url))
        return std::nullopt;

    VideoInit init;
    init.id = JsonRead::string(o, "id");
    if (init.id && init.id->isEmpty())
        init.id.reset();
    init.canonicalKey = JsonRead::string(o, "canonicalKey");
    if (auto platform = JsonRead::string(o, "platform"))
        init.source = Sources::fromName(*platform);
    init.aspectRatio = JsonRead::number(o, "aspectRatio");
    init.createdAt = JsonRead::date(o, "createdAt");
    init.updatedAt = JsonRead::date(o, "updatedAt");

    Video v(url, JsonRead::string(o, "thumbnailURL"), init);
    v.title = JsonRead::string(o, "title").value_or(QString());
    v.isTitleCustom = JsonRead::boolean(o, "isTitleCustom").value_or(false);
    v.author = JsonRead::string(o, "author").value_or(QString());
    v.authorUrl = JsonRead::string(o, "authorURL");
    v.summary = JsonRead::string(o, "summary").value_or(QString());
    v.note = JsonRead::string(o, "note").value_or(QString());
    v.tags = JsonRead::strings(o, "tags").value_or(QStringList());
    v.duration = JsonRead::number(o, "duration");
    v.isFavorite = JsonRead::boolean(o, "isFavorite").value_or(false);
    v.isWatched = JsonRead::boolean(o, "isWatched").value_or(false);
    v.lastOpenedAt = JsonRead::date(o, "lastOpenedAt");
    v.publishedAt = JsonRead::date(o, "publishedAt");
    simdjson::dom::element stateElement;
    std::string_view state;
    if (o.at_key("metadataState").get(stateElement) == simdjson::SUCCESS &&
        stateElement.get_string().get(state) == simdjson::SUCCESS)
        v.metadataState = MetadataStates::fromName(JsonRead::toQString(state));
    v.fetchAttempts = truncatedInt(JsonRead::number(o, "fetchAttempts").value_or(0));
    v.categoryName = JsonRead::string(o, "category").value_or(QString());
    v.isCategoryManual = JsonRead::boolean(o, "categoryManual").value_or(false);
    v.suggestedTags = JsonRead::strings(o, "suggestedTags").value_or(QStringList());
    v.classifiedAt = JsonRead::date(o, "classifiedAt");
    v.aiSummary = JsonRead::string(o, "aiSummary").value_or(QString());
    v.customCategory = JsonRead::string(o, "customCategory").value_or(QString());
    v.folderIds = JsonRead::strings(o, "folderIDs").value_or(QStringList());
    return v;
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
    o.key(u"id");
    o.string(id);
    o.key(u"name");
    o.string(name);
    o.key(u"symbol");
    o.string(symbol);
    o.key(u"sortIndex");
    o.integer(sortIndex);
    o.key(u"createdAt");
    o.date(createdAt);
    o.key(u"autoKeywords");
    o.strings(autoKeywords);
    o.key(u"autoCategories");
    o.strings(autoCategories);
    o.endObject();
}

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
