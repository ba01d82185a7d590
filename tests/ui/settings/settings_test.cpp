/*
 * Tests the settings screen's state object and the library statistics without any interface.
 * SettingsEnv joins preferences in a temporary ini file, a library and the nearby sharing object,
 * so a test can change a setting and check both the live effect and what reached the file.
 * StatsEnv fills a library with items of known age, source and category, and LibraryStats::of()
 * computes the figures for a fixed moment. The language is global state, which is why the
 * environments and some tests set it themselves.
 */
#include "core/l10n.h"
#include "data/library.h"
#include "data/prefs.h"
#include "nearby/nearby.h"
#include "ui/settings/settings_state.h"
#include "ui/settings/stats_model.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// GoogleTest finds this printer through the namespace of QString, the global one, so it has to
// stay outside the anonymous namespace below.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Members are built in the order they are declared: the directory gives the file paths, and the
// settings object takes the three objects above it. Destruction runs the other way round.
struct SettingsEnv {
    QTemporaryDir dir;
    QString prefsFile = dir.filePath(QStringLiteral("prefs.ini"));
    Library library{dir.filePath(QStringLiteral("lib.json"))};
    Prefs prefs{std::make_unique<QSettings>(prefsFile, QSettings::IniFormat)};
    Nearby nearby{nullptr};
    SettingsState settings{prefs, library, nearby, nullptr};

    SettingsEnv()
    {
        // No explicit choice and Russian as the system language, so that "auto" gives Russian on
        // any machine.
        L10n::resolveWithSystem(std::nullopt, QStringLiteral("ru"));
        library.load();
    }
    // A test may have switched the language to English, and that would carry over into the next
    // one.
    ~SettingsEnv() { L10n::resolveWithSystem(std::nullopt, QStringLiteral("ru")); }
    // What another run of the program reads.
    QVariant stored(const QString &key)
    {
        // QSettings delays its writes, so they are flushed before a second object reads the file.
        // A key that is not stored comes back as an invalid QVariant.
        prefs.store().sync();
        return QSettings(prefsFile, QSettings::IniFormat).value(key);
    }
};

TEST(Settings, LanguageChoiceFollowsTheStoredValue)
{
    SettingsEnv env;
    EXPECT_EQ(env.settings.language(), u"auto");
    env.settings.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(env.stored(QStringLiteral("language")).toString(), u"en");
    EXPECT_EQ(L10n::code(), u"en");
    // Every text changes at once, also the screen's own.
    EXPECT_EQ(env.settings.themeChoices()[0].toMap().value(QStringLiteral("label")).toString(), u"Auto");
    EXPECT_EQ(env.settings.languageChoices()[1].toMap().value(QStringLiteral("label")).toString(), u"RU");
    env.settings.setLanguage(QStringLiteral("auto"));
    // "auto" is kept as the absence of the key, not as a value of its own.
    EXPECT_FALSE(env.stored(QStringLiteral("language")).isValid());
    EXPECT_EQ(env.settings.language(), u"auto");
}

TEST(Settings, SwitchesAndChoicesPersistAtOnce)
{
    SettingsEnv env;
    QSignalSpy changes(&env.settings, &SettingsState::prefsChanged);
    env.settings.setTheme(QStringLiteral("dark"));
    env.settings.setAutoSort(false);
    EXPECT_EQ(env.stored(QStringLiteral("theme")).toString(), u"dark");
    EXPECT_EQ(env.stored(QStringLiteral("sort.auto")).toBool(), false);
    EXPECT_EQ(env.settings.theme(), u"dark");
    EXPECT_FALSE(env.settings.autoSort());
    // At least one signal for each of the two changes; extra ones are allowed.
    EXPECT_GE(changes.size(), 2);
}

TEST(Settings, NearbySwitchStopsAndStartsUnderTheStoredOrSystemName)
{
    SettingsEnv env;
    env.settings.setNearby(true);
    EXPECT_TRUE(env.nearby.isStarted());
    // No name has been stored yet, so sharing starts under the system's default.
    EXPECT_EQ(env.nearby.deviceName(), Nearby::defaultDeviceName());
    env.settings.setNearby(false);
    EXPECT_FALSE(env.nearby.isStarted());
    EXPECT_EQ(env.stored(QStringLiteral("nearby.enabled")).toBool(), false);

    // Set while sharing is off: the stored name is read at the next start and takes the place of
    // the default.
    env.prefs.setNearbyName(QStringLiteral("Studio"));
    env.settings.setNearby(true);
    EXPECT_TRUE(env.nearby.isStarted());
    EXPECT_EQ(env.nearby.deviceName(), u"Studio");
    EXPECT_EQ(env.nearby.deviceId(), env.prefs.nearbyId());
    env.nearby.stop();
}

