/*
 * Runs one command per call: runCli picks it by the first argument, passes on the rest and returns
 * the command's exit code. The reading commands here, list and stats, mark the library as not
 * writable and load it without taking the lock, so they also run while another copy holds it. The
 * writing command, add, checks its arguments first, then takes the lock, loads, changes and
 * flushes the library, and only then reports the outcome. Results go to out as tab-separated lines
 * or JSON and explanations go to err, so a script can parse out alone.
 */
#include "app/cli/cli.h"

#include "app/cli/cli_backup.h"
#include "app/cli/cli_enrich.h"
#include "app/cli/cli_links.h"
#include "app/cli/cli_nearby.h"
#include "core/category.h"
#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/library.h"
#include "data/library_lock.h"
#include "data/prefs.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const char *usage =
    "usage: mivora-cli <command> [arguments]\n"
    "  list                          the items, one per line: id, source, category, title or URL\n"
    "  add <link> [--note T] [--tag T]... [--folder NAME]... [--favorite] [--category KEY]\n"
    "      [--no-wait]               do not wait for the item's metadata and category\n"
    "  stats                         counts per source and per category, as JSON\n"
    "  url [--start S] [--at S] <URL | ->\n"
    "  text [--lines] <TEXT | ->\n"
    "  classify --title T --author A --link HOSTPATH --summary S [--note N] [--tag T]...\n"
    "  classify --batch -            one JSON object per input line\n"
    "  fetch <link>                  the link's metadata, as JSON\n";

// Returns the exit code for wrong usage, so a caller can print the error and leave in one return
// statement. Without a message only the usage text is printed.
int usageError(QTextStream &err, const QString &message = {})
{
    if (!message.isEmpty())
        err << "mivora-cli: " << message << '\n';
    err << usage;
    return 2;
}

int list(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty())
        return usageError(err, QStringLiteral("list takes no arguments"));
    Library library;
    library.setWritable(false);
    if (!loadLibrary(library, err))
        return 1;
    // The id comes first because it is the stable handle for scripts; an item without a title
    // shows its URL, so the last column still identifies it.
    for (const auto &v : library.videos()) {
        out << v->id << '\t' << Sources::name(v->source) << '\t' << v->categoryKey() << '\t'
            << (v->title.isEmpty() ? v->url : v->title) << '\n';
    }
    return 0;
}

int stats(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty())
        return usageError(err, QStringLiteral("stats takes no arguments"));
    Library library;
    library.setWritable(false);
    if (!loadLibrary(library, err))
        return 1;
    QJsonObject sources;
    for (Source s : Sources::all()) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. A source with no items is left out of
        // the JSON, so a reader must take a missing key as zero.
        for (const auto &v : library.videos())
            n += v->source == s;
        if (n > 0)
            sources.insert(Sources::name(s), n);
    }
    QJsonObject categories;
    for (const auto &[key, n] : library.categoryCounts())
        categories.insert(key, n);
    QJsonObject result{{QStringLiteral("items"), library.count()},
                       {QStringLiteral("sources"), sources},
                       {QStringLiteral("categories"), categories}};
    out << QJsonDocument(result).toJson(QJsonDocument::Compact) << '\n';
    return 0;
}

