/*
 * Writes a library, or a chosen part of it, as an indented JSON document, and brings items in from
 * such a document, from plain text with links, or from records a caller has built. Backup::import
 * tells the first two apart by parsing, and gives a damaged document one attempt at mending before
 * refusing it. Folders are merged before items, because items need the map from backup folder ids
 * to library ids. Each item then completes a match through merge or is created through addNew,
 * while one ImportResult passed by reference gathers the counts.
 */
#include "data/backup.h"

#include "core/category.h"
#include "core/fmt.h"
#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/json_io.h"
#include "data/json_mend.h"

#include <QHash>
#include <QSet>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>

namespace {

QString notABackup()
{
    return L10n::tr(QStringLiteral("Это не резервная копия Mivora"));
}

// Dates in a backup carry whole seconds only.
QString backupDate(const QDateTime &t)
{
    // The time is converted to UTC and the fraction dropped: 15:30:45.900 at UTC+3 is written as
    // 12:30:45Z.
    return t.toUTC().toString(Qt::ISODate);
}

// Collects the JSON text in memory. Callers must pair each start with its end and write a key
// before each value inside an object; nothing here checks the order.
class DocumentWriter {
public:
    DocumentWriter() : w(buffer) { w.SetIndent(' ', 2); }

    void startObject() { w.StartObject(); }
    void endObject() { w.EndObject(); }
    void key(const char *k) { w.Key(k); }
    void string(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8(); // a lone surrogate becomes U+FFFD, never bad UTF-8
        // The length is passed explicitly, so a string with a zero character inside is written
        // whole instead of being cut there.
        w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    }
    void boolean(bool b) { w.Bool(b); }
    void integer(qint64 i) { w.Int64(i); }
    // JSON has no NaN or infinity; callers decide what stands in for them.
    void number(double d) { w.Double(d); }
    void strings(const QStringList &list)
    {
        w.StartArray();
        for (const QString &s : list)
            string(s);
        w.EndArray();
    }
    void startArray() { w.StartArray(); }
    void endArray() { w.EndArray(); }
    // Copies the text out, so the result outlives the writer. It is a complete document only after
    // the outermost object has been closed.
    QByteArray take() const { return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())); }

private:
    // Declared before the writer, which keeps hold of it: members are built in this order and
    // destroyed in reverse.
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w;
};

void writeFolder(DocumentWriter &w, const Folder &f)
{
    w.startObject();
    w.key("id");
    w.string(f.id);
    w.key("name");
    w.string(f.name);
    w.key("symbol");
    w.string(f.symbol);
    w.key("sortIndex");
    w.integer(f.sortIndex);
    w.endObject();
}

// The key names here must match those ItemRecord reads, or a field is silently lost between export
// and import. Optional fields are left out when they have no value. The metadata state and
// classification time are not written; addNew works them out again.
void writeItem(DocumentWriter &w, const Video &v)
{
    w.startObject();
    w.key("url");
    w.string(v.url);
    w.key("title");
    w.string(v.title);
    w.key("isTitleCustom");
    w.boolean(v.isTitleCustom);
    w.key("author");
    w.string(v.author);
    if (v.authorUrl && !v.authorUrl->isEmpty()) {
        w.key("authorURL");
        w.string(*v.authorUrl);
    }
    w.key("summary");
    w.string(v.summary);
    w.key("note");
    w.string(v.note);
    w.key("tags");
    w.strings(v.tags);
    w.key("aspectRatio");
    // A ratio that is no number is written as 0, which a reader takes as "derive it".
    w.number(std::isfinite(v.aspectRatio) ? v.aspectRatio : 0);
    if (v.duration && std::isfinite(*v.duration)) {
        w.key("duration");
        w.number(*v.duration);
    }
    w.key("isFavorite");
    w.boolean(v.isFavorite);
    w.key("isWatched");
    w.boolean(v.isWatched);
    w.key("createdAt");
    w.string(backupDate(v.createdAt));
    if (v.publishedAt) {
        w.key("publishedAt");
        w.string(backupDate(*v.publishedAt));
    }
    w.key("folderIDs");
    w.strings(v.folderIds);
    if (!v.categoryName.isEmpty()) {
        w.key("category");
        w.string(v.categoryName);
    }
    if (!v.customCategory.isEmpty()) {
        w.key("customCategory");
        w.string(v.customCategory);
    }
    w.key("categoryManual");
    w.boolean(v.isCategoryManual);
    w.endObject();
}