TEST(Settings, DeviceNameField)
{
    SettingsEnv env;
    env.settings.setNearby(true);
    EXPECT_EQ(env.settings.deviceName(), Nearby::defaultDeviceName());

    // Surrounding spaces are trimmed before the name is stored, and a running Nearby takes the new
    // name at once.
    env.settings.submitDeviceName(QStringLiteral("  Edit bay  "));
    EXPECT_EQ(env.prefs.nearbyName(), u"Edit bay");
    EXPECT_EQ(env.nearby.deviceName(), u"Edit bay");

    // Blank: stored as "", and advertising goes on under the name in use.
    env.settings.submitDeviceName(QStringLiteral("   "));
    EXPECT_EQ(env.stored(QStringLiteral("nearby.name")).toString(), u"");
    EXPECT_TRUE(env.nearby.isStarted());
    EXPECT_EQ(env.nearby.deviceName(), u"Edit bay");

    // With sharing off the name is kept for the next start, and nothing starts now.
    env.settings.setNearby(false);
    env.settings.submitDeviceName(QStringLiteral("Later"));
    EXPECT_FALSE(env.nearby.isStarted());
    EXPECT_EQ(env.prefs.nearbyName(), u"Later");
    // A second state object over the same preferences stands for the screen being opened again.
    SettingsState reopened(env.prefs, env.library, env.nearby, nullptr);
    EXPECT_EQ(reopened.deviceName(), u"Later");
}

TEST(Settings, ItemsSubtitleCountsInRussianPlurals)
{
    SettingsEnv env;
    // 1, 2 and 5 call for the three Russian plural forms. The counts must rise, because the loop
    // below only adds items.
    const std::vector<std::pair<int, const char *>> cases{
        {1, "1 материал"}, {2, "2 материала"}, {5, "5 материалов"}};
    int added = 0;
    for (const auto &[n, text] : cases) {
        // The counter carries over between cases: one item is added, then one more, then three. It
        // also numbers the URLs, so no two are the same.
        while (added < n)
            env.library.add(QUrl(QStringLiteral("https://example.com/%1").arg(added++)));
        EXPECT_EQ(env.settings.itemsText(), QString::fromUtf8(text));
    }
}

TEST(Settings, AboutGroupRows)
{
    SettingsEnv env;
    EXPECT_EQ(env.settings.versionTitle(), u"Mivora 1.0.0");
    EXPECT_EQ(env.settings.versionSubtitle(), QStringLiteral("Сборка 9 · ") + SettingsState::_platformName());
    EXPECT_FALSE(SettingsState::_platformName().isEmpty());

    // While the check runs only the version row shows.
    EXPECT_EQ(env.settings.updateRow(), u"");
    // An empty optional means the check has finished and found no update, unlike the state before
    // the call, when no result was known.
    env.settings.setUpdate(std::nullopt);
    EXPECT_EQ(env.settings.updateRow(), u"latest");
    EXPECT_EQ(env.settings.updateTitle(), u"Установлена последняя версия");

    env.settings.setUpdate(AppUpdate{QStringLiteral("1.2"), QStringLiteral("https://x/get"), {}});
    EXPECT_EQ(env.settings.updateRow(), u"update");
    EXPECT_EQ(env.settings.updateTitle(), u"Доступна версия 1.2");
    EXPECT_EQ(env.settings.updateSubtitle(), u"Нажмите, чтобы скачать");
    // With a third value the subtitle shows that text; without one, as above, it falls back to the
    // prompt to download.
    env.settings.setUpdate(AppUpdate{QStringLiteral("1.2"), {}, QStringLiteral("Быстрее")});
    EXPECT_EQ(env.settings.updateSubtitle(), u"Быстрее");
}

TEST(Settings, SaveBackupWritesTheLibraryOrSaysItFailed)
{
    SettingsEnv env;
    env.library.add(QUrl(QStringLiteral("https://example.com/a")));
    // Each notice carries its text as the first argument and an icon name as the second.
    QSignalSpy notices(&env.settings, &SettingsState::noticeRequested);

    EXPECT_TRUE(env.settings.backupLocation().fileName().endsWith(u".json"));
    const QString path = env.dir.filePath(QStringLiteral("copy.json"));
    EXPECT_TRUE(env.settings.saveBackup(QUrl::fromLocalFile(path)));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), u"Копия сохранена");
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("https://example.com/a"));

    // The parent directories do not exist and saving does not create them, so the write must fail:
    // false is returned and a different notice is sent.
    const QString blocked = env.dir.filePath(QStringLiteral("missing/dir/copy.json"));
    EXPECT_FALSE(env.settings.saveBackup(QUrl::fromLocalFile(blocked)));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_NE(notices[1][0].toString(), u"Копия сохранена");
    EXPECT_EQ(notices[1][1].toString(), u"exclamationmark.circle");

    // Loading the copy back adds nothing new.
    env.settings.importFile(QUrl::fromLocalFile(path));
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[2][0].toString(), u"Новых видео нет — всё уже в Mivora");
}

