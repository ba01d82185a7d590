/*
 * Turns typed preferences into values of a QSettings store and back. Prefs itself caches nothing:
 * getters read the store each time, and setters write before they emit, so a handler of any of the
 * signals already reads the new value. Enums are stored as names, found by position in lists that
 * run parallel to the enums. Missing or unknown values are replaced by defaults on reading, mostly
 * without touching the store; nearbyId is the exception and saves the id it makes.
 */
#include "data/prefs.h"

#include "core/ids.h"
#include "core/l10n.h"

namespace {
const QString kOnboarded = QStringLiteral("onboarded");
const QString kTheme = QStringLiteral("theme");
const QString kLanguage = QStringLiteral("language");
const QString kAutoSort = QStringLiteral("sort.auto");
const QString kNearby = QStringLiteral("nearby.enabled");
const QString kNearbyName = QStringLiteral("nearby.name");
const QString kNearbyId = QStringLiteral("nearby.id");
const QString kView = QStringLiteral("library.view");
const QString kSort = QStringLiteral("library.sort");
const QString kHidden = QStringLiteral("categories.hidden");
const QString kPinned = QStringLiteral("categories.pinned");
const QString kRecent = QStringLiteral("search.recent");
const QString kClipboard = QStringLiteral("clipboard.handled");
const QString kPlayerOrigin = QStringLiteral("player.origin");
const QString kDefaultPlayerOrigin = QStringLiteral("https://mivora.app/");

// The order here must match the enums in the header, because positions are cast to enum values and
// back: "dark" is at 2, as ThemeMode::dark is. A new enum value needs its name at the same place,
// or indexing with it runs past the list.
const QStringList themeNames = {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")};
const QStringList viewNames = {QStringLiteral("grid"), QStringLiteral("list")};
const QStringList sortNames = {QStringLiteral("newest"), QStringLiteral("oldest"),
                               QStringLiteral("title"), QStringLiteral("duration")};
const QStringList languageCodes = {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("uk")};

// Only the scheme, host and port of an HTTPS address count; anything else is no origin.
QUrl asOrigin(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // QUrl reports -1 when no port is given, and setting -1 leaves the port out. An address on
    // port 8443 with a path and query keeps the host and 8443, while its path becomes a single
    // slash.
    origin.setPort(url.port());
    origin.setPath(QStringLiteral("/"));
    return origin;
}

// A stored name that matches no value reads as the default (index 0).
int indexOf(const QStringList &names, const QString &value)
{
    // QStringList gives -1 for a name it lacks, which would be no valid enum value; the maximum
    // lifts it to 0.
    return std::max<int>(0, int(names.indexOf(value)));
}

// Keeps the first of equal entries: a, b, a becomes a, b.
QStringList uniqueInOrder(const QStringList &list)
{
    QStringList out;
    for (const QString &s : list) {
        if (!out.contains(s))
            out.append(s);
    }
    return out;
}
} // namespace

Prefs::Prefs(std::unique_ptr<QSettings> store, QObject *parent)
    : QObject(parent), _store(std::move(store))
{
}

std::unique_ptr<Prefs> Prefs::load()
{
    auto prefs = std::make_unique<Prefs>(
        std::make_unique<QSettings>(QStringLiteral("Mivora"), QStringLiteral("Mivora")));
    // Done before the object is handed out, so texts looked up afterwards are already in the
    // stored language.
    L10n::resolve(prefs->language());
    return prefs;
}

void Prefs::_set(const QString &key, const QVariant &value, bool notify)
{
    _store->setValue(key, value);
    if (notify)
        Q_EMIT prefsChanged();
}

void Prefs::_remove(const QString &key, bool notify)
{
    _store->remove(key);
    if (notify)
        Q_EMIT prefsChanged();
}

QString Prefs::string(const QString &key, const QString &fallback) const
{
    const QVariant v = _store->value(key);
    // Validity tells a missing key from a stored empty string: only the missing key gets the
    // fallback.
    return v.isValid() ? v.toString() : fallback;
}

bool Prefs::onboarded() const
{
    return _store->value(kOnboarded, false).toBool();
}

void Prefs::setOnboarded(bool value)
{
    _set(kOnboarded, value);
}

ThemeMode Prefs::themeMode() const
{
    return ThemeMode(indexOf(themeNames, string(kTheme, themeNames[0])));
}

void Prefs::setThemeMode(ThemeMode mode)
{
    // Compares the modes as read, not the raw entries. With nothing stored the mode reads as
    // system, so choosing system writes the name without emitting themeChanged, though
    // prefsChanged still follows.
    const ThemeMode before = themeMode();
    _store->setValue(kTheme, themeNames[int(mode)]);
    if (themeMode() != before)
        Q_EMIT themeChanged();
    Q_EMIT prefsChanged();
}

QString Prefs::themeName() const
{
    return themeNames[int(themeMode())];
}

void Prefs::setThemeName(const QString &name)
{
    // An unknown name selects system, since indexOf falls back to 0.
    setThemeMode(ThemeMode(indexOf(themeNames, name)));
}

std::optional<QString> Prefs::language() const
{
    const QString code = string(kLanguage, QString());
    if (languageCodes.contains(code))
        return code;
    return std::nullopt;
}

void Prefs::setLanguage(const std::optional<QString> &code)
{
    const std::optional<QString> before = language();
    // Must come before the signals, whose handlers look their texts up again.
    L10n::resolve(code);
    if (!code)
        _store->remove(kLanguage);
    else
        _store->setValue(kLanguage, *code);
    if (language() != before)
        Q_EMIT languageChanged();
    Q_EMIT prefsChanged();
}

void Prefs::setLanguageName(const QString &code)
{
    // An empty code means no choice, the counterpart of languageName, which returns an empty
    // string for it.
    setLanguage(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

bool Prefs::autoSort() const
{
    return _store->value(kAutoSort, true).toBool();
}

void Prefs::setAutoSort(bool value)
{
    _set(kAutoSort, value);
}

bool Prefs::nearby() const
{
    return _store->value(kNearby, true).toBool();
}

void Prefs::setNearby(bool value)
{
    _set(kNearby, value);
}

QString Prefs::nearbyName() const
{
    return string(kNearbyName, QString());
}

void Prefs::setNearbyName(const QString &name)
{
    _set(kNearbyName, name.trimmed());
}

// Not const, because the first call makes the id and stores it; later calls return the same one.
// It stays silent, as a notification sent from inside a getter could make its readers run again.
QString Prefs::nearbyId()
{
    QString id = string(kNearbyId, QString());
    if (id.isEmpty()) {
        id = newId();
        _set(kNearbyId, id, false);
    }
    return id;
}

LibraryView Prefs::view() const
{
    return LibraryView(indexOf(viewNames, string(kView, viewNames[0])));
}

void Prefs::setView(LibraryView view)
{
    _set(kView, viewNames[int(view)]);
}

LibrarySort Prefs::sort() const
{
    return LibrarySort(indexOf(sortNames, string(kSort, sortNames[0])));
}

void Prefs::setSort(LibrarySort sort)
{
    _set(kSort, sortNames[int(sort)]);
}

QStringList Prefs::hiddenCategories() const
{
    // Duplicates are removed on reading as well, since the stored list may not have come through
    // the setter.
    return uniqueInOrder(_store->value(kHidden).toStringList());
}

void Prefs::setHiddenCategories(const QStringList &keys)
{
    _set(kHidden, uniqueInOrder(keys));
}

QStringList Prefs::pinnedCategories() const
{
    // Asks whether the key exists rather than whether the list is empty, so a user who unpins
    // everything does not get the default back.
    if (!_store->contains(kPinned))
        return {QStringLiteral("sound")};
    return _store->value(kPinned).toStringList();
}

void Prefs::setPinnedCategories(const QStringList &keys)
{
    _set(kPinned, keys);
}

QStringList Prefs::recentSearches() const
{
    return _store->value(kRecent).toStringList();
}

void Prefs::addRecentSearch(const QString &query)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return;
    // The newest goes first and its earlier occurrence is left out: with a, b, c stored, adding b
    // gives b, a, c. The comparison respects case, and the list is cut to eight, dropping the
    // oldest.
    QStringList list{q};
    for (const QString &s : recentSearches()) {
        if (s != q)
            list.append(s);
    }
    _set(kRecent, list.mid(0, 8));
}

void Prefs::clearRecentSearches()
{
    _remove(kRecent);
}

QString Prefs::handledClipboard() const
{
    return string(kClipboard, QString());
}

void Prefs::setHandledClipboard(const QString &text)
{
    _set(kClipboard, text, false);
}

QUrl Prefs::playerOrigin() const
{
    // Checked again on reading, so an entry that is not an HTTPS origin gives the default instead
    // of reaching the player.
    const QUrl stored = asOrigin(QUrl(string(kPlayerOrigin, QString())));
    return stored.isEmpty() ? QUrl(kDefaultPlayerOrigin) : stored;
}

void Prefs::setPlayerOrigin(const QUrl &origin)
{
    const QUrl clean = asOrigin(origin);
    // Removing the key, rather than storing something empty, brings back the default origin.
    if (clean.isEmpty())
        _remove(kPlayerOrigin);
    else
        _set(kPlayerOrigin, clean.toString());
}