// A member that is present and not null.
std::optional<simdjson::dom::element> member(const simdjson::dom::object &o, const char *key)
{
    simdjson::dom::element e;
    // A null counts as absent, so an optional array given as null raises no type error in
    // arrayMember.
    if (o.at_key(key).get(e) != simdjson::SUCCESS || e.is_null())
        return std::nullopt;
    return e;
}

// An optional array member; anything else present is a value of the wrong type.
std::optional<simdjson::dom::array> arrayMember(const simdjson::dom::object &o, const char *key)
{
    const auto e = member(o, key);
    if (!e)
        return std::nullopt;
    simdjson::dom::array a;
    if (e->get_array().get(a) != simdjson::SUCCESS)
        throw JsonTypeError(QString::fromLatin1(key));
    return a;
}

struct FolderRecord {
    QString id;
    QString name;
    QString symbol;
    // Used only to order the records before folders are created; the value itself is not copied to
    // the library folder.
    double sortIndex = 0;
};

// Everything one item record can bring, read (and type-checked) before anything changes.
struct ItemRecord {
    QStringList folderIds;
    QStringList tags;
    QString note;
    bool isFavorite = false;
    QString title;
    bool isTitleCustom = false;
    QString author;
    std::optional<QString> authorUrl;
    QString summary;
    bool isWatched = false;
    // The optional fields keep "absent" apart from a given value: without a creation date, for
    // example, addNew leaves the one the library set.
    std::optional<double> aspectRatio;
    std::optional<double> duration;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> publishedAt;
    QString category;
    QString customCategory;
    bool categoryManual = false;

    // For importRecords, which fills in a few fields by hand and leaves the rest at their
    // defaults.
    ItemRecord() = default;
    explicit ItemRecord(const simdjson::dom::object &o)
    {
        // A missing field falls back to its default, while a value of the wrong type ends the
        // import with JsonTypeError. Reading every field here means a faulty record is rejected
        // before any part of it reaches the library.
        folderIds = JsonRead::strings(o, "folderIDs").value_or(QStringList());
        tags = JsonRead::strings(o, "tags").value_or(QStringList());
        note = JsonRead::string(o, "note").value_or(QString());
        isFavorite = JsonRead::boolean(o, "isFavorite").value_or(false);
        title = JsonRead::string(o, "title").value_or(QString());
        isTitleCustom = JsonRead::boolean(o, "isTitleCustom").value_or(false);
        author = JsonRead::string(o, "author").value_or(QString());
        authorUrl = JsonRead::string(o, "authorURL");
        summary = JsonRead::string(o, "summary").value_or(QString());
        isWatched = JsonRead::boolean(o, "isWatched").value_or(false);
        aspectRatio = JsonRead::number(o, "aspectRatio");
        duration = JsonRead::number(o, "duration");
        createdAt = JsonRead::date(o, "createdAt");
        publishedAt = JsonRead::date(o, "publishedAt");
        category = JsonRead::string(o, "category").value_or(QString());
        customCategory = JsonRead::string(o, "customCategory").value_or(QString());
        categoryManual = JsonRead::boolean(o, "categoryManual").value_or(false);
    }
};