int add(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString link;
    AddOptions options;
    QStringList folderNames;
    bool wait = true;
    bool noteGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value again as an option or link. The next argument is taken whatever it looks like:
        // "--note --tag" makes the note "--tag". It returns false when the option is the last
        // argument.
        auto value = [&](QString &into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        QString v;
        if (a == u"--note") {
            if (!value(options.note))
                return usageError(err, QStringLiteral("--note needs a text"));
            // Kept apart from the note's text, so that an explicitly empty note also stops the
            // words around a link from becoming the note.
            noteGiven = true;
        } else if (a == u"--tag") {
            if (!value(v))
                return usageError(err, QStringLiteral("--tag needs a text"));
            options.tags.append(v);
        } else if (a == u"--folder") {
            if (!value(v))
                return usageError(err, QStringLiteral("--folder needs a name"));
            folderNames.append(v);
        } else if (a == u"--favorite") {
            options.favorite = true;
        } else if (a == u"--no-wait") {
            wait = false;
        } else if (a == u"--category") {
            if (!value(v))
                return usageError(err, QStringLiteral("--category needs a key"));
            // A key with the custom prefix is accepted without a lookup; any other key must name a
            // built-in category.
            if (!v.startsWith(CustomCategoryPrefix) && !ItemCategories::fromName(v))
                return usageError(err, QStringLiteral("unknown category: ") + v);
            // This branch has to follow the known options: whatever still starts with two dashes
            // is unknown, and a second bare word is refused because one link is added per call.
            options.category = v;
        } else if (a.startsWith(u"--") || !link.isEmpty()) {
            return usageError(err, QStringLiteral("unexpected argument: ") + a);
        } else {
            link = a;
        }
    }
    if (link.isEmpty())
        return usageError(err, QStringLiteral("add needs a link"));
    // Like the add sheet: a shared text gives its first link, and the words around it
    // become the note unless one was given.
    QUrl uri(link.trimmed());
    if (uri.host().isEmpty() || link.trimmed().contains(QRegularExpression(QStringLiteral("\\s")))) {
        // Reached when the argument has no host or contains white space, that is, when it is a
        // text and not a plain link. A text without a link ends here, before the library is locked
        // or loaded.
        const std::optional<QUrl> found = LinkParser::firstUrl(link);
        if (!found) {
            err << "mivora-cli: no link found in the text\n";
            out << "invalid\n";
            return 2;
        }
        if (!noteGiven) {
            static const QRegularExpression anyLink(QStringLiteral("https?://\\S+"));
            QString rest = link;
            // The parsed link may print differently from how it was typed, so the pattern then
            // removes what is left of it along with further http and https links. Simplifying
            // closes the gaps: "Watch LINK tonight" becomes "Watch tonight".
            rest.remove(found->toString());
            rest.remove(anyLink);
            options.note = rest.simplified();
        }
        uri = *found;
    }

    Library library;
    LibraryLock lock(library.filePath());
    if (!lockAndLoadLibrary(library, lock, err))
        return 1;

    // Checked before the folders are handled, so a link that is already there creates no folders,
    // and the given note, tags and folders are not applied to it.
    if (Video *existing = library.matching(uri)) {
        out << "duplicate\t" << existing->id << '\n';
        return 0;
    }
    for (const QString &name : folderNames) {
        const QString trimmed = name.trimmed();
        Folder *folder = nullptr;
        // The match is exact, including case, after trimming the given name. If several folders
        // share the name, the last one is used.
        for (const auto &f : library.folders()) {
            if (f->name == trimmed)
                folder = f.get();
        }
        if (!folder)
            folder = library.createFolder(trimmed);
        if (!options.folderIds.contains(folder->id))
            options.folderIds.append(folder->id);
    }
    const AddResult result = library.add(uri, options);
    // Flushed before anything is reported, so a script sees "added" with an id only once the item
    // has been written.
    if (!library.flush()) {
        err << "mivora-cli: the library could not be written: " << library.filePath() << '\n';
        return 1;
    }
    switch (result.outcome) {
    case AddOutcome::added:
        out << "added\t" << result.video->id << '\n';
        // Sends the id out before the wait for metadata and category, which may take a while. A
        // failure after this point returns 1 although the "added" line is already out; the item
        // itself was written by the flush above.
        out.flush();
        if (wait && !sortNewItem(library, result.video->id, err)) {
            err << "mivora-cli: the library could not be written: " << library.filePath() << '\n';
            return 1;
        }
        return 0;
    case AddOutcome::duplicate:
        out << "duplicate\t" << result.video->id << '\n';
        return 0;
    case AddOutcome::invalid:
        break;
    }
    out << "invalid\n";
    return 2;
}

} // namespace

// Loads the library; a file that could not be read is reported and ends the command.
bool loadLibrary(Library &library, QTextStream &err)
{
    library.load();
    if (library.loadError().isEmpty())
        return true;
    err << "mivora-cli: the library could not be read: " << library.loadError() << '\n';
    return false;
}

// The load comes after the lock, so that the command starts from what the previous holder saved
// and does not overwrite it with older contents.
bool lockAndLoadLibrary(Library &library, LibraryLock &lock, QTextStream &err)
{
    // Commands started together queue behind each other, as a scripted batch expects.
    if (!lock.tryLock()) {
        err << "mivora-cli: another copy of Mivora is using the library; waiting up to "
            << LockWaitMs / 1000 << " s\n";
        // Flushed so that the notice appears before the blocking wait. The first attempt, without
        // a wait, keeps the usual uncontended case silent.
        err.flush();
        if (!lock.tryLock(LockWaitMs)) {
            err << "mivora-cli: another copy of Mivora is using the library (" << lock.path()
                << "); nothing was changed\n";
            return false;
        }
    }
    return loadLibrary(library, err);
}

int runCli(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty())
        return usageError(err);
    // The window's language: the saved choice, else the system's.
    (void)Prefs::load();
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == u"list")
        return list(rest, out, err);
    if (command == u"stats")
        return stats(rest, out, err);
    if (command == u"add")
        return add(rest, out, err);
    if (command == u"url")
        return runUrlCommand(rest, in, out, err);
    if (command == u"text")
        return runTextCommand(rest, in, out, err);
    if (command == u"classify")
        return runClassifyCommand(rest, in, out, err);
    if (command == u"fetch")
        return runFetchCommand(rest, out, err);
    if (command == u"export")
        return runExportCommand(rest, out, err);
    if (command == u"import")
        return runImportCommand(rest, in, out, err);
    if (command == u"search")
        return runSearchCommand(rest, out, err);
    if (command == u"nearby")
        return runNearbyCommand(rest, in, out, err);
    // Requested help goes to out with code 0, while a missing or unknown command prints the same
    // text to err with code 2.
    if (command == u"help" || command == u"--help" || command == u"-h") {
        out << usage;
        return 0;
    }
    return usageError(err, QStringLiteral("unknown command: ") + command);
}
