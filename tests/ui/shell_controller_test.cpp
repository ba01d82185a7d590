/*
 * Checks how ShellController turns outside events into what the user sees: the state of the add
 * bar, requests for the add sheet, notices, and tab or settings actions. Two static rules, which
 * link to offer and what a paste means, are tested with tables of cases; the rest runs a
 * controller over an Env and watches its signals with spies. The clipboard, the handler for https
 * links and the HTTP test server belong to the whole process, so tests set what they rely on, and
 * the latter two are put back afterwards. The last test follows start() from early arrivals to
 * destruction.
 */
#include "data/backup.h"
#include "data/library.h"
#include "data/prefs.h"
#include "nearby/nearby.h"
#include "services/fixture_server.h"
#include "services/http_client.h"
#include "services/incoming_shares.h"
#include "services/updates.h"
#include "ui/nav.h"
#include "ui/shell_controller.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Has to stay in the global namespace, where gtest's lookup for QString finds it; being static, it
// is private to this source file.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The directory comes first because the paths of the other members are built from it, and it is
// destroyed last, after the library and the preferences. prefsFile is kept so that a test can open
// the same settings a second time.
struct Env {
    QTemporaryDir dir;
    QString prefsFile = dir.filePath(QStringLiteral("prefs.ini"));
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    Prefs prefs{std::make_unique<QSettings>(prefsFile, QSettings::IniFormat)};
    Env() { library.load(); }
};

// This is the clipboard of the whole application, not of an Env, so the text outlives the test
// that copied it.
void copy(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

// The version goes into the bar's title, and the second value is the link that launchUpdate()
// opens.
const AppUpdate update{QStringLiteral("2.0"), QStringLiteral("https://mivora.app/get/linux"), {}};

// Stands in for the browser: the system is asked to open links, and this records them.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the handler by its name, "open", so that method has to be a slot and
    // the class needs Q_OBJECT. As the class is defined in a source file, the generated moc file
    // is included at the end.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The registration is global and points at this object, so it must end before the object does;
    // a later https link would otherwise call into a destroyed catcher.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};
} // namespace

namespace {
// handled is the link taken from the clipboard last, and an offered value of std::nullopt means no
// link is offered. The name becomes part of the gtest name, so it must be unique and made of
// letters and digits.
struct OfferCase {
    const char *name;
    const char *clipboard;
    const char *handled;
    std::optional<QString> offered;
};
class ClipboardOffer : public ::testing::TestWithParam<OfferCase> {};
} // namespace