// The record's link: the text itself when it is a link with a host, else the first link
// inside it. A "url" that is not text counts as no link, as in the library file.
std::optional<QUrl> recordLink(const simdjson::dom::object &o)
{
    simdjson::dom::element e;
    std::string_view text;
    if (o.at_key("url").get(e) != simdjson::SUCCESS ||
        e.get_string().get(text) != simdjson::SUCCESS)
        return std::nullopt;
    const QString trimmed = JsonRead::toQString(text).trimmed();
    const QUrl uri(trimmed);
    // The host test matters because a bare word such as "abc" is also a valid, relative QUrl.
    if (uri.isValid() && !uri.host().isEmpty())
        return uri;
    return LinkParser::firstUrl(trimmed);
}

// The links of a plain text, in order and without repeats. A long text is read a piece at
// a time (links never span lines), so it is never held whole as UTF-16 and the count is
// checked before the library changes.
QList<QUrl> textLinks(std::string_view text)
{
    constexpr size_t piece = 1 << 20;
    QList<QUrl> links;
    QSet<QString> seen;
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.size();
        if (to - from > piece) {
            // The cut falls just after the first line break at or past the piece size. With a
            // break at byte 1,048,600 the first chunk ends there and the next starts at 1,048,601.
            // A line break byte never occurs inside a multi-byte UTF-8 character, so no character
            // is split. A text without further breaks is taken to its end in one chunk.
            const size_t newline = text.find('\n', from + piece);
            to = newline == std::string_view::npos ? text.size() : newline + 1;
        }
        const QString chunk = QString::fromUtf8(text.data() + from, qsizetype(to - from));
        for (QUrl &link : LinkParser::urls(chunk)) {
            // Repeats are recognised by the fully encoded form, across all chunks. It has to be
            // taken before the link is moved into the list.
            const QString form = link.toString(QUrl::FullyEncoded);
            if (seen.contains(form))
                continue;
            seen.insert(form);
            links.append(std::move(link));
            // Checked after the append, so exactly MaxTextLinks different links are still accepted
            // and the next one throws.
            if (links.size() > Backup::MaxTextLinks)
                throw BackupException(L10n::trf(
                    QStringLiteral("В тексте больше {n} ссылок — ничего не импортировано"),
                    {{QStringLiteral("n"), Backup::MaxTextLinks}}));
        }
        from = to;
    }
    return links;
}

ImportResult importLinks(std::string_view text, Library &library)
{
    const QList<QUrl> links = textLinks(text);
    // Thrown before the batch opens, so text without links leaves the library untouched.
    if (links.isEmpty())
        throw BackupException(notABackup());
    ImportResult r;
    {
        // The inner block ends the batch before the counts are returned.
        Library::Batch batch(library);
        library.markReset();
        for (const QUrl &link : links) {
            if (library.add(link, {.select = false}).outcome == AddOutcome::added)
                ++r.added;
            else
                ++r.skipped;
        }
    }
    return r;
}

BackupException damaged(const JsonMend::Result &m)
{
    // Mending that succeeded but still gave nothing parseable has no position to report, hence the
    // general message; otherwise the message names the line and column where mending stopped.
    if (m.ok)
        return BackupException(L10n::tr(
            QStringLiteral("Резервная копия повреждена — ничего не изменено")));
    return BackupException(L10n::trf(
        QStringLiteral("Резервная копия повреждена: ошибка в строке {line}, позиция {column} — "
                       "ничего не изменено"),
        {{QStringLiteral("line"), m.line}, {QStringLiteral("column"), m.column}}));
}

