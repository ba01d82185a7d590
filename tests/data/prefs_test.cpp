/*
 * Checks Prefs over an ini file in a temporary folder: the defaults of an empty store, what the
 * setters write, and when prefsChanged is sent. Values are read back through the getters, through
 * a second Prefs on the same file, or straight from the underlying QSettings. The language case
 * also changes the L10n state, which the whole process shares, so it sets that state again before
 * it ends.
 */
#include "core/l10n.h"
#include "data/prefs.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct TempPrefs {
    // The order of these members matters: file needs the folder and prefs needs file, and on the
    // way out the folder is removed last.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("prefs.ini"));
    Prefs prefs{std::make_unique<QSettings>(file, QSettings::IniFormat)};
};
} // namespace

TEST(Prefs, FreshStoreDefaults)
{
    TempPrefs t;
    const Prefs &p = t.prefs;
    EXPECT_FALSE(p.onboarded());
    EXPECT_EQ(p.themeMode(), ThemeMode::system);
    EXPECT_FALSE(p.language());
    EXPECT_TRUE(p.autoSort());
    EXPECT_TRUE(p.nearby());
    EXPECT_EQ(p.nearbyName(), u"");
    EXPECT_EQ(p.view(), LibraryView::grid);
    EXPECT_EQ(p.sort(), LibrarySort::newest);
    EXPECT_TRUE(p.hiddenCategories().isEmpty());
    EXPECT_EQ(p.pinnedCategories(), QStringList{QStringLiteral("sound")});
    EXPECT_TRUE(p.recentSearches().isEmpty());
    EXPECT_EQ(p.handledClipboard(), u"");
}

TEST(Prefs, SettersPersistAndNotify)
{
    TempPrefs t;
    Prefs &p = t.prefs;
    QSignalSpy spy(&p, &Prefs::prefsChanged);
    p.setOnboarded(true);
    p.setThemeMode(ThemeMode::dark);
    p.setView(LibraryView::list);
    p.setSort(LibrarySort::duration);
    p.setNearbyName(QStringLiteral("  Studio Mac  "));
    // The repeated "ads" is stored once, at its first place.
    p.setHiddenCategories({QStringLiteral("ads"), QStringLiteral("humor"), QStringLiteral("ads")});
    p.setPinnedCategories({});
    // Seven setters were called and each notified exactly once.
    EXPECT_EQ(spy.count(), 7);
    p.setHandledClipboard(QStringLiteral("https://example.com"));
    EXPECT_EQ(spy.count(), 7); // the clipboard mark never rebuilds screens

    // Flushes the writes to the file before a second Prefs opens it, so the values below come from
    // the stored form.
    p.store().sync();
    Prefs reopened(std::make_unique<QSettings>(t.file, QSettings::IniFormat));
    EXPECT_TRUE(reopened.onboarded());
    EXPECT_EQ(reopened.themeMode(), ThemeMode::dark);
    EXPECT_EQ(reopened.view(), LibraryView::list);
    EXPECT_EQ(reopened.sort(), LibrarySort::duration);
    EXPECT_EQ(reopened.nearbyName(), u"Studio Mac");
    EXPECT_EQ(reopened.hiddenCategories(), (QStringList{QStringLiteral("ads"), QStringLiteral("humor")}));
    EXPECT_TRUE(reopened.pinnedCategories().isEmpty()); // "sound" only while the key is absent
    EXPECT_EQ(reopened.handledClipboard(), u"https://example.com");
}

TEST(Prefs, UnknownStoredNamesReadAsDefaults)
{
    TempPrefs t;
    // Written through the store because the typed setters could not produce such values.
    t.prefs.store().setValue(QStringLiteral("theme"), QStringLiteral("sepia"));
    t.prefs.store().setValue(QStringLiteral("library.sort"), QStringLiteral("random"));
    t.prefs.store().setValue(QStringLiteral("language"), QStringLiteral("de"));
    EXPECT_EQ(t.prefs.themeMode(), ThemeMode::system);
    EXPECT_EQ(t.prefs.sort(), LibrarySort::newest);
    EXPECT_FALSE(t.prefs.language());
}

TEST(Prefs, NearbyIdIsCreatedOnceWithoutNotifying)
{
    TempPrefs t;
    QSignalSpy spy(&t.prefs, &Prefs::prefsChanged);
    // The first read creates the id and stores it; later reads return the stored one.
    const QString id = t.prefs.nearbyId();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(t.prefs.nearbyId(), id);
    EXPECT_EQ(t.prefs.store().value(QStringLiteral("nearby.id")).toString(), id);
    EXPECT_EQ(spy.count(), 0);
}

TEST(Prefs, LanguageResolvesBeforeNotifying)
{
    TempPrefs t;
    QString seen;
    // Records the language at the moment of the signal. Checking it only after setLanguage would
    // also pass if listeners were told too early.
    QObject::connect(&t.prefs, &Prefs::prefsChanged, [&seen] { seen = L10n::code(); });
    t.prefs.setLanguage(QStringLiteral("uk"));
    EXPECT_EQ(seen, u"uk");
    EXPECT_EQ(t.prefs.language(), u"uk");
    // Clearing the language removes the key instead of storing an empty value.
    t.prefs.setLanguage(std::nullopt);
    EXPECT_FALSE(t.prefs.store().contains(QStringLiteral("language")));
    EXPECT_FALSE(t.prefs.language());
    // Leaves a known language for whatever runs later in the same process.
    L10n::resolve(QStringLiteral("ru"));
}

TEST(Prefs, RecentSearches)
{
    TempPrefs t;
    Prefs &p = t.prefs;
    QSignalSpy spy(&p, &Prefs::prefsChanged);
    p.addRecentSearch(QStringLiteral("   "));
    EXPECT_EQ(spy.count(), 0);
    // Nine searches for a list that holds eight: q1 falls out, leaving q9 down to q2.
    for (int i = 1; i <= 9; ++i)
        p.addRecentSearch(QStringLiteral("q%1").arg(i));
    QStringList list = p.recentSearches();
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list.front(), u"q9");
    EXPECT_EQ(list.back(), u"q2"); // the oldest dropped
    // A repeated search is trimmed and moved to the front, so nothing else is pushed out.
    p.addRecentSearch(QStringLiteral(" q5 "));
    list = p.recentSearches();
    EXPECT_EQ(list.front(), u"q5");
    EXPECT_EQ(list.count(QStringLiteral("q5")), 1);
    EXPECT_EQ(list.size(), 8);
    p.clearRecentSearches();
    EXPECT_TRUE(p.recentSearches().isEmpty());
    // Nine adds, the repeated q5 and the clearing make 11; the blank search sent nothing.
    EXPECT_EQ(spy.count(), 11);
}
