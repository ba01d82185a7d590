/*
 * Checks the model behind one item's detail view from two sides: edits made through the model must
 * reach the video, and edits made to the video must show in the model. An ItemEnv holds one video
 * in a library and a DetailItem pointed at it. Where a test writes straight to the video's fields,
 * it calls library.changed() before reading the model, because a plain field write tells nobody.
 * Facts, notes, time marks, tags, folders and the played mark are covered.
 */
#include "../library/library_test_env.h"
#include "core/fmt.h"
#include "core/source.h"
#include "data/video.h"
#include "ui/detail/detail_item.h"
#include "ui/menu_model.h"
#include "ui/search/search_request.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Members are built in the order written, so the video and the search request exist before the
// item that uses them, and the item is destroyed before both.
struct ItemEnv : LibraryEnv {
    SearchRequest search;
    Video *v = add(QStringLiteral("Свет в горах"));
    DetailItem item{library, &nav, &search};
    ItemEnv() { item.setVideoId(v->id); }
};

QStringList labels(const QVariantList &marks)
{
    // A mark without a label yields an empty string here, so it shows up as a mismatch instead of
    // vanishing from the list.
    QStringList out;
    for (const QVariant &m : marks)
        out.append(m.toMap().value(QStringLiteral("label")).toString());
    return out;
}

QStringList captions(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &r : rows)
        out.append(r.toMap().value(QStringLiteral("caption")).toString());
    return out;
}

} // namespace

TEST(DetailItem, ShowsTheItemAndItsOptionalFacts)
{
    ItemEnv e;
    EXPECT_TRUE(e.item.exists());
    EXPECT_EQ(e.item.displayTitle(), QStringLiteral("Свет в горах"));
    EXPECT_EQ(e.item.categoryTitle(), QStringLiteral("Без категории"));
    // No author: the line starts with the age.
    EXPECT_EQ(e.item.meta(), Fmt::relative(e.v->createdAt) + QStringLiteral(" · ") +
                                 Sources::displayName(e.v->source));
    // Publication date and duration are unset, so their rows are left out rather than shown empty.
    EXPECT_EQ(captions(e.item.info()),
              (QStringList{QStringLiteral("Добавлено"), QStringLiteral("Ссылка")}));

    e.v->author = QStringLiteral("Анна");
    // 83 seconds is 60 + 23, which durationText() gives as 1:23 below.
    e.v->duration = 83;
    e.v->publishedAt = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    e.library.changed(e.v);
    EXPECT_TRUE(e.item.meta().startsWith(QStringLiteral("Анна · ")));
    // Author, age and source make three parts, hence two separators.
    EXPECT_EQ(e.item.meta().count(QStringLiteral(" · ")), 2);
    EXPECT_EQ(captions(e.item.info()),
              (QStringList{QStringLiteral("Добавлено"), QStringLiteral("Опубликовано"),
                           QStringLiteral("Длительность"), QStringLiteral("Ссылка")}));
    EXPECT_TRUE(e.item.info().last().toMap().value(QStringLiteral("link")).toBool());
    EXPECT_EQ(e.item.durationText(), QStringLiteral("1:23"));
}

TEST(DetailItem, FollowsChangesMadeElsewhereAndLetsGoOfADeletedItem)
{
    ItemEnv e;
    QSignalSpy changed(&e.item, &DetailItem::changed);
    e.v->isFavorite = true;
    e.library.changed(e.v);
    // At least one signal is enough; how many one edit may cause is left open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(e.item.isFavorite());

    e.library.deleteItems({e.v->id});
    EXPECT_FALSE(e.item.exists());
    EXPECT_TRUE(e.item.displayTitle().isEmpty());
    e.item.setNote(QStringLiteral("ничего не пишется")); // no item, nothing to write
    EXPECT_TRUE(e.item.note().isEmpty());
}

TEST(DetailItem, NoteEditsAreWrittenAndTheirTimeMarksFound)
{
    ItemEnv e;
    // The last mark has three parts and must be read whole, not as 1:02 with a rest. The comma and
    // the line break next to marks must not become part of them.
    e.item.setNote(QStringLiteral("склейка на 0:42, свет как в 1:24\nфинал 1:02:03"));
    EXPECT_EQ(e.v->note, e.item.note());
    EXPECT_EQ(
        labels(e.item.noteMarks()),
        (QStringList{QStringLiteral("0:42"), QStringLiteral("1:24"), QStringLiteral("1:02:03")}));
    EXPECT_EQ(e.item.noteMarks().first().toMap().value(QStringLiteral("seconds")).toInt(), 42);
}

