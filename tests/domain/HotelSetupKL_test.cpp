/*
 * Checks the settings table that the settings unit fills on start-up. It covers the counts per
 * kind, page and hotel, the search keys and empty caches the load leaves on each row, defaults
 * that are computed or translated, the report of duplicate keys, and lookups by name. SetUp sends
 * every shown message into Messages. TearDown shuts the test units down, restores the earlier
 * message handler and drops resource translations, so each test calls Startup itself after setting
 * any translation it needs.
 */
#include <gtest/gtest.h>

#include "domain/settings/HotelSetupKL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/ui/Dialogs.h"
#include "support/TestUnits.h"

#include <map>
#include <vector>

namespace {

class HotelSetupKLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The earlier handler is kept so TearDown can put it back. Messages are appended in the
        // order they are shown.
        FPrevious =
            SetShowMessageHandler([this](const std::string& AMessage) { Messages.push_back(AMessage); });
    }
    void TearDown() override {
        // The units are shut down while the capturing handler is still in place. Only then are the
        // handler and the translations restored.
        TestUnits().Shutdown();
        SetShowMessageHandler(FPrevious);
        // A translation set by one test, as in ComputedAndTranslatedDefaults, would otherwise
        // change the defaults computed at the next test's start-up.
        ClearResourceTranslations();
    }

    // Every text passed to the message handler during a test, in order.
    std::vector<std::string> Messages;

private:
    TShowMessageHandler FPrevious;
};

TEST_F(HotelSetupKLTest, TheListHoldsEverySettingByKindPageAndHotel) {
    TestUnits().Startup();
    std::map<TSettingKind, int> kinds;
    std::map<TTabPageName, int> pages;
    int perHotel = 0;
    // Each row is counted once under its kind and once under its page, and rows with PH set are
    // counted as per-hotel.
    for (const TSettingRecord& row : Setting) {
        ++kinds[row.Kind];
        ++pages[row.Tab];
        perHotel += row.PH ? 1 : 0;
    }
    // The eight kind counts below add up to 1516 (1+307+738+421+13+17+14+5), so every row has one
    // of these kinds.
    EXPECT_EQ(SettingCount, 1516);
    EXPECT_EQ(kinds, (std::map<TSettingKind, int>{{skUnknown, 1},
                                                  {skString, 307},
                                                  {skBoolean, 738},
                                                  {skInteger, 421},
                                                  {skTime, 13},
                                                  {skFloat, 17},
                                                  {skDateTime, 14},
                                                  {skDateTimeYYYYMMDD, 5}}));
    EXPECT_EQ(perHotel, 129);
    EXPECT_EQ(pages[tpnToDoRules], 145);
    EXPECT_EQ(pages[tpnOnline], 161);
    // Using operator[] inserts a zero for a page with no rows, so a page holding no settings reads
    // 0 instead of failing.
    EXPECT_EQ(pages[tpnDomino], 0);
    EXPECT_EQ(Setting[SettingCount - 1].Tab, tpnResStatus);
    // The kind name table is pinned exactly as it is stored.
    EXPECT_STREQ(SettingKindNames[skDateTimeYYYYMMDD], "DateTimeYYYMMDD");
    EXPECT_STREQ(TabPageNames[tpnEvents], "Course");
}

