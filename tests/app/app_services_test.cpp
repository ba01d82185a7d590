#include "app/app_services.h"
#include "nearby/nearby.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A second copy of the program reads the library that the first one holds; items offered to
// it over nearby sharing could not be stored, so it declines them instead of taking them.
TEST(AppServicesNearby, ACopyThatOnlyReadsTheLibraryDeclinesOfferedItems)
{
    // Sharing stays off here (the server is not what is tested); the setting is put back after.
    struct NearbyOff {
        QSettings settings{QStringLiteral("Mivora"), QStringLiteral("Mivora")};
        const QVariant before = settings.value(QStringLiteral("nearby.enabled"));
        NearbyOff() { settings.setValue(QStringLiteral("nearby.enabled"), false); }
        ~NearbyOff()
        {
            if (before.isValid())
                settings.setValue(QStringLiteral("nearby.enabled"), before);
            else
                settings.remove(QStringLiteral("nearby.enabled"));
        }
    } nearbyOff;
    std::optional<std::optional<QString>> answer;
    const IncomingTransfer items{"Phone", "ios", R"({"videos":[{"url":"https://example.com/a"}]})",
                                 [&](const std::optional<QString> &t) { answer = t; }};
    {
        auto first = std::make_unique<LibraryLock>(Library::defaultFilePath());
        ASSERT_TRUE(first->tryLock());
        const auto second = AppServices::start({});
        ASSERT_FALSE(second->library->writable());
        EXPECT_FALSE(Nearby::instance().accept(items));
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->has_value());
    }
    // The copy that owns the library takes them.
    answer.reset();
    const auto owner = AppServices::start({});
    ASSERT_TRUE(owner->library->writable());
    EXPECT_TRUE(Nearby::instance().accept(items));
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("none")));
}

} // namespace