// Reads all folder records before any folder is created, so a value of the wrong type here stops
// the import with the library unchanged. A missing list gives an empty result, and elements that
// are not objects are passed over.
std::vector<FolderRecord> folderRecords(const simdjson::dom::object &top)
{
    std::vector<FolderRecord> out;
    const auto folders = arrayMember(top, "folders");
    if (!folders)
        return out;
    for (simdjson::dom::element e : *folders) {
        simdjson::dom::object o;
        if (e.get_object().get(o) != simdjson::SUCCESS)
            continue;
        FolderRecord f;
        f.id = JsonRead::string(o, "id").value_or(QString());
        f.name = JsonRead::string(o, "name").value_or(QString()).trimmed();
        f.symbol = JsonRead::string(o, "symbol").value_or(QString());
        if (f.symbol.isEmpty())
            f.symbol = QStringLiteral("folder");
        f.sortIndex = JsonRead::number(o, "sortIndex").value_or(0);
        out.push_back(std::move(f));
    }
    // Puts the records in the order their folders are to be created. A missing index counts as 0,
    // so indexes 2, none, 1 come out as none, 1, 2; the stable sort keeps equal indexes in
    // document order.
    std::stable_sort(out.begin(), out.end(), [](const FolderRecord &a, const FolderRecord &b) {
        return a.sortIndex < b.sortIndex;
    });
    return out;
}

// Maps each usable backup folder to a library folder, creating the ones the library lacks.
// Folders are looked up by id and by case-folded name through indexes built once, so a
// backup with many folders costs linear time.
QHash<QString, QString> mergeFolders(const std::vector<FolderRecord> &records, Library &library,
                                     ImportResult &r)
{
    QHash<QString, QString> map;
    // The plain pointers stay usable while createFolder extends the list, because the library
    // holds its folders through smart pointers.
    QHash<QString, Folder *> byId;
    QHash<QString, Folder *> byName; // the first folder of each name
    auto index = [&byId, &byName](Folder *f) {
        byId.insert(f->id, f);
        byName.insert(f->name.toCaseFolded(), f);
    };
    const auto &folders = library.folders();
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        index(it->get()); // back to front, so the first of equal keys stays in the index
    for (const FolderRecord &rec : records) {
        // A nameless folder gets no entry in the map, so importItems drops its id from the items
        // that carry it.
        if (rec.name.isEmpty())
            continue;
        // The id is tried before the name, so a folder renamed since the backup is still found and
        // keeps its present name.
        Folder *found = byId.value(rec.id);
        if (!found)
            found = byName.value(rec.name.toCaseFolded());
        if (!found) {
            found = library.createFolder(rec.name, rec.symbol);
            // Taking over the backup's id lets a later import of the same backup find this folder
            // by id, even after it has been renamed.
            if (!rec.id.isEmpty())
                found->id = rec.id;
            ++r.foldersCreated;
            // Appended last, so it must not shadow an earlier folder of the same key.
            if (!byId.contains(found->id))
                byId.insert(found->id, found);
            const QString name = found->name.toCaseFolded();
            if (!byName.contains(name))
                byName.insert(name, found);
        }
        // The two ids differ when the match was by name: if the backup has "Music" as f1 and the
        // library has "music" as x9, f1 maps to x9.
        map.insert(rec.id, found->id);
    }
    return map;
}

// Creates the item through Library::add, then fills in the fields that add does not take. Anything
// but an added outcome counts as skipped, and nothing from the record is applied.
void addNew(const QUrl &link, const ItemRecord &rec, const QStringList &folderIds, Library &library,
            ImportResult &r)
{
    const AddResult added = library.add(link, {.note = rec.note,
                                               .tags = rec.tags,
                                               .folderIds = folderIds,
                                               .favorite = rec.isFavorite,
                                               .select = false});
    if (added.outcome != AddOutcome::added) {
        ++r.skipped;
        return;
    }
    Video &v = *added.video;
    v.title = rec.title;
    v.isTitleCustom = rec.isTitleCustom;
    v.author = rec.author;
    v.authorUrl = rec.authorUrl;
    v.summary = rec.summary;
    v.isWatched = rec.isWatched;
    // A ratio that is absent, zero, negative or not finite leaves the item's own value in place.
    // This is the other half of writeItem's 0 for "derive it".
    if (rec.aspectRatio && std::isfinite(*rec.aspectRatio) && *rec.aspectRatio > 0)
        v.aspectRatio = *rec.aspectRatio;
    v.duration = rec.duration;
    if (rec.createdAt)
        v.createdAt = *rec.createdAt;
    v.publishedAt = rec.publishedAt;
    // The three category fields are taken together or not at all: under an unknown category name
    // the custom text and the manual flag are dropped too. The classification time is set to now,
    // as the document holds none.
    if (ItemCategories::fromName(rec.category)) {
        v.categoryName = rec.category;
        v.customCategory = rec.customCategory;
        v.isCategoryManual = rec.categoryManual;
        v.classifiedAt = QDateTime::currentDateTimeUtc();
    }
    // A titled item needs no fetch.
    if (!v.title.isEmpty())
        v.metadataState = MetadataState::ready;
    // These calls come last, once the creation date and the other fields hold their imported
    // values.
    library.restoreOrder();
    library.changed(&v);
    ++r.added;
}