TEST_F(HotelSetupKLTest, TheLoadDerivesKeysClearsCachesAndReportsNothing) {
    TestUnits().Startup();
    for (int i = 0; i < SettingCount; ++i) {
        const TSettingRecord& row = Setting[static_cast<size_t>(i)];
        // The ASSERTs stop at the first bad row and stream its index.
        ASSERT_FALSE(row.SearchKey.empty()) << i;
        ASSERT_EQ(row.Loaded, -1) << i;
        ASSERT_TRUE(row.Cached.empty()) << i;
        // Each row's SettingType equals its position, which is what lets Setting[hs...] index the
        // table by enum value.
        ASSERT_EQ(row.SettingType, i);
    }
    EXPECT_EQ(Setting[hsArrDisabling].SearchKey, "ArrDisabling");
    // A derived key need not match the enum name: hsCashierDisabled gets "CashierDisabling".
    EXPECT_EQ(Setting[hsCashierDisabled].SearchKey, "CashierDisabling");
    EXPECT_EQ(Setting[haRealDeleteTransactionUserID].SearchKey, "RealDeleteTransactionUserID");
    // The ha and hs members share one key, and the duplicate check does not report this pair.
    EXPECT_EQ(Setting[hsRealDeleteTransactionUserID].SearchKey, "RealDeleteTransactionUserID");
    // The streamed front() is evaluated only when the expectation fails, which means Messages is
    // not empty at that point.
    EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(HotelSetupKLTest, ComputedAndTranslatedDefaults) {
    // The translation must be set before Startup, because the defaults are computed during it.
    SetResourceTranslation("HotelSetupKL.HeaderGuest", "Gæst");
    TestUnits().Startup();
    EXPECT_EQ(
        Setting[hsCCITransactionTextSetup].Default,
        "[CardTypeText] [CardNo] [ExpireDate] [ResearchNo] [AuthStatus] [AuthCode] [AccountCreditText]");
    const std::string folder = Setting[hsInterface_ISP_DB_LocalFolder].Default;
    // Only the tail of the folder is fixed. The size check proves that something comes before it.
    EXPECT_TRUE(folder.ends_with("\\FirstSpot\\DataSource")) << folder;
    EXPECT_GT(folder.size(), std::string("\\FirstSpot\\DataSource").size());
    EXPECT_EQ(Setting[hsHeaderGuest].Default, "Gæst");
    EXPECT_EQ(Setting[hsHeaderSalesChannel].Default, "Sales Channel");
    EXPECT_EQ(HouseOwnerFilterNames[1], "Only house owner");
    EXPECT_EQ(Setting[hsHotelName].Default, "Hotel");
    EXPECT_EQ(Setting[hsNoOfStars].Default, "1");
}

TEST_F(HotelSetupKLTest, AStoredKeyEqualToAnEarlierKeyIsReportedOnce) {
    TestUnits().Startup();
    // Every key is restored from SettingConstants, and then the last three keys are overwritten to
    // plant duplicates.
    for (int i = 0; i < SettingCount; ++i)
        Setting[static_cast<size_t>(i)].SearchKey = SettingConstants[static_cast<size_t>(i)].SearchKey;
    // Differing in case and padded with spaces, this key is still treated as equal to
    // ArrDisabling. The message keeps the stored text with its spaces.
    Setting[SettingCount - 3].SearchKey = " arrdisabling ";
    Setting[SettingCount - 2].SearchKey = "Twice";
    // Two later rows with the same key give one message, which names the earlier key first.
    Setting[SettingCount - 1].SearchKey = "TWICE";
    // CompleteSettingTable is called directly so the duplicate check runs again over the edited
    // keys.
    THotelSetupKLUnit::CompleteSettingTable();
    EXPECT_EQ(Messages,
              (std::vector<std::string>{
                  "HotelSetupKL.initialization: A setting is present twice!\r\rArrDisabling =  arrdisabling ",
                  "HotelSetupKL.initialization: A setting is present twice!\r\rTwice = TWICE"}));
}

// No fixture and no Startup: name lookups work on the constants alone.
TEST(HotelSetupTL, MembersByName) {
    EXPECT_STREQ(SettingName(hsArrDisabling), "hsArrDisabling");
    // The lookup by name ignores case. An unknown name gives an empty optional.
    EXPECT_EQ(SettingByName("HSARRDISABLING"), hsArrDisabling);
    EXPECT_EQ(SettingByName("haRealDeleteTransactionUserID"), haRealDeleteTransactionUserID);
    EXPECT_EQ(SettingByName("NoSuchSetting"), std::nullopt);
}

} // namespace