TEST_P(ClipboardOffer, Rule)
{
    Env e;
    // Gives the InLibrary case its match: the short youtu.be form there carries the same video id
    // as this address.
    e.library.add(QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")));
    const OfferCase &c = GetParam();
    EXPECT_EQ(ShellController::offeredLink(QString::fromUtf8(c.clipboard),
                                           QString::fromUtf8(c.handled), e.library),
              c.offered);
}

// The handled link blocks just itself: with /a handled, /a is refused but /b is offered. In the
// New case the link is cut out of the words around it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardOffer,
    ::testing::Values(OfferCase{"Empty", "", "", std::nullopt},
                      OfferCase{"NoLink", "just a shopping list", "", std::nullopt},
                      OfferCase{"New", "look at this https://example.com/a please", "",
                                QStringLiteral("https://example.com/a")},
                      OfferCase{"AlreadyTaken", "https://example.com/a", "https://example.com/a",
                                std::nullopt},
                      OfferCase{"TakenWasAnother", "https://example.com/b", "https://example.com/a",
                                QStringLiteral("https://example.com/b")},
                      // Another form of a link the library holds is the same item.
                      OfferCase{"InLibrary", "https://youtu.be/dQw4w9WgXcQ", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShellController, AddBarStates)
{
    Env e;
    ShellController shell(e.library, e.prefs);
    // Counts how often the bar changes. The three expected further down are the update arriving,
    // the clipboard link covering it, and the link being taken.
    QSignalSpy bar(&shell, &ShellController::addBarChanged);
    EXPECT_EQ(shell.addBarState(), ShellController::BarState::Plain);
    EXPECT_EQ(shell.addBarTitle(), u"Добавить видео");
    EXPECT_EQ(shell.addBarSubtitle(), u"По ссылке или через «Поделиться»");
    EXPECT_EQ(shell.addBarIcon(), u"tray.fill");
    EXPECT_EQ(shell.addBarActionIcon(), u"plus");

    shell.setUpdate(update);
    EXPECT_EQ(shell.addBarState(), ShellController::BarState::Update);
    EXPECT_EQ(shell.updateVersion(), u"2.0");
    EXPECT_EQ(shell.addBarTitle(), u"Доступна версия 2.0");
    EXPECT_EQ(shell.addBarSubtitle(), u"Нажмите, чтобы скачать");
    EXPECT_EQ(shell.addBarIcon(), u"arrow.down.circle");
    EXPECT_EQ(shell.addBarActionIcon(), u"plus");

    // A clipboard link beats the update; once taken, the update shows again.
    copy(QStringLiteral("https://example.com/clip"));
    shell.checkClipboard();
    EXPECT_EQ(shell.addBarState(), ShellController::BarState::Clipboard);
    EXPECT_EQ(shell.pendingLink(), u"https://example.com/clip");
    EXPECT_EQ(shell.addBarTitle(), u"Ссылка в буфере");
    EXPECT_EQ(shell.addBarSubtitle(), u"Нажмите, чтобы сохранить");
    EXPECT_EQ(shell.addBarIcon(), u"link");
    EXPECT_EQ(shell.addBarActionIcon(), u"arrow.down");
    // Taking the link clears it, and the update, which was kept underneath the whole time, becomes
    // visible again.
    shell.add();
    EXPECT_EQ(shell.addBarState(), ShellController::BarState::Update);
    EXPECT_EQ(bar.count(), 3);

    // The texts follow a language switch.
    bar.clear();
    e.prefs.setLanguage(QStringLiteral("en"));
    // The title is made anew in the current language, so one signal is enough to make the bar read
    // its texts again.
    EXPECT_EQ(bar.count(), 1);
    EXPECT_EQ(shell.addBarTitle(), u"Version 2.0 is available");
    e.prefs.setLanguage(QStringLiteral("ru"));
    // Other preferences leave the bar alone.
    bar.clear();
    e.prefs.setThemeMode(ThemeMode::dark);
    e.prefs.setAutoSort(false);
    EXPECT_EQ(bar.count(), 0);
}

// Each shortcut of the table runs its one action.
TEST(ShellController, ShortcutsRunTheirActions)
{
    using A = Shortcuts::Action;
    Env e;
    Nav nav;
    ShellController shell(e.library, e.prefs, &nav);
    QSignalSpy requested(&shell, &ShellController::addRequested);
    QSignalSpy settings(&shell, &ShellController::settingsRequested);
    copy(QStringLiteral("https://example.com/pasted"));

    shell.trigger(A::Search);
    EXPECT_EQ(nav.tab(), AppTab::Search);
    shell.trigger(A::Folders);
    EXPECT_EQ(nav.tab(), AppTab::Folders);
    // Sets a category filter and then leaves the tab, so that the Library shortcut has something
    // it could wrongly clear.
    nav.filter(QStringLiteral("sound"));
    nav.go(AppTab::Search);
    shell.trigger(A::Library);
    EXPECT_EQ(nav.tab(), AppTab::Library);
    EXPECT_EQ(nav.category(), u"sound"); // a switch, not the tab bar's second tap

    // The second argument says that a text field has the focus. The shortcut then does nothing, as
    // the same text would otherwise be pasted and also open the add sheet.
    shell.trigger(A::Paste, true); // the text field pastes by itself
    EXPECT_EQ(requested.count(), 0);
    shell.trigger(A::Paste);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), u"https://example.com/pasted");
    shell.trigger(A::Add);
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(settings.count(), 0);
    shell.trigger(A::Settings);
    EXPECT_EQ(settings.count(), 1);
    // The count is still the 2 from Paste and Add, so opening the settings did not also ask for
    // the add sheet.
    EXPECT_EQ(requested.count(), 2);
}

