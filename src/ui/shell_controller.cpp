/*
 * Collects what reaches the app from outside, such as copied links, shares, nearby offers, drops
 * and pasted text, and turns it into signals for the UI or an import into the library. It also
 * decides what the add bar says: _pendingLink and _update are its state, changed through
 * setPendingLink() and setUpdate(), which send the signals, and read through addBarState().
 * attach() must come before start(): without a library start() drops files that were shared and
 * skips the clipboard, and a second start() does nothing.
 */
#include "ui/shell_controller.h"

#include "ui/drop_action.h"
#include "ui/import_action.h"
#include "ui/nearby/incoming_offer.h"

#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/backup.h"
#include "data/library.h"
#include "data/prefs.h"
#include "services/incoming_shares.h"
#include "ui/nav.h"
#include "ui/services.h"

#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlEngine>

namespace {
QString clipboardText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}
} // namespace

ShellController::ShellController(QObject *parent) : QObject(parent) {}

ShellController::ShellController(Library &library, Prefs &prefs, Nav *nav, QObject *parent)
    : QObject(parent)
{
    attach(library, prefs, nav);
}

void ShellController::componentComplete()
{
    if (_library)
        return;
    if (Services *services = Services::of(this))
        attach(*services->library(), *services->prefs(), services->nav());
    else
        qWarning() << "Mivora: the shell has no services";
}

void ShellController::attach(Library &library, Prefs &prefs, Nav *nav)
{
    _library = &library;
    _prefs = &prefs;
    _nav = nav;
    // The bar's texts are translated.
    connect(&prefs, &Prefs::languageChanged, this, &ShellController::addBarChanged);
}

// A pending link hides an available update; the update shows up again once the link is taken or
// the clipboard offers none.
ShellController::BarState ShellController::addBarState() const
{
    if (_pendingLink)
        return BarState::Clipboard;
    if (_update)
        return BarState::Update;
    return BarState::Plain;
}

namespace {
// What the add bar shows in each state; titles and subtitles are translation keys.
struct BarLook {
    const char16_t *title;
    const char16_t *subtitle;
    const char16_t *icon;
};
const BarLook &lookOf(ShellController::BarState state)
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; the getters below do the lookup on
    // each call, so a language switch needs no new BarLook.
    static const BarLook clipboard{QT_TRANSLATE_NOOP("Mivora", u"Ссылка в буфере"),
                                   QT_TRANSLATE_NOOP("Mivora", u"Нажмите, чтобы сохранить"),
                                   u"link"};
    static const BarLook update{QT_TRANSLATE_NOOP("Mivora", u"Доступна версия {v}"),
                                QT_TRANSLATE_NOOP("Mivora", u"Нажмите, чтобы скачать"),
                                u"arrow.down.circle"};
    static const BarLook plain{QT_TRANSLATE_NOOP("Mivora", u"Добавить видео"),
                               QT_TRANSLATE_NOOP("Mivora", u"По ссылке или через «Поделиться»"),
                               u"tray.fill"};
    switch (state) {
    case ShellController::BarState::Clipboard:
        return clipboard;
    case ShellController::BarState::Update:
        return update;
    case ShellController::BarState::Plain:
        break;
    }
    return plain;
}
} // namespace

QString ShellController::addBarTitle() const
{
    const QString key = QString::fromUtf16(lookOf(addBarState()).title);
    return _update && addBarState() == BarState::Update
               ? L10n::trf(key, {{QStringLiteral("v"), _update->version}})
               : L10n::tr(key);
}

QString ShellController::addBarSubtitle() const
{
    return L10n::tr(QString::fromUtf16(lookOf(addBarState()).subtitle));
}

QString ShellController::addBarIcon() const
{
    return QString::fromUtf16(lookOf(addBarState()).icon);
}

QString ShellController::addBarActionIcon() const
{
    return addBarState() == BarState::Clipboard ? QStringLiteral("arrow.down")
                                                : QStringLiteral("plus");
}

void ShellController::start()
{
    start(IncomingShares::instance(), Nearby::instance());
}

void ShellController::start(IncomingShares &shares, Nearby &nearby)
{
    if (_started)
        return;
    _started = true;

    // What came in before start() is handled first, then the signal is connected, so older items
    // go out ahead of newer ones.
    for (const Incoming &item : shares.takePending())
        receive(item);
    connect(&shares, &IncomingShares::received, this, &ShellController::receive);

    // Set before the offers are handed out, since a handler of offerArrived may call takeOffer()
    // at once.
    _nearby = &nearby;
    for (const IncomingTransfer &offer : nearby.takePending())
        receiveOffer(offer);
    connect(&nearby, &Nearby::incoming, this, &ShellController::receiveOffer);

    // The app may be active already, in which case no state change would trigger the first look.
    checkClipboard();
    // Returning to the app is when a newly copied link shows up.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    checkClipboard();
            });

    // The controller is the context: a result arriving after it is gone is dropped.
    Updates::check(this, [this](std::optional<AppUpdate> update) {
        if (update)
            setUpdate(std::move(update));
    });
}

// For a file, the text is its content and not a path: importText() treats it like a pasted backup.
void ShellController::receive(const Incoming &item)
{
    if (item.isFile)
        importText(item.text);
    else
        Q_EMIT addRequested(item.text);
}

void ShellController::receiveOffer(const IncomingTransfer &offer)
{
    _pendingOffers.append(offer);
    Q_EMIT offerArrived(offer.senderName);
}