// Completes an item the library already has; never overwrites.
void merge(Video &v, const ItemRecord &rec, const QStringList &folderIds, Library &library,
           ImportResult &r)
{
    bool gained = false;
    // Built once from the item's folders, so each imported id is checked without walking the list
    // again.
    const QSet<QString> has(v.folderIds.cbegin(), v.folderIds.cend());
    for (const QString &id : folderIds) {
        if (!has.contains(id)) { // folderIds holds no repeats
            v.folderIds.append(id);
            gained = true;
        }
    }
    // Only the counts are compared. If cleaning the joined list leaves as many tags as the item
    // had, its own list stays as it was and this is not counted as a gain.
    QStringList tags = Library::cleanTags(v.tags + rec.tags);
    if (tags.size() != v.tags.size()) {
        v.tags = std::move(tags);
        gained = true;
    }
    // A note of nothing but spaces counts as empty on both sides: it can be replaced, but it never
    // replaces anything.
    if (v.note.trimmed().isEmpty() && !rec.note.trimmed().isEmpty()) {
        v.note = rec.note;
        gained = true;
    }
    if (gained) {
        library.changed(&v);
        ++r.updated;
    }
    // Counted whether or not the item gained something, so a completed item is in both updated and
    // skipped.
    ++r.skipped;
}

// Handles one record at a time, so a type error in the fifth record leaves the first four
// imported. Elements that are not objects are ignored without being counted.
void importItems(const simdjson::dom::array &videos, const QHash<QString, QString> &folderMap,
                 Library &library, ImportResult &r)
{
    for (simdjson::dom::element e : videos) {
        simdjson::dom::object o;
        if (e.get_object().get(o) != simdjson::SUCCESS)
            continue;
        const std::optional<QUrl> link = recordLink(o);
        // Tested before the record is read, so an item without a link is skipped even if its other
        // fields have wrong types.
        if (!link) {
            ++r.skipped;
            continue;
        }
        const ItemRecord rec(o);
        QStringList folderIds;
        QSet<QString> taken;
        for (const QString &id : rec.folderIds) {
            const auto mapped = folderMap.constFind(id);
            // Ids the folder merge did not map are dropped. Two backup ids can map to one library
            // folder when their names differ only in case, so the mapped id is what must be
            // checked for repeats; merge relies on that.
            if (mapped != folderMap.cend() && !taken.contains(*mapped)) {
                taken.insert(*mapped);
                folderIds.append(*mapped);
            }
        }
        if (Video *existing = library.matching(*link))
            merge(*existing, rec, folderIds, library, r);
        else
            addNew(*link, rec, folderIds, library, r);
    }
}

} // namespace

QString ImportResult::summary() const
{
    // Completed items count as skipped too, so both being zero means that no item was handled at
    // all.
    if (added == 0 && skipped == 0)
        return L10n::tr(QStringLiteral("В файле нет видео"));
    if (added > 0) {
        const QString videos = Fmt::videos(added);
        if (skipped == 0)
            return L10n::trf(QStringLiteral("Добавлено {videos}"),
                             {{QStringLiteral("videos"), videos}});
        return L10n::trf(QStringLiteral("Добавлено {videos}, пропущено {n}"),
                         {{QStringLiteral("videos"), videos}, {QStringLiteral("n"), skipped}});
    }
    // Reached only with nothing added: 5 skipped of which 2 were completed reports 2, while 5
    // skipped and none completed reports nothing new.
    if (updated == 0)
        return L10n::tr(QStringLiteral("Новых видео нет — всё уже в Mivora"));
    return L10n::trf(QStringLiteral("Новых видео нет, дополнено {n}"),
                     {{QStringLiteral("n"), updated}});
}