TEST(ShellController, LaunchUpdateOpensTheLinkAndDropsTheOffer)
{
    Env e;
    UrlCatcher browser;
    ShellController shell(e.library, e.prefs);
    shell.setUpdate(update);
    shell.launchUpdate();
    // The catcher holds exactly the download link, and the offer is gone after one launch, so the
    // bar returns to its plain state.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(update.download)});
    EXPECT_EQ(shell.addBarState(), ShellController::BarState::Plain);
    EXPECT_FALSE(shell.hasUpdate());

    // A link that is not a web address is never handed to the system.
    shell.setUpdate(AppUpdate{QStringLiteral("2.1"), QStringLiteral("file:///etc/passwd"), {}});
    shell.launchUpdate();
    EXPECT_EQ(browser.opened.size(), 1);
    // The offer is dropped even though its link was refused, so the bar does not keep showing an
    // update that cannot be opened.
    EXPECT_FALSE(shell.hasUpdate());
}

// A tap on the bar downloads in the update state and adds otherwise.
TEST(ShellController, ActivateAddBar)
{
    Env e;
    UrlCatcher browser;
    ShellController shell(e.library, e.prefs);
    QSignalSpy requested(&shell, &ShellController::addRequested);
    shell.setUpdate(update);
    // In the update state the tap opens the download and uses the offer up. That is why the same
    // call below finds a plain bar and asks for the add sheet instead.
    shell.activateAddBar();
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(requested.count(), 0);
    shell.activateAddBar();
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(requested.count(), 1);
}

TEST(ShellController, TakenClipboardLinkIsNotOfferedAgain)
{
    Env e;
    ShellController shell(e.library, e.prefs);
    QSignalSpy requested(&shell, &ShellController::addRequested);
    copy(QStringLiteral("watch https://example.com/taken now"));
    shell.checkClipboard();
    // The pending link is the address alone, without the words around it.
    ASSERT_EQ(shell.pendingLink(), u"https://example.com/taken");

    // One call does three things: it sends the link to the add sheet, stores it as handled in the
    // preferences, and clears the pending link.
    shell.add();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), u"https://example.com/taken");
    EXPECT_EQ(e.prefs.handledClipboard(), u"https://example.com/taken");
    EXPECT_TRUE(shell.pendingLink().isEmpty());

    shell.checkClipboard(); // back in the app, same clipboard
    // The clipboard still holds the same text, but its link equals the handled one, so it is not
    // offered again.
    EXPECT_TRUE(shell.pendingLink().isEmpty());

    // After a restart: a new store object over the same file.
    e.prefs.store().sync();
    Prefs reopened(std::make_unique<QSettings>(e.prefsFile, QSettings::IniFormat));
    ShellController restarted(e.library, reopened);
    restarted.checkClipboard();
    // The new controller shares no memory of the taken link with the old one; it can know it just
    // from the stored preference.
    EXPECT_TRUE(restarted.pendingLink().isEmpty());

    // Without a pending link the add sheet opens without text.
    shell.add();
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested.at(1).at(0).toString(), u"");

    // A clipboard that stops holding a link clears the offer.
    copy(QStringLiteral("https://example.com/other"));
    shell.checkClipboard();
    // A different link is offered although one was handled before, since the preference is
    // compared with the link at hand.
    EXPECT_FALSE(shell.pendingLink().isEmpty());
    copy(QStringLiteral("plain words"));
    shell.checkClipboard();
    // The offer follows the present clipboard: a check that finds no link removes the link found
    // earlier.
    EXPECT_TRUE(shell.pendingLink().isEmpty());
}

namespace {
// Pairs a pasted text with the decision: none ignores it, add opens the add sheet, import reads it
// as a backup.
struct PasteCase {
    const char *name;
    const char *text;
    ShellController::PasteAction action;
};
class PasteDecision : public ::testing::TestWithParam<PasteCase> {};
} // namespace

TEST_P(PasteDecision, Rule)
{
    EXPECT_EQ(ShellController::pasteAction(QString::fromUtf8(GetParam().text)), GetParam().action);
}

