/*
 * Checks the actions offered on library items: menus, opening, renaming, deleting, sharing,
 * categories and export to a file. Where an action needs an answer from the user, it is split in
 * two: the first call only emits a request signal, and a second call, such as finishDelete() or
 * finishRename(), brings the answer and does the work. The tests stand in for the interface: they
 * record the signals with spies and supply the answers themselves. Results are read from the
 * library, the navigation state and the notices.
 */
#include "../library/library_test_env.h"
#include "core/link_parser.h"
#include "data/backup.h"
#include "ui/actions/video_actions.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds the actions to the library environment. Links to be opened are collected in a list instead
// of being handed to the desktop.
struct ActionsEnv : LibraryEnv {
    QList<QUrl> opened;
    // The library and nav come from the base class and opened is declared earlier, so all three
    // exist before the actions that use them.
    VideoActions actions{library, nav, [this](const QUrl &u) { opened.append(u); }};

    Video *youtube()
    {
        return library.add(QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")))
            .video;
    }
};

// menu() and shareMenu() hand over a raw pointer that the caller must delete; this puts it under a
// smart pointer.
std::unique_ptr<MenuModel> own(MenuModel *m)
{
    return std::unique_ptr<MenuModel>(m);
}

// Keeps the given order, which matters for queues. It reads the items, so it must be called while
// they are still in the library.
QStringList idsOf(std::initializer_list<const Video *> items)
{
    QStringList out;
    for (const Video *v : items)
        out.append(v->id);
    return out;
}

} // namespace

TEST(VideoActions, MenuEntriesFollowTheItemAndTheFlags)
{
    ActionsEnv e;
    Video *web = e.add(QStringLiteral("Web page"));
    Video *yt = e.youtube();

    auto full = own(e.actions.menu(web->id));
    EXPECT_EQ(full->layout(),
              (QStringList{"open", "openExternal", "-", "favorite", "watched", "category", "folders",
                           "-", "copyLink", "share", "nearby", "sendToMivora", "rename", "select",
                           "-", "delete"}));
    // 13 entries and 3 dividers.
    EXPECT_EQ(full->rowCount(), 16); // dividers included
    EXPECT_EQ(full->entry("openExternal")->label, u"Открыть в браузере");
    EXPECT_EQ(full->entry("favorite")->label, u"В избранное");
    EXPECT_EQ(full->entry("watched")->label, u"Просмотрено");
    EXPECT_EQ(full->entry("category")->icon, web->categoryIcon());
    EXPECT_TRUE(full->entry("delete")->emphasised);

    // Set before the menu is built, so that the labels offer the opposite action.
    yt->isFavorite = true;
    yt->isWatched = true;
    auto detail = own(e.actions.menu(yt->id, false, false));
    // 14 rows less 3 dividers leave 11 entries, two fewer than in the full menu above.
    EXPECT_EQ(detail->rowCount(), 14);
    EXPECT_EQ(detail->dividerCount(), 3);
    EXPECT_EQ(detail->layout().first(), u"openExternal");
    EXPECT_EQ(detail->entry("openExternal")->label, u"Открыть в YouTube");
    EXPECT_EQ(detail->entry("favorite")->label, u"Убрать из избранного");
    EXPECT_EQ(detail->entry("watched")->label, u"Не просмотрено");
    EXPECT_EQ(e.actions.menu(QStringLiteral("missing")), nullptr);

    // Entries run their actions.
    detail->trigger(QStringLiteral("favorite"));
    // Each entry flips its flag, so both go back to false here.
    detail->trigger(QStringLiteral("watched"));
    EXPECT_FALSE(yt->isFavorite);
    EXPECT_FALSE(yt->isWatched);
    full->trigger(QStringLiteral("select"));
    EXPECT_TRUE(e.nav.selecting());
    EXPECT_EQ(e.nav.selected(), QStringList{web->id});
}

