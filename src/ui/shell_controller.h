#pragma once

#include "nearby/nearby.h"
#include "services/updates.h"
#include "ui/shortcuts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

class IncomingOffer;
class IncomingShares;
class Library;
class Nav;
class Prefs;
struct Incoming;

// The shell's behaviour apart from layout: what arrives from outside (launch arguments,
// nearby offers, the clipboard, the update check), the add bar's state and the add and paste
// actions. Screens are opened by the QML on the request signals.
class ShellController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/nearby/incoming_offer.h")
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The link offered in the add bar; empty when none.
    Q_PROPERTY(QString pendingLink READ pendingLink NOTIFY pendingLinkChanged)
    // Empty when there is no update (or the manifest names no version: see hasUpdate).
    Q_PROPERTY(QString updateVersion READ updateVersion NOTIFY updateChanged)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY updateChanged)
    Q_PROPERTY(BarState addBarState READ addBarState NOTIFY addBarChanged)
    Q_PROPERTY(QString addBarTitle READ addBarTitle NOTIFY addBarChanged)
    Q_PROPERTY(QString addBarSubtitle READ addBarSubtitle NOTIFY addBarChanged)
    Q_PROPERTY(QString addBarIcon READ addBarIcon NOTIFY addBarChanged)
    Q_PROPERTY(QString addBarActionIcon READ addBarActionIcon NOTIFY addBarChanged)

public:
    enum class PasteAction { none, add, import };
    // What the add bar offers, in order of precedence; QML reads ShellController.Clipboard …
    enum class BarState { Clipboard, Update, Plain };
    Q_ENUM(BarState)

    // From QML: the services are taken from the engine's Services when the component is
    // complete.
    explicit ShellController(QObject *parent = nullptr);
    // Without a navigation the shortcuts that switch sections do nothing (tests).
    ShellController(Library &library, Prefs &prefs, Nav *nav = nullptr, QObject *parent = nullptr);

    QString pendingLink() const { return _pendingLink.value_or(QString()); }
    QString updateVersion() const { return _update ? _update->version : QString(); }
    bool hasUpdate() const { return _update.has_value(); }
    const std::optional<AppUpdate> &update() const { return _update; }
    BarState addBarState() const;
    QString addBarTitle() const;
    QString addBarSubtitle() const;
    QString addBarIcon() const;
    QString addBarActionIcon() const;
    // Offers received while the shell runs, kept for the incoming-offer sheet; none is
    // answered here.
    const QList<IncomingTransfer> &pendingOffers() const { return _pendingOffers; }
    // The oldest waiting offer, taken from the queue for the incoming sheet (owned by the
    // caller); null when none waits.
    Q_INVOKABLE IncomingOffer *takeOffer();

    // The steps after the shell's first frame: pending shares and nearby offers, then their
    // signals, the clipboard check and the update check. Runs once.
    Q_INVOKABLE void start();
    // The same with the sources given (tests).
    void start(IncomingShares &shares, Nearby &nearby);
    Q_INVOKABLE void checkClipboard();
    Q_INVOKABLE void add();
    Q_INVOKABLE void pasteShortcut(bool focusInTextField);
    Q_INVOKABLE void importText(const QString &text);
    // A drag over the window: whether dropping it would do anything.
    Q_INVOKABLE bool acceptsDrop(const QList<QUrl> &urls, const QString &text) const;
    // Dropped backup files are imported with one notice; a dropped link opens the add sheet.
    Q_INVOKABLE void drop(const QList<QUrl> &urls, const QString &text);
    Q_INVOKABLE void launchUpdate();
    // A tap on the add bar: the update in the update state, otherwise the add action.
    Q_INVOKABLE void activateAddBar();
    // A keyboard shortcut; the paste shortcut leaves a focused text field to paste by itself.
    Q_INVOKABLE void trigger(Shortcuts::Action action, bool focusInTextField = false);
    void setUpdate(std::optional<AppUpdate> update);

    // The clipboard's link when it is new: neither the last one taken from the add bar nor
    // one the library already holds.
    static std::optional<QString> offeredLink(const QString &clipboardText, const QString &handled,
                                              const Library &library);
    static PasteAction pasteAction(const QString &text);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void pendingLinkChanged();
    void updateChanged();
    void addBarChanged();
    // Open the add sheet with this text (empty: without text).
    void addRequested(const QString &text);
    void settingsRequested();
    void noticeRequested(const QString &text, const QString &icon);
    void offerArrived(const QString &senderName);
    // The search shortcut: the search section is shown and its field should take the keys.
    void searchFocusRequested();

private:
    void attach(Library &library, Prefs &prefs, Nav *nav);
    void setPendingLink(std::optional<QString> link);
    void receive(const Incoming &item);
    void receiveOffer(const IncomingTransfer &offer);

    QPointer<Library> _library;
    QPointer<Prefs> _prefs;
    QPointer<Nav> _nav;
    QPointer<Nearby> _nearby;
    std::optional<QString> _pendingLink;
    std::optional<AppUpdate> _update;
    QList<IncomingTransfer> _pendingOffers;
    bool _started = false;
};
