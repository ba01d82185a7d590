/*
 * Backs the settings controls with live values: getters read Prefs each time, setters write to it,
 * and its change signal makes the bindings read again. Until attach() has run, getters return
 * defaults and setters do nothing. The sharing switch and device name also steer the running
 * Nearby service. Backup and import report their outcome through noticeRequested. The update row,
 * title and subtitle are all derived from _update and _checkDone, which checkForUpdate() clears
 * and setUpdate() fills.
 */
#include "ui/settings/settings_state.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "data/backup.h"
#include "data/library.h"
#include "data/library_file.h"
#include "data/prefs.h"
#include "nearby/nearby.h"
#include "services/sorter.h"
#include "ui/drop_action.h"
#include "ui/services.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVariantMap>

namespace {
// The value is what goes back to the setter; the label is only for display.
QVariantMap choice(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}
} // namespace

SettingsState::SettingsState(QObject *parent) : QObject(parent) {}

SettingsState::SettingsState(Prefs &prefs, Library &library, Nearby &nearby, Sorter *sorter,
                             QObject *parent)
    : QObject(parent)
{
    attach(prefs, library, nearby, sorter);
}

void SettingsState::componentComplete()
{
    // Already attached by the other constructor; attaching again would double every connection.
    if (_prefs)
        return;
    if (Services *services = Services::of(this))
        attach(*services->prefs(), *services->library(), Nearby::instance(), services->sorter());
}

void SettingsState::attach(Prefs &prefs, Library &library, Nearby &nearby, Sorter *sorter)
{
    _prefs = &prefs;
    _library = &library;
    _nearby = &nearby;
    _sorter = sorter;
    connect(&prefs, &Prefs::prefsChanged, this, &SettingsState::prefsChanged);
    connect(&library, &Library::libraryChanged, this, &SettingsState::libraryChanged);
    // The update texts are translated too.
    connect(&prefs, &Prefs::languageChanged, this, &SettingsState::updateChanged);
    // From QML the bindings were read before the services came: they read again now.
    Q_EMIT prefsChanged();
    Q_EMIT libraryChanged();
}

QString SettingsState::theme() const
{
    return _prefs ? _prefs->themeName() : QStringLiteral("system");
}

void SettingsState::setTheme(const QString &mode)
{
    // An unchanged value is not written, so a control that sets what it has just read causes no
    // new round of signals.
    if (_prefs && mode != theme())
        _prefs->setThemeName(mode);
}

QString SettingsState::language() const
{
    // A preference with no value stands for "auto", and setLanguage() stores "auto" as no value
    // again.
    const std::optional<QString> code = _prefs ? _prefs->language() : std::nullopt;
    return code ? *code : QStringLiteral("auto");
}

void SettingsState::setLanguage(const QString &choice)
{
    if (!_prefs || choice == language())
        return;
    // Text outside the four choices, such as "de", matches neither branch and leaves the
    // preference as it was.
    if (choice == u"auto")
        _prefs->setLanguage(std::nullopt);
    else if (choice == u"ru" || choice == u"en" || choice == u"uk")
        _prefs->setLanguage(choice);
}

QVariantList SettingsState::themeChoices() const
{
    return {choice(QStringLiteral("system"), L10n::tr(QStringLiteral("Авто"))),
            choice(QStringLiteral("light"), L10n::tr(QStringLiteral("Светлая"))),
            choice(QStringLiteral("dark"), L10n::tr(QStringLiteral("Тёмная")))};
}

QVariantList SettingsState::languageChoices() const
{
    // Only "Авто" is translated: the codes name the languages in every language.
    return {choice(QStringLiteral("auto"), L10n::tr(QStringLiteral("Авто"))),
            choice(QStringLiteral("ru"), QStringLiteral("RU")),
            choice(QStringLiteral("en"), QStringLiteral("EN")),
            choice(QStringLiteral("uk"), QStringLiteral("UK"))};
}

bool SettingsState::autoSort() const
{
    return _prefs && _prefs->autoSort();
}

void SettingsState::setAutoSort(bool on)
{
    if (_prefs && on != autoSort())
        _prefs->setAutoSort(on);
}

bool SettingsState::nearby() const
{
    return _prefs && _prefs->nearby();
}

void SettingsState::setNearby(bool on)
{
    if (!_prefs || !_nearby)
        return;
    // The preference and the service are handled separately: if the preference is already on but
    // Nearby is not started, switching on writes nothing and still starts it.
    if (on != nearby())
        _prefs->setNearby(on);
    if (on) {
        if (!_nearby->isStarted()) {
            // Trimmed so that a saved name of spaces alone counts as none and the default device
            // name is used.
            const QString saved = _prefs->nearbyName().trimmed();
            _nearby->start(_prefs->nearbyId(),
                           saved.isEmpty() ? Nearby::defaultDeviceName() : saved);
        }
    } else {
        _nearby->stop();
    }
}

QString SettingsState::deviceName() const
{
    if (!_prefs)
        return {};
    // The saved name wins, then the name Nearby is using, then the default, so the field has
    // something to show even before sharing has ever started.
    const QString saved = _prefs->nearbyName();
    if (!saved.isEmpty())
        return saved;
    if (_nearby && !_nearby->deviceName().isEmpty())
        return _nearby->deviceName();
    return Nearby::defaultDeviceName();
}