// Hands out the oldest offer first, one per call, or null when none waits. Without a library the
// queue is left as it is.
IncomingOffer *ShellController::takeOffer()
{
    if (_pendingOffers.isEmpty() || !_library)
        return nullptr;
    auto *offer = new IncomingOffer(_pendingOffers.takeFirst(), *_library,
                                    _nearby ? *_nearby : Nearby::instance());
    // The QML engine owns the object from here on and deletes it once no script holds it.
    QQmlEngine::setObjectOwnership(offer, QQmlEngine::JavaScriptOwnership);
    return offer;
}

void ShellController::checkClipboard()
{
    if (!_library || !_prefs)
        return;
    setPendingLink(offeredLink(clipboardText(), _prefs->handledClipboard(), *_library));
}

// Offers only the first link found in the text, and only if it is neither the one handled last nor
// matched in the library. `handled` is compared with url->toString(), the same form that add()
// stores, so comparing the raw clipboard text would not do.
std::optional<QString> ShellController::offeredLink(const QString &clipboardText,
                                                    const QString &handled, const Library &library)
{
    const std::optional<QUrl> url = LinkParser::firstUrl(clipboardText);
    if (!url)
        return std::nullopt;
    const QString text = url->toString();
    if (text == handled || library.matching(*url))
        return std::nullopt;
    return text;
}

void ShellController::setPendingLink(std::optional<QString> link)
{
    if (link == _pendingLink)
        return;
    // Taken before _pendingLink changes. When one link replaces another, the bar stays in
    // Clipboard and only pendingLinkChanged goes out.
    const BarState before = addBarState();
    _pendingLink = std::move(link);
    Q_EMIT pendingLinkChanged();
    if (addBarState() != before)
        Q_EMIT addBarChanged();
}

void ShellController::setUpdate(std::optional<AppUpdate> update)
{
    if (update == _update)
        return;
    _update = std::move(update);
    Q_EMIT updateChanged();
    // Sent without comparing states, because another version changes the title while the state
    // stays Update.
    Q_EMIT addBarChanged();
}

void ShellController::add()
{
    QString text;
    if (_pendingLink) {
        // Copied first, as setPendingLink() below clears the value.
        text = *_pendingLink;
        // Taken once: the same clipboard is not offered again, also after a restart.
        if (_prefs)
            _prefs->setHandledClipboard(text);
        setPendingLink(std::nullopt);
    }
    Q_EMIT addRequested(text);
}

// A cheap look at the text, not a parse: {"videos": []} is taken for an import, a note with a link
// in it for an add, and text with neither for none.
ShellController::PasteAction ShellController::pasteAction(const QString &text)
{
    // A backup document is full of links, so its shape is checked before looking for one.
    if (text.trimmed().startsWith(u'{') && text.contains(u"\"videos\""))
        return PasteAction::import;
    if (LinkParser::firstUrl(text))
        return PasteAction::add;
    return PasteAction::none;
}

void ShellController::pasteShortcut(bool focusInTextField)
{
    // A text field pastes by itself.
    if (focusInTextField)
        return;
    const QString text = clipboardText();
    switch (pasteAction(text)) {
    case PasteAction::add:
        // The whole clipboard text is passed on, not the link alone as add() does.
        Q_EMIT addRequested(text);
        break;
    case PasteAction::import:
        importText(text);
        break;
    case PasteAction::none:
        break;
    }
}

void ShellController::importText(const QString &text)
{
    if (!_library)
        return;
    const ImportNotice notice = importAndReport(text.toUtf8(), *_library);
    Q_EMIT noticeRequested(notice.text, notice.icon);
}

bool ShellController::acceptsDrop(const QList<QUrl> &urls, const QString &text) const
{
    // The same classification as in drop(), so a drag is accepted exactly when drop() has an
    // action for it.
    return classifyDrop(urls, text).kind != DropAction::Kind::none;
}

void ShellController::drop(const QList<QUrl> &urls, const QString &text)
{
    const DropAction action = classifyDrop(urls, text);
    switch (action.kind) {
    case DropAction::Kind::add:
        Q_EMIT addRequested(action.text);
        break;
    case DropAction::Kind::import:
        if (_library) {
            const ImportNotice notice = importFiles(action.files, *_library);
            Q_EMIT noticeRequested(notice.text, notice.icon);
        }
        break;
    case DropAction::Kind::none:
        break;
    }
}

// The bar in the Update state starts the download, but the Add shortcut in trigger() calls add()
// directly and so leaves the update alone.
void ShellController::activateAddBar()
{
    if (addBarState() == BarState::Update)
        launchUpdate();
    else
        add();
}

void ShellController::trigger(Shortcuts::Action action, bool focusInTextField)
{
    switch (action) {
    case Shortcuts::Action::Add:
        add();
        return;
    case Shortcuts::Action::Paste:
        pasteShortcut(focusInTextField);
        return;
    case Shortcuts::Action::Settings:
        Q_EMIT settingsRequested();
        return;
    case Shortcuts::Action::Search:
        if (_nav)
            _nav->go(AppTab::Search);
        // Sent also without a Nav; with one, the switch to the Search tab is requested before the
        // focus.
        Q_EMIT searchFocusRequested();
        return;
    case Shortcuts::Action::Library:
        if (_nav)
            _nav->go(AppTab::Library);
        return;
    case Shortcuts::Action::Folders:
        if (_nav)
            _nav->go(AppTab::Folders);
        return;
    }
}

void ShellController::launchUpdate()
{
    if (!_update)
        return;
    // Whether the browser opened is not reported; the offer goes away either way.
    if (Updates::isOpenable(_update->download))
        QDesktopServices::openUrl(QUrl(_update->download));
    // Comes last because it clears _update, which the lines above read. Only start() asks for
    // updates, so this controller does not look for the offer again.
    setUpdate(std::nullopt);
}
