#pragma once

#include "services/updates.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

class Library;
class Nearby;
class Prefs;
class Sorter;

// The settings screen: every preference, written at once, and the library-wide actions.
class SettingsState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // "system", "light" or "dark".
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY prefsChanged)
    // "auto" while the system's language is followed, else "ru", "en" or "uk".
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY prefsChanged)
    Q_PROPERTY(QVariantList themeChoices READ themeChoices NOTIFY prefsChanged)
    Q_PROPERTY(QVariantList languageChoices READ languageChoices NOTIFY prefsChanged)
    Q_PROPERTY(bool autoSort READ autoSort WRITE setAutoSort NOTIFY prefsChanged)
    Q_PROPERTY(bool nearby READ nearby WRITE setNearby NOTIFY prefsChanged)
    // What the device-name field starts with.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY prefsChanged)
    Q_PROPERTY(QString itemsText READ itemsText NOTIFY libraryChanged)
    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)
    Q_PROPERTY(QString versionSubtitle READ versionSubtitle NOTIFY prefsChanged)
    // The about group's second row: "" (none, while the check runs), "update" or "latest".
    Q_PROPERTY(QString updateRow READ updateRow NOTIFY updateChanged)
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY updateChanged)
    Q_PROPERTY(QString updateSubtitle READ updateSubtitle NOTIFY updateChanged)

public:
    static constexpr const char *version = "1.0.0";
    static constexpr int build = 9;

    // From QML: the services are taken from the engine when the component is complete.
    explicit SettingsState(QObject *parent = nullptr);
    SettingsState(Prefs &prefs, Library &library, Nearby &nearby, Sorter *sorter,
                  QObject *parent = nullptr);

    QString theme() const;
    void setTheme(const QString &mode);
    QString language() const;
    void setLanguage(const QString &choice);
    QVariantList themeChoices() const;
    QVariantList languageChoices() const;
    bool autoSort() const;
    void setAutoSort(bool on);
    bool nearby() const;
    // On starts sharing under the saved or the system's name; off stops it.
    void setNearby(bool on);
    QString deviceName() const;
    QString itemsText() const;
    QString versionTitle() const;
    QString versionSubtitle() const;
    QString updateRow() const;
    QString updateTitle() const;
    QString updateSubtitle() const;

    // The name of the platform the program runs on.
    static QString _platformName();

    // Stores the name and advertises under it (under the name in use when it is blank).
    Q_INVOKABLE void submitDeviceName(const QString &text);
    Q_INVOKABLE void resortAll();
    // Where the save dialog starts, with the suggested file name.
    Q_INVOKABLE QUrl backupLocation() const;
    // A file of this name in the user's documents folder (else the home folder).
    Q_INVOKABLE QUrl documentsFile(const QString &name) const;
    // Writes the backup of the whole library to the chosen file.
    Q_INVOKABLE bool saveBackup(const QUrl &file);
    Q_INVOKABLE void importFile(const QUrl &file);
    // Starts the update check; its result replaces the about group's second row.
    Q_INVOKABLE void checkForUpdate();
    void setUpdate(std::optional<AppUpdate> update);
    Q_INVOKABLE void openUpdate();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void prefsChanged();
    void libraryChanged();
    void updateChanged();
    void noticeRequested(const QString &text, const QString &icon);

private:
    void attach(Prefs &prefs, Library &library, Nearby &nearby, Sorter *sorter);

    QPointer<Prefs> _prefs;
    QPointer<Library> _library;
    QPointer<Nearby> _nearby;
    QPointer<Sorter> _sorter;
    std::optional<AppUpdate> _update;
    bool _checkDone = false;
};