// remove() only asks, and finishDelete() acts on the answer. An empty list asks nothing.
TEST(VideoActions, DeleteConfirmsThenClosesThePaneShowingADeletedItem)
{
    ActionsEnv e;
    Video *a = e.add(QStringLiteral("a"));
    Video *b = e.add(QStringLiteral("b"));
    Video *c = e.add(QStringLiteral("c"));
    Video *d = e.add(QStringLiteral("d"));
    QSignalSpy asked(&e.actions, &VideoActions::deleteRequested);
    QSignalSpy notices(&e.actions, &VideoActions::noticeRequested);

    e.actions.remove({});
    EXPECT_EQ(asked.count(), 0);
    e.actions.remove(idsOf({a}));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][1].toString(), u"Удалить видео?");
    EXPECT_EQ(asked[0][2].toString(), u"Ссылка, заметка и теги будут удалены из Mivora.");
    EXPECT_EQ(asked[0][3].toString(), u"Удалить");

    // Refused: nothing changes. Deleting other items leaves the pane open.
    e.nav.openPane(d->id, {});
    e.actions.finishDelete(idsOf({a}), false);
    EXPECT_EQ(e.library.count(), 4);
    e.actions.finishDelete(idsOf({a}), true);
    EXPECT_EQ(e.nav.pane(), d->id);
    EXPECT_EQ(notices.last()[0].toString(), u"Удалено");

    e.actions.remove(idsOf({b, c, d}));
    // For several items the question gives their number; for a single one it has its own wording.
    EXPECT_EQ(asked.last()[1].toString(), u"Удалить 3?");
    QStringList paneWhenRemoved;
    // Reads the pane at the moment of removal. The expected list with one empty string shows two
    // things: the signal came once for all three items, and the pane was already closed by then.
    QObject::connect(&e.library, &Library::itemsRemoved, [&] { paneWhenRemoved << e.nav.pane(); });
    e.actions.finishDelete(idsOf({b, c, d}), true);
    EXPECT_EQ(paneWhenRemoved, QStringList{QString()}); // closed before the items went
    EXPECT_EQ(e.library.count(), 0);
    EXPECT_EQ(notices.last()[0].toString(), u"Удалено: 3");
    EXPECT_EQ(notices.last()[1].toString(), u"trash");
}

// Selection mode ends when the ids in question are the whole selection, whatever the answer.
TEST(VideoActions, BulkDeleteOfTheSelectionEndsSelectionEitherWay)
{
    ActionsEnv e;
    Video *a = e.add(QStringLiteral("a"));
    Video *b = e.add(QStringLiteral("b"));
    e.nav.startSelection(a->id);
    e.nav.toggle(b->id);
    // The selection is a and b, so deleting a alone does not match it and selecting goes on with
    // b.
    e.actions.finishDelete(idsOf({a}), true); // one item from its own menu
    EXPECT_TRUE(e.nav.selecting());
    e.actions.finishDelete(idsOf({b}), false); // now the whole selection
    EXPECT_FALSE(e.nav.selecting());
    EXPECT_EQ(e.library.count(), 1);
}

TEST(VideoActions, OpenExternalMarksWatchedAndOpensAtASecond)
{
    ActionsEnv e;
    Video *yt = e.youtube();
    QSignalSpy changes(&e.library, &Library::libraryChanged);
    // Second 0 means no position, so the link is opened as it stands.
    e.actions.openExternal(yt->id, 0);
    ASSERT_EQ(e.opened.size(), 1);
    EXPECT_EQ(e.opened[0], yt->uri());
    EXPECT_TRUE(yt->isWatched);
    EXPECT_TRUE(yt->lastOpenedAt.has_value());
    // Marking as watched and noting the time of opening are announced as one change.
    EXPECT_EQ(changes.count(), 1);
    e.actions.openExternal(yt->id, 75);
    EXPECT_EQ(e.opened[1], LinkParser::urlAt(yt->uri(), 75));
    // Without this, the line above would also pass if urlAt() gave the link back unchanged.
    EXPECT_NE(e.opened[1], yt->uri());
}

TEST(VideoActions, OpenShowsThePaneWhenWideAndAsksForAPageOtherwise)
{
    ActionsEnv e;
    Video *a = e.add(QStringLiteral("a"));
    Video *b = e.add(QStringLiteral("b"));
    QSignalSpy pages(&e.actions, &VideoActions::detailRequested);
    // With no list given, the queue is the whole library, newest item first.
    e.actions.open(a->id, {}, true);
    EXPECT_EQ(e.nav.pane(), a->id);
    EXPECT_EQ(e.nav.queue(), idsOf({b, a})); // library order
    // When the window is not wide, the item and the given queue go out in a signal, and showing
    // the page is left to the receiver.
    e.actions.open(b->id, idsOf({b}), false);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages[0][0].toString(), b->id);
    EXPECT_EQ(pages[0][1].toStringList(), idsOf({b}));
}

// An answer of nothing but spaces counts as empty: it keeps the title and does not mark it as the
// user's own. Any other answer is trimmed first, so " New " becomes "New".
TEST(VideoActions, RenameKeepsTheTitleForAnEmptyAnswer)
{
    ActionsEnv e;
    Video *a = e.add(QStringLiteral("Old"));
    QSignalSpy asked(&e.actions, &VideoActions::renameRequested);
    e.actions.rename(a->id);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][1].toString(), u"Название");
    EXPECT_EQ(asked[0][2].toString(), u"Old");
    e.actions.finishRename(a->id, QStringLiteral("   "));
    EXPECT_EQ(a->title, u"Old");
    EXPECT_FALSE(a->isTitleCustom);
    e.actions.finishRename(a->id, QStringLiteral(" New "));
    EXPECT_EQ(a->title, u"New");
    EXPECT_TRUE(a->isTitleCustom);
}

