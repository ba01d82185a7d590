#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

enum class ThemeMode { system, light, dark };
enum class LibraryView { grid, list };
enum class LibrarySort { newest, oldest, title, duration };

// Typed preferences over the platform's key-value store. Every setter writes and then
// notifies, except handledClipboard, which must not rebuild the screens. The theme and the
// language also have their own notification, so what depends on one of them alone (the
// palette, the texts) is not re-evaluated on every other change.
class Prefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool onboarded READ onboarded WRITE setOnboarded NOTIFY prefsChanged)
    Q_PROPERTY(QString theme READ themeName WRITE setThemeName NOTIFY themeChanged)
    Q_PROPERTY(QString language READ languageName WRITE setLanguageName NOTIFY languageChanged)
    Q_PROPERTY(bool autoSort READ autoSort WRITE setAutoSort NOTIFY prefsChanged)
    Q_PROPERTY(bool nearby READ nearby WRITE setNearby NOTIFY prefsChanged)
    Q_PROPERTY(QString nearbyName READ nearbyName WRITE setNearbyName NOTIFY prefsChanged)

public:
    // The store is owned by Prefs; tests pass one backed by a temporary file.
    explicit Prefs(std::unique_ptr<QSettings> store, QObject *parent = nullptr);
    // Opens the platform store and resolves the interface language.
    static std::unique_ptr<Prefs> load();

    bool onboarded() const;
    void setOnboarded(bool value);
    ThemeMode themeMode() const;
    void setThemeMode(ThemeMode mode);
    std::optional<QString> language() const;
    void setLanguage(const std::optional<QString> &code);
    bool autoSort() const;
    void setAutoSort(bool value);
    bool nearby() const;
    void setNearby(bool value);
    QString nearbyName() const;
    void setNearbyName(const QString &name);
    QString nearbyId();
    LibraryView view() const;
    void setView(LibraryView view);
    LibrarySort sort() const;
    void setSort(LibrarySort sort);
    // Insertion-ordered set.
    QStringList hiddenCategories() const;
    void setHiddenCategories(const QStringList &keys);
    QStringList pinnedCategories() const;
    void setPinnedCategories(const QStringList &keys);
    QStringList recentSearches() const;
    void addRecentSearch(const QString &query);
    void clearRecentSearches();
    QString handledClipboard() const;
    void setHandledClipboard(const QString &text);
    // The HTTPS origin the player page claims (its base URL, the embedded players' "origin"
    // and the one host its main frame may visit), always with a trailing slash.
    QUrl playerOrigin() const;
    void setPlayerOrigin(const QUrl &origin);

    // Names as stored, for QML.
    QString themeName() const;
    void setThemeName(const QString &name);
    QString languageName() const { return language().value_or(QString()); }
    void setLanguageName(const QString &code);

    QSettings &store() { return *_store; }

Q_SIGNALS:
    void prefsChanged();
    // Only when the stored value changes, before prefsChanged.
    void themeChanged();
    // Only when the stored choice changes; the interface language is resolved by then.
    void languageChanged();

private:
    void _set(const QString &key, const QVariant &value, bool notify = true);
    void _remove(const QString &key, bool notify = true);
    QString string(const QString &key, const QString &fallback) const;

    std::unique_ptr<QSettings> _store;
};