// A quoted "videos" key is what the import cases share: it is enough without an "app" entry,
// without links and after leading whitespace. JSON without that key is treated like other text, so
// a link in it means add, and { videos } with neither quotes nor a link means none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteDecision,
    ::testing::Values(
        PasteCase{"Prose", "see you at five", ShellController::PasteAction::none},
        PasteCase{"Empty", "", ShellController::PasteAction::none},
        PasteCase{"Link", "https://example.com/x", ShellController::PasteAction::add},
        PasteCase{"LinkInProse", "this one: vimeo.com/123 is great",
                  ShellController::PasteAction::add},
        // A backup names its items' links; it is still a backup.
        PasteCase{"Backup",
                  "  \n{\"app\": \"Mivora\", \"version\": 1, \"videos\": [{\"url\": "
                  "\"https://example.com/a\"}]}",
                  ShellController::PasteAction::import},
        PasteCase{"BackupWithoutLinks", "{\"videos\": []}", ShellController::PasteAction::import},
        PasteCase{"JsonWithoutVideos", "{\"items\": [\"https://example.com/a\"]}",
                  ShellController::PasteAction::add},
        PasteCase{"VideosUnquoted", "{ videos }", ShellController::PasteAction::none}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShellController, PasteShortcut)
{
    // A library of its own, used just to produce a real backup text. The import below goes into
    // another, empty library, so both items count as added.
    Env source;
    source.library.add(QUrl(QStringLiteral("https://example.com/one")));
    source.library.add(QUrl(QStringLiteral("https://example.com/two")));
    const QString backup = QString::fromUtf8(Backup::exportDocument(source.library));

    Env e;
    ShellController shell(e.library, e.prefs);
    QSignalSpy requested(&shell, &ShellController::addRequested);
    QSignalSpy notices(&shell, &ShellController::noticeRequested);

    copy(backup);
    // With the focus in a text field even a valid backup is left alone: nothing is imported and no
    // notice appears.
    shell.pasteShortcut(true); // the focused text field pastes by itself
    EXPECT_EQ(e.library.count(), 0);
    EXPECT_EQ(notices.count(), 0);

    shell.pasteShortcut(false);
    EXPECT_EQ(e.library.count(), 2);
    ASSERT_EQ(notices.count(), 1);
    // The expected text is built by ImportResult itself, so the check holds for whatever wording
    // summary() uses for two added items.
    EXPECT_EQ(notices.at(0).at(0).toString(), (ImportResult{.added = 2}).summary());
    EXPECT_EQ(notices.at(0).at(1).toString(), u"square.and.arrow.down");
    // The backup contains two links, yet it is imported and does not open the add sheet, because
    // the import decision comes before the one for links.
    EXPECT_EQ(requested.count(), 0);

    const QString prose = QStringLiteral("look: https://example.com/three — nice");
    copy(prose);
    shell.pasteShortcut(false);
    ASSERT_EQ(requested.count(), 1);
    // A clipboard offer passes on the bare link, but the paste shortcut hands over the text as it
    // was copied and leaves finding the link to the sheet.
    EXPECT_EQ(requested.at(0).at(0).toString(), prose); // the whole text goes to the sheet
    // Pasting is not taking an offer, so nothing is recorded as handled.
    EXPECT_TRUE(e.prefs.handledClipboard().isEmpty());

    copy(QStringLiteral("nothing to see"));
    shell.pasteShortcut(false);
    // Text with neither a link nor a backup is ignored without a notice, so both counts stay where
    // they were.
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(notices.count(), 1);
}

TEST(ShellController, ImportTextNotices)
{
    Env e;
    ShellController shell(e.library, e.prefs);
    QSignalSpy notices(&shell, &ShellController::noticeRequested);
    // Both documents are empty of videos and differ in the version alone. Version 1 reports that
    // there are none, while version 2 is refused with the advice to update the app, so the version
    // is judged before the contents.
    shell.importText(QStringLiteral(R"({"app": "Mivora", "version": 1, "videos": []})"));
    shell.importText(QStringLiteral(R"({"app": "Mivora", "version": 2, "videos": []})"));
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(notices.at(0).at(0).toString(), u"В файле нет видео");
    EXPECT_EQ(notices.at(1).at(0).toString(),
              u"Копия сделана в более новой версии Mivora — обновите приложение");
    EXPECT_EQ(notices.at(1).at(1).toString(), u"exclamationmark.circle");
    EXPECT_EQ(e.library.count(), 0);
}