struct StatsEnv {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("lib.json"))};
    // A fixed moment passed to LibraryStats::of(), so the ages do not depend on when the test
    // runs.
    const QDateTime now = QDateTime(QDate(2025, 4, 20), QTime(12, 0), Qt::UTC);
    // Gives each item its own URL, so add() does not meet one that is already in the library.
    int next = 0;
    StatsEnv() { library.load(); }
    Video *add(const QString &host, const QString &category, int daysAgo, bool watched = false)
    {
        Video *v =
            library.add(QUrl(QStringLiteral("https://%1/v/%2").arg(host).arg(next++))).video;
        library.setCategory(v, category);
        // The extra minute puts even a zero-day item in the past and keeps the others off the
        // exact boundary: 7 becomes seven days and one minute, just outside the week.
        v->createdAt = now.addSecs(-qint64(daysAgo) * 86400 - 60);
        v->isWatched = watched;
        library.changed(v);
        return v;
    }
};

TEST(Statistics, EmptyLibrary)
{
    StatsEnv env;
    const LibraryStats s = LibraryStats::of(env.library, env.now);
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(s.week, 0);
    // With no items there is nothing to divide by, and the share is still given as zero.
    EXPECT_EQ(s.watched, u"0%");
    EXPECT_TRUE(s.sources.empty());
    EXPECT_TRUE(s.categories.empty());
}

TEST(Statistics, TilesAndBars)
{
    L10n::resolveWithSystem(std::nullopt, QStringLiteral("ru"));
    StatsEnv env;
    env.add(QStringLiteral("youtube.com"), QStringLiteral("sound"), 0, true);
    env.add(QStringLiteral("youtu.be"), QStringLiteral("sound"), 6, true);
    env.add(QStringLiteral("example.com"), QStringLiteral("custom:Свадьбы"), 7);
    const LibraryStats s = LibraryStats::of(env.library, env.now);
    EXPECT_EQ(s.total, 3);
    EXPECT_EQ(s.week, 2); // six days and some minutes ago counts; seven does not
    // Two of three are watched, 66.7 percent, which is rounded and not cut off.
    EXPECT_EQ(s.watched, u"67%");

    ASSERT_EQ(s.sources.size(), 2u);
    // Both hosts count as one source. The ratio is relative to the largest bar and not to the
    // total: 2 / 2 = 1.0 here and 1 / 2 = 0.5 for the other.
    EXPECT_EQ(s.sources[0], (LibraryStats::Bar{QStringLiteral("YouTube"), {}, 2, 1.0}));
    EXPECT_EQ(s.sources[1].count, 1);
    EXPECT_DOUBLE_EQ(s.sources[1].ratio, 0.5);

    ASSERT_EQ(s.categories.size(), 2u);
    EXPECT_EQ(s.categories[0].count, 2);
    EXPECT_FALSE(s.categories[0].icon.isEmpty());
    // A custom category has its name and no icon.
    EXPECT_EQ(s.categories[1].label, u"Свадьбы");
    EXPECT_EQ(s.categories[1].icon, u"");
}

TEST(Statistics, OnlyTheTwelveLargestCategories)
{
    StatsEnv env;
    const auto &all = ItemCategories::all();
    // Category number c gets c + 1 items, so the counts run from 1 to 15. The twelve largest are
    // 15 down to 4, and those with 1, 2 and 3 items drop out.
    for (int c = 0; c < 15; ++c)
        for (int i = 0; i <= c; ++i)
            env.add(QStringLiteral("example.com"), ItemCategories::name(all[size_t(c)]), 1);
    const LibraryStats s = LibraryStats::of(env.library, env.now);
    ASSERT_EQ(s.categories.size(), 12u);
    EXPECT_EQ(s.categories.front().count, 15);
    EXPECT_EQ(s.categories.back().count, 4);
    // Index 14 is the category that was given 15 items.
    EXPECT_EQ(s.categories.front().label, ItemCategories::title(all[14]));
}

} // namespace