// The UTF-8 copy is made from the member, since the parameter has already been moved from. Members
// are initialised in declaration order, so message must stay declared ahead of _utf8.
BackupException::BackupException(QString m, ImportResult p)
    : message(std::move(m)), partial(p), _utf8(message.toStdString())
{
}

// Without a selection the whole library is written. With one, only the folders its items refer to
// go along, in library order; an empty selection therefore gives a document with no folders and no
// items, not a full export. The pointers in the selection are borrowed and must stay valid during
// the call.
QByteArray Backup::exportDocument(const Library &library,
                                  const std::optional<QList<const Video *>> &only,
                                  const QDateTime &now)
{
    std::vector<const Video *> items;
    std::vector<const Folder *> folders;
    if (only) {
        QSet<QString> used;
        for (const Video *v : *only) {
            items.push_back(v);
            for (const QString &id : v->folderIds)
                used.insert(id);
        }
        for (const auto &f : library.folders()) {
            if (used.contains(f->id))
                folders.push_back(f.get());
        }
    } else {
        for (const auto &v : library.videos())
            items.push_back(v.get());
        for (const auto &f : library.folders())
            folders.push_back(f.get());
    }

    DocumentWriter w;
    w.startObject();
    w.key("app");
    w.string(QStringLiteral("Mivora"));
    w.key("version");
    w.integer(1);
    w.key("exportedAt");
    w.string(backupDate(now));
    w.key("folders");
    w.startArray();
    for (const Folder *f : folders)
        writeFolder(w, *f);
    w.endArray();
    w.key("videos");
    w.startArray();
    for (const Video *v : items)
        writeItem(w, *v);
    w.endArray();
    w.endObject();
    return w.take();
}

QString Backup::fileName(const QDate &today)
{
    // Measured against next New Year's Day, the date always carries its year. Noon keeps
    // clear of days whose midnight a clock change skips.
    const QDateTime t(today, QTime(12, 0));
    const QDateTime nextYear(QDate(today.year() + 1, 1, 1), QTime(12, 0));
    return QStringLiteral("Mivora — ") + Fmt::day(t, nextYear) + QStringLiteral(".json");
}

QString Backup::tooLargeMessage()
{
    return L10n::trf(QStringLiteral("Файл больше {size} — такой импорт не поддерживается, "
                                    "ничего не изменено"),
                     {{QStringLiteral("size"), Fmt::fileSize(double(MaxImportBytes))}});
}