void SettingsState::submitDeviceName(const QString &text)
{
    if (!_prefs || !_nearby)
        return;
    // Stored as typed, even when blank, and before the check below, so the name is kept for the
    // next start.
    _prefs->setNearbyName(text);
    // With sharing off the name is only stored: renaming would start advertising.
    if (!_nearby->isStarted())
        return;
    // Nearby may be started and still report no name, so the default fills in. A blank field then
    // passes this name to rename() instead of the blank text.
    const QString inUse =
        _nearby->deviceName().isEmpty() ? Nearby::defaultDeviceName() : _nearby->deviceName();
    _nearby->rename(text.trimmed().isEmpty() ? inUse : text);
}

QString SettingsState::itemsText() const
{
    return Fmt::items(_library ? _library->count() : 0);
}

QString SettingsState::versionTitle() const
{
    return QStringLiteral("Mivora ") + QLatin1String(version);
}

QString SettingsState::_platformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    // "Debian GNU/Linux 12 (bookworm)" reads as "Debian GNU/Linux 12".
    QString name = QSysInfo::prettyProductName();
    // indexOf() gives -1 when there is no bracket, which leaves the name whole.
    const qsizetype paren = name.indexOf(u'(');
    // Zero is excluded as well: cutting at the first character would leave nothing of the name.
    // trimmed() drops the space that stood before the bracket.
    if (paren > 0)
        name = name.left(paren).trimmed();
    return name.isEmpty() ? QStringLiteral("Linux") : name;
#endif
}

QString SettingsState::versionSubtitle() const
{
    // With build 9 on macOS the Russian text reads "Сборка 9 · macOS".
    return L10n::tr(QStringLiteral("Сборка")) + u' ' + QString::number(build) +
           QStringLiteral(" · ") + _platformName();
}

QString SettingsState::updateRow() const
{
    // A found update comes first. Without one, _checkDone tells a finished check, "latest", from
    // one that is still running or was not started, which gives an empty string.
    if (_update)
        return QStringLiteral("update");
    return _checkDone ? QStringLiteral("latest") : QString();
}

QString SettingsState::updateTitle() const
{
    if (_update)
        return L10n::trf(QStringLiteral("Доступна версия {v}"),
                         {{QStringLiteral("v"), _update->version}});
    return _checkDone ? L10n::tr(QStringLiteral("Установлена последняя версия")) : QString();
}

QString SettingsState::updateSubtitle() const
{
    if (!_update)
        return {};
    return _update->notes.isEmpty() ? L10n::tr(QStringLiteral("Нажмите, чтобы скачать"))
                                    : _update->notes;
}

void SettingsState::resortAll()
{
    if (_sorter)
        _sorter->resortAll();
    Q_EMIT noticeRequested(L10n::tr(QStringLiteral("Mivora раскладывает заново")),
                           QStringLiteral("sparkles"));
}

QUrl SettingsState::backupLocation() const
{
    return documentsFile(Backup::fileName());
}

QUrl SettingsState::documentsFile(const QString &name) const
{
    // The system can name a documents folder that does not exist, so the path is checked before
    // use.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}

bool SettingsState::saveBackup(const QUrl &file)
{
    if (!_library || file.isEmpty())
        return false;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QString error;
    // A failed write may leave error empty, so the notice has a general text to fall back on.
    if (!LibraryFile::writeAtomically(path, Backup::exportDocument(*_library), &error)) {
        // The user chose where to save: a failure there must not pass for a success.
        Q_EMIT noticeRequested(error.isEmpty() ? L10n::tr(QStringLiteral("Не удалось сохранить файл"))
                                               : error,
                               QStringLiteral("exclamationmark.circle"));
        return false;
    }
    Q_EMIT noticeRequested(L10n::tr(QStringLiteral("Копия сохранена")), QStringLiteral("checkmark"));
    return true;
}

void SettingsState::importFile(const QUrl &file)
{
    if (!_library || file.isEmpty())
        return;
    const ImportNotice notice =
        importFiles({file.isLocalFile() ? file.toLocalFile() : file.toString()}, *_library);
    Q_EMIT noticeRequested(notice.text, notice.icon);
}

void SettingsState::checkForUpdate()
{
    // The old result goes before the check starts. Cleared afterwards, it could wipe out an answer
    // that came back at once, and until then the row would still show the previous outcome.
    _update.reset();
    _checkDone = false;
    Q_EMIT updateChanged();
    Updates::check(this, [this](std::optional<AppUpdate> update) { setUpdate(std::move(update)); });
}

void SettingsState::setUpdate(std::optional<AppUpdate> update)
{
    // Both fields are set before the signal because the row, title and subtitle are read again on
    // it. An empty update still counts as a finished check and gives "latest".
    _update = std::move(update);
    _checkDone = true;
    Q_EMIT updateChanged();
}

void SettingsState::openUpdate()
{
    // The link is handed to the system to open, so it must pass isOpenable() first; with no update
    // or a refused link nothing happens.
    if (_update && Updates::isOpenable(_update->download))
        QDesktopServices::openUrl(QUrl(_update->download));
}