// What arrives from outside, before and after the shell exists, and the update check.
TEST(ShellController, StartTakesWhatArrived)
{
    FixtureServer server;
    // The path begins with the host name, which is how requests meant for mivora.app are told
    // apart on the local server.
    server.on(
        "/mivora.app/version.json",
        {200,
         {{"Content-Type", "application/json"}},
         R"({"build": 12, "version": "3.1", "downloads": {"macos": "https://mivora.app/m", "linux": "https://mivora.app/l"}})"});
    // Has to come before the controller starts, since start() begins the update check and the
    // request would otherwise go to the real network.
    HttpClient::setTestServer(HttpClient::TestServer{server.origin(), 0.02});

    Env e;
    IncomingShares shares;
    Nearby nearby(nullptr);
    const QString file = e.dir.filePath(QStringLiteral("sent.mivora"));
    {
        // The inner block closes the file, and so writes its buffer out, before the path is handed
        // over below.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"app": "Mivora", "version": 1, "videos": [{"url": "https://example.com/f"}]})");
    }
    // Nobody is listening yet: the link and the file have to be kept until start() connects the
    // controller.
    shares.start({QStringLiteral("https://example.com/early"), file});
    copy(QStringLiteral("https://example.com/on-clipboard"));

    auto shell = std::make_unique<ShellController>(e.library, e.prefs);
    // The spies are attached between construction and start(), because what was kept is delivered
    // during start() itself, without the event loop running.
    QSignalSpy requested(shell.get(), &ShellController::addRequested);
    QSignalSpy notices(shell.get(), &ShellController::noticeRequested);
    QSignalSpy offers(shell.get(), &ShellController::offerArrived);
    shell->start(shares, nearby);

    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), u"https://example.com/early");
    ASSERT_EQ(notices.count(), 1);
    // The one item comes from the file, which is imported at once. The early link is merely passed
    // to the add sheet, so it is not in the library.
    EXPECT_EQ(e.library.count(), 1);
    EXPECT_EQ(shell->pendingLink(), u"https://example.com/on-clipboard");

    // With the controller connected, a later link reaches the add sheet directly.
    shares.start({QStringLiteral("https://example.com/later")});
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested.at(1).at(0).toString(), u"https://example.com/later");

    IncomingTransfer offer;
    offer.senderName = QStringLiteral("Anna's laptop");
    bool answered = false;
    // Records whether someone answered the sender. The controller may queue the offer and announce
    // it, but it must not reply by itself, so the flag stays false.
    offer.reply = [&](const std::optional<QString> &) { answered = true; };
    Q_EMIT nearby.incoming(offer);
    ASSERT_EQ(offers.count(), 1);
    EXPECT_EQ(offers.at(0).at(0).toString(), u"Anna's laptop");
    ASSERT_EQ(shell->pendingOffers().size(), 1);
    EXPECT_FALSE(answered);

    // Coming back to the app looks at the clipboard again.
    copy(QStringLiteral("nothing"));
    // Emits the signal by hand in place of a real switch of windows. The clipboard now holds no
    // link, so the offer made at the start disappears.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(shell->pendingLink().isEmpty());

    // The update check runs over HTTP and needs the event loop, so the test waits for the result,
    // at most 5 seconds, instead of looking once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->hasUpdate(); }, 5000));
    // The answer lists one download per system, and the linux one was picked.
    EXPECT_EQ(shell->update()->download, u"https://mivora.app/l");
    EXPECT_EQ(shell->addBarTitle(), u"Доступна версия 3.1");

    // Gone: later arrivals reach nobody and nothing breaks.
    shell.reset();
    shares.start({QStringLiteral("https://example.com/after")});
    Q_EMIT nearby.incoming(offer);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(requested.count(), 2);
    // The test server is a setting of the whole process, so it is removed before the local server
    // goes away with the end of the test.
    HttpClient::setTestServer(std::nullopt);
}

#include "shell_controller_test.moc"