// A rough test that also works on text that does not parse: the first character after blanks must
// be "{" and "videos" must appear in quotes somewhere. A backup cut off half way can still pass,
// while a plain list of links does not.
bool Backup::looksLikeBackup(QByteArrayView bytes)
{
    std::string_view text = JsonMend::withoutBom(std::string_view(bytes.data(), size_t(bytes.size())));
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{' &&
           text.find("\"videos\"") != std::string_view::npos;
}

// Throws BackupException on failure. The library may already have changed only when a wrong type
// turns up among the items; the exception then carries the counts reached so far.
ImportResult Backup::import(QByteArrayView bytes, Library &library)
{
    if (bytes.size() > MaxImportBytes)
        throw BackupException(tooLargeMessage());
    const std::string_view text =
        JsonMend::withoutBom(std::string_view(bytes.data(), size_t(bytes.size())));
    // Parsed elements refer to memory owned by the parser, so it must outlive root, top and
    // videos, and parsing again makes earlier elements invalid.
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    simdjson::dom::object top;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) {
        if (!looksLikeBackup(bytes))
            return importLinks(text, library);
        // Meant as a backup: mend what loses nothing, else stop before anything changes.
        // Its links alone would come in without their titles, notes, tags and folders.
        JsonMend::Result m = JsonMend::mend(text);
        if (!m.ok)
            throw damaged(m);
        // simdjson reads past the end of its input, so the mended text needs a padded copy as
        // well.
        padded = simdjson::padded_string(m.mended);
        if (m.mended.empty() || parser.parse(padded).get(root) != simdjson::SUCCESS)
            throw damaged(m);
    }
    // Valid JSON that is no object, such as an array of link strings, is searched for links like
    // plain text.
    if (root.get_object().get(top) != simdjson::SUCCESS)
        return importLinks(text, library);

    simdjson::dom::element app;
    std::string_view appName;
    // Only an app name that is text and differs, ignoring case, is refused; a document without one
    // is accepted.
    if (top.at_key("app").get(app) == simdjson::SUCCESS &&
        app.get_string().get(appName) == simdjson::SUCCESS &&
        JsonRead::toQString(appName).toLower() != u"mivora")
        throw BackupException(notABackup());
    simdjson::dom::array videos;
    if (top.at_key("videos").get_array().get(videos) != simdjson::SUCCESS)
        throw BackupException(notABackup());

    ImportResult r;
    try {
        // A missing version counts as 1. The check stands inside the try block because reading a
        // version of the wrong type can throw as well.
        if (JsonRead::number(top, "version").value_or(1) > 1)
            throw BackupException(L10n::tr(
                QStringLiteral("Копия сделана в более новой версии Mivora — обновите приложение")));
        const std::vector<FolderRecord> folders = folderRecords(top);
        // One notification and one save for the whole import, also when it stops half way.
        Library::Batch batch(library);
        library.markReset();
        const QHash<QString, QString> folderMap = mergeFolders(folders, library, r);
        importItems(videos, folderMap, library, r);
    } catch (const JsonTypeError &e) {
        // What came before the faulty value stays imported; the rest is not read.
        throw BackupException(
            L10n::trf(QStringLiteral("В копии неверное значение «{key}» — импорт остановлен"),
                      {{QStringLiteral("key"), e.key}}),
            r);
    }
    return r;
}

ImportResult Backup::importRecords(const QList<ImportRecord> &records, Library &library)
{
    ImportResult r;
    Library::Batch batch(library);
    library.markReset();
    // Folders by lower-case name; the first of equal names wins, as in a backup import.
    QHash<QString, QString> folderIds;
    for (const auto &f : library.folders())
        folderIds.insert(f->name.toLower(), f->id);
    for (const ImportRecord &rec : records) {
        if (!rec.link.isValid() || rec.link.host().isEmpty()) {
            ++r.skipped;
            continue;
        }
        QStringList ids;
        if (const QString name = rec.folderName.trimmed(); !name.isEmpty()) {
            // The lookup inserts an empty id for a name not seen yet, and the reference fills it
            // in at once. Records with "Music " and "music" thus share one new folder, counted
            // once.
            QString &id = folderIds[name.toLower()];
            if (id.isEmpty()) {
                id = library.createFolder(name)->id;
                ++r.foldersCreated;
            }
            ids.append(id);
        }
        ItemRecord item;
        item.title = rec.title;
        item.note = rec.note;
        item.tags = rec.tags;
        item.createdAt = rec.createdAt;
        if (Video *existing = library.matching(rec.link)) {
            merge(*existing, item, ids, library, r);
            continue;
        }
        // addNew reports its outcome only through the counters, so comparing them shows whether an
        // item was created. It marks a titled item as ready; here that is set back to pending,
        // with or without a title.
        const int before = r.added;
        addNew(rec.link, item, ids, library, r);
        // Inside the batch a new item waits at the end until the batch ends.
        if (r.added > before)
            library.videos().back()->metadataState = MetadataState::pending;
    }
    return r;
}