// Each character that file names cannot carry becomes one space, and the ends are then trimmed.
// "Light / shadow" keeps three spaces in the middle, while the one from "What is it?" falls away
// at the end.
TEST(VideoActions, SuggestedFileName)
{
    ActionsEnv e;
    const struct {
        const char *title;
        const char *file;
    } cases[] = {
        {"Light / shadow", "Light   shadow.mivora"},
        {"What is it?", "What is it.mivora"},
        {"a\\b:c*d\"e<f>g|h", "a b c d e f g h.mivora"},
        {"  Plain  ", "Plain.mivora"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        Video *v = e.add(QString::fromUtf8(c.title));
        EXPECT_EQ(VideoActions::suggestedFileName({v}), QString::fromUtf8(c.file));
    }
    Video *a = e.add(QStringLiteral("a"));
    Video *b = e.add(QStringLiteral("b"));
    // The number counts the entries of the list, not distinct items: a, b, a gives 3.
    EXPECT_EQ(VideoActions::suggestedFileName({a, b, a}), u"Mivora — 3.mivora");
}

TEST(VideoActions, SendToMivoraWritesABackupOfJustTheseItems)
{
    ActionsEnv e;
    Video *a = e.add(QStringLiteral("Kept"));
    e.add(QStringLiteral("Other"));
    QSignalSpy asked(&e.actions, &VideoActions::saveFileRequested);
    QSignalSpy notices(&e.actions, &VideoActions::noticeRequested);
    e.actions.sendToMivora({});
    EXPECT_EQ(asked.count(), 0);
    // Ids that are no longer in the library are dropped from the request.
    e.actions.sendToMivora({a->id, QStringLiteral("gone")});
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toStringList(), QStringList{a->id});
    EXPECT_EQ(asked[0][1].toString(), u"Kept.mivora");

    const QString path = e.dir.filePath(QStringLiteral("Kept.mivora"));
    ASSERT_TRUE(e.actions.writeMivoraFile({a->id}, QUrl::fromLocalFile(path)));
    EXPECT_EQ(notices.last()[0].toString(), u"Файл Mivora сохранён");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Library other(e.dir.filePath(QStringLiteral("other.json")));
    other.load();
    // Reading the file into an empty second library shows what it really holds: one item, without
    // "Other".
    EXPECT_EQ(Backup::import(f.readAll(), other).added, 1);
    ASSERT_EQ(other.count(), 1);
    EXPECT_EQ(other.videos().front()->title, u"Kept");

    // A place that cannot be written is reported, not passed off as saved.
    const QString blocked = e.dir.filePath(QStringLiteral("no-such-dir/x.mivora"));
    EXPECT_FALSE(e.actions.writeMivoraFile({a->id}, QUrl::fromLocalFile(blocked)));
    EXPECT_EQ(notices.last()[1].toString(), u"exclamationmark.circle");
}

TEST(VideoActions, CategoryPickerStartsFromTheFirstItemsKeyAndAppliesToAll)
{
    ActionsEnv e;
    Video *a = e.add(QStringLiteral("a"), QStringLiteral("custom:Свадьбы"));
    Video *b = e.add(QStringLiteral("b"), QStringLiteral("music"));
    QSignalSpy asked(&e.actions, &VideoActions::categoryPickerRequested);
    e.actions.chooseCategory(idsOf({a, b}));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][1].toString(), u"custom:Свадьбы");
    QSignalSpy changes(&e.library, &Library::libraryChanged);
    e.actions.applyCategory(idsOf({a, b}), QStringLiteral("editing"));
    // Two items changed, but the library announces it once.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(a->categoryKey(), u"editing");
    EXPECT_EQ(b->categoryKey(), u"editing");
    // Choosing a built-in category also clears the item's own category name, or the two would
    // contradict each other.
    EXPECT_TRUE(a->customCategory.isEmpty());
    EXPECT_TRUE(b->isCategoryManual);
    // An empty key means that nothing was picked, so the category stays as it is.
    e.actions.applyCategory(idsOf({a}), QString()); // dismissed picker
    EXPECT_EQ(a->categoryKey(), u"editing");
}

TEST(VideoActions, CopyLinkAndShareMenu)
{
    ActionsEnv e;
    // "&" separates the fields of a query, so the title must be encoded in the mail link, or the
    // subject would end after "Tips ".
    Video *a = e.add(QStringLiteral("Tips & tricks + more"));
    QSignalSpy notices(&e.actions, &VideoActions::noticeRequested);
    e.actions.copyLink(a->id);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), a->url);
    EXPECT_EQ(notices.last()[0].toString(), u"Ссылка скопирована");

    auto menu = own(e.actions.shareMenu(a->id));
    EXPECT_EQ(menu->layout(), (QStringList{"copyLink", "mail"}));
    menu->trigger(QStringLiteral("mail"));
    ASSERT_EQ(e.opened.size(), 1);
    const QUrl mail = e.opened[0];
    EXPECT_EQ(mail.scheme(), u"mailto");
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              u"Tips & tricks + more");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), a->url);
}