TEST(DetailItem, DescriptionIsTrimmedAndOffersAtMostTwelveTimeMarks)
{
    ItemEnv e;
    QString summary = QStringLiteral("  ");
    // Fourteen lines give fourteen marks, two over the limit of twelve. arg() fills both places of
    // %1, so the first line reads "1:00 часть 1".
    for (int i = 1; i <= 14; ++i)
        summary += QStringLiteral("%1:00 часть %1\n").arg(i);
    e.v->summary = summary;
    e.library.changed(e.v);
    // The two leading spaces and the final line break are gone, the inner breaks stay.
    EXPECT_EQ(e.item.summary(), summary.trimmed());
    EXPECT_TRUE(e.item.longSummary()); // more than four line breaks
    EXPECT_EQ(e.item.summaryMarks().size(), 12);
    EXPECT_EQ(labels(e.item.summaryMarks()).first(), QStringLiteral("1:00"));
}

TEST(DetailItem, TagsAreAddedFromTypedAnswersAndSuggestions)
{
    ItemEnv e;
    // A comma, a single space and a double space all separate tags, and no empty tag comes of the
    // double one.
    EXPECT_TRUE(e.item.addTags(QStringLiteral("свет, горы  закат")));
    EXPECT_EQ(e.item.tags().size(), 3);
    // Separators alone hold no tag, so the call reports false and the list stays as it was.
    EXPECT_FALSE(e.item.addTags(QStringLiteral(" ,  ")));
    EXPECT_EQ(e.item.tags().size(), 3);

    e.v->suggestedTags = {QStringLiteral("горы"), QStringLiteral("природа")};
    e.library.changed(e.v);
    // "горы" is already a tag of the item and is therefore not offered again.
    EXPECT_EQ(e.item.suggestions(), QStringList{QStringLiteral("природа")});
    e.item.addSuggested(QStringLiteral("природа"));
    EXPECT_TRUE(e.item.suggestions().isEmpty());
    EXPECT_TRUE(e.v->tags.contains(QStringLiteral("природа")));

    e.item.removeTag(QStringLiteral("свет"));
    EXPECT_FALSE(e.v->tags.contains(QStringLiteral("свет")));
}

TEST(DetailItem, TagMenuSearchesOrRemoves)
{
    ItemEnv e;
    e.item.addTags(QStringLiteral("свет"));
    QSignalSpy started(&e.item, &DetailItem::tagSearchStarted);
    // The caller owns the returned menu, so it goes straight into a unique_ptr.
    std::unique_ptr<MenuModel> menu(e.item.tagMenu(QStringLiteral("свет")));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->layout(), (QStringList{QStringLiteral("find"), QStringLiteral("remove")}));
    EXPECT_TRUE(menu->entry(QStringLiteral("remove"))->emphasised);

    menu->trigger(QStringLiteral("find"));
    EXPECT_EQ(e.nav.tab(), AppTab::Search);
    EXPECT_EQ(e.search.take(), QStringLiteral("#свет"));
    EXPECT_TRUE(e.search.take().isEmpty()); // taken once
    EXPECT_EQ(started.count(), 1);

    menu->trigger(QStringLiteral("remove"));
    EXPECT_TRUE(e.v->tags.isEmpty());
}

TEST(DetailItem, FolderChipsCountAndToggleMembership)
{
    ItemEnv e;
    Video *other = e.add(QStringLiteral("другое"));
    Folder *f = e.library.createFolder(QStringLiteral("Горы"));
    // Only the other video is in the folder, so the chip counts one and is not selected for the
    // shown item.
    e.library.toggleFolder(other, f);
    ASSERT_EQ(e.item.folders().size(), 1);
    QVariantMap chip = e.item.folders().first().toMap();
    EXPECT_EQ(chip.value(QStringLiteral("count")).toInt(), 1);
    EXPECT_FALSE(chip.value(QStringLiteral("selected")).toBool());

    e.item.toggleFolder(f->id);
    // The earlier chip is a copied map and does not follow the change, so it has to be read again.
    chip = e.item.folders().first().toMap();
    EXPECT_EQ(chip.value(QStringLiteral("count")).toInt(), 2);
    EXPECT_TRUE(chip.value(QStringLiteral("selected")).toBool());

    // A blank name creates no folder; the count stays at one.
    e.item.createFolder(QStringLiteral("  "));
    EXPECT_EQ(e.library.folders().size(), 1u);
    e.item.createFolder(QStringLiteral("Закаты"));
    ASSERT_EQ(e.item.folders().size(), 2);
    // A folder created from the item takes that item in at once, so its chip is already selected.
    EXPECT_TRUE(e.item.folders().last().toMap().value(QStringLiteral("selected")).toBool());
}

TEST(DetailItem, PlayingMarksTheItemWatchedAndOpened)
{
    ItemEnv e;
    EXPECT_FALSE(e.v->isWatched);
    e.item.markPlayed();
    EXPECT_TRUE(e.item.isWatched());
    ASSERT_TRUE(e.v->lastOpenedAt.has_value());
    EXPECT_LE(e.v->lastOpenedAt->secsTo(QDateTime::currentDateTime()), 5);
}
