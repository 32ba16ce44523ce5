// The typed settings on a real SQLite database: the texts each kind is stored as, the kind check,
// and writes that fail: rolled back with the store's copy and cache reading what the database
// holds.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SettingsDbFixture.h"
#include "domain/session/LoggedInUser.h"
#include "domain/settings/HotelSetupKL.h"
#include "domain/settings/HotelSetupTX.h"
#include "platform/rtl/FormatSettings.h"

namespace {

class HotelSetupTXTest : public SettingsDbTest {
protected:
    void SetUp() override {
        SettingsDbTest::SetUp();
        // The source reads FUser on each call, so the failure cases can log out by setting it to
        // 0.
        FPrevious = TLoggedInUser::SetSource([this] { return FUser; });
        // The format settings are saved here and restored in TearDown, because tests change the
        // separators.
        FFormat = FormatSettings();
    }
    void TearDown() override {
        FormatSettings() = FFormat;
        TLoggedInUser::SetSource(FPrevious);
        SettingsDbTest::TearDown();
    }
    // Reads the global text straight from the database, bypassing the store's cache. The key is
    // spliced into the SQL as given.
    std::string Stored(const std::string& AKey) const {
        return Scalar("SELECT KeyValue FROM HotelSetup WHERE SEARCHKEY = '" + AKey + "'");
    }

    int FUser = 7;

private:
    TLoggedInUserSource FPrevious;
    TFormatSettings FFormat;
};

TEST_F(HotelSetupTXTest, BooleansAreStoredAsDigitsAndCached) {
    EXPECT_TRUE(THotelSetupTX::SettingBool(hsExtrasEnabled, 0, {})) << "the default";
    // The write stores the boolean as "0", and it also fills the cache, which is why the later
    // update is not seen.
    EXPECT_TRUE(THotelSetupTX::SetSettingBool(hsExtrasEnabled, false, 0, "", ""));
    EXPECT_EQ(Stored("ExtrasEnabled"), "0");
    RunOnDatabase("UPDATE HotelSetup SET KeyValue = '1'");
    EXPECT_FALSE(THotelSetupTX::SettingBool(hsExtrasEnabled, 0, {})) << "from the cache";
}

TEST_F(HotelSetupTXTest, EachKindIsStoredAsItsText) {
    FormatSettings().TimeSeparator = ':';
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    THotelSetupTX::SetSettingTime(hsArr24HoursStarts, EncodeTime(7, 5, 0, 0), 0, "", "");
    THotelSetupTX::SetSettingInt(hsCentralBookingType, 7, 0, "", "");
    THotelSetupTX::SetSettingFloat(hsVATValue1, 12.5, 0, "", "");
    THotelSetupTX::SetSettingDateTimeYYYYMMDD(hsBonusPointsExpiredDate, EncodeDate(2026, 3, 5), 0, "", "");
    // Times are stored as two-digit hours and minutes joined by the time separator.
    EXPECT_EQ(Stored("Arr24HoursStarts"), "07:05");
    EXPECT_EQ(Stored("CentralBookingType"), "7");
    // The float is stored with the decimal separator in force at the time of writing.
    EXPECT_EQ(Stored("VATValue1"), "12,5");
    EXPECT_EQ(Stored("BonusPointsExpiredDate"), "20260305");
    // Clearing the cache makes the reads below parse the stored texts.
    THotelSetupTX::CacheClear();
    EXPECT_DOUBLE_EQ(THotelSetupTX::SettingTime(hsArr24HoursStarts, 0), EncodeTime(7, 5, 0, 0));
    EXPECT_EQ(THotelSetupTX::SettingInt(hsCentralBookingType, 0), 7);
    EXPECT_EQ(THotelSetupTX::SettingDateTimeYYYYMMDD(hsBonusPointsExpiredDate, 0), EncodeDate(2026, 3, 5));
    FormatSettings().DecimalSeparator = '.';
    FormatSettings().ThousandSeparator = ',';
    // A text written with ',' still reads as 12.5 after the separator becomes '.'.
    EXPECT_DOUBLE_EQ(THotelSetupTX::SettingFloat(hsVATValue1, 0), 12.5) << "written under another locale";
    // hsDateOpening has no row and an empty default, which reads as 0.
    EXPECT_EQ(THotelSetupTX::SettingDateTime(hsDateOpening, 0), 0) << "an empty text";
}

TEST_F(HotelSetupTXTest, TypedFunctionsRefuseSettingsOfAnotherKind) {
    const std::string tail = ": SettingKind is not correct for HotelSetupKL.Setting.SearchKey: ";
    struct TCase {
        std::function<void()> Call;
        std::string Message;
    };
    // The message names the check in each typed function, such as SettingInteger for SettingInt.
    // The setter for booleans names SettingBoolean.
    const std::vector<TCase> cases = {
        {[] { THotelSetupTX::SettingInt(hsExtrasEnabled, 0); },
         "HotelSetupTX.SettingInteger" + tail +
             "ExtrasEnabled or developer is using wrong Setting function!"},
        {[] { THotelSetupTX::SettingTime(hsArrDisabling, 0); },
         "HotelSetupTX.SettingTime" + tail + "ArrDisabling or developer is using wrong Setting function!"},
        {[] { THotelSetupTX::SettingDateTimeYYYYMMDD(hsHotelName, 0); },
         "HotelSetupTX.SettingDateTimeYYYMMDD" + tail +
             "HotelName or developer is using wrong Setting function!"},
        {[] { THotelSetupTX::SetSettingBool(hsHotelName, true, 0, "", ""); },
         "HotelSetupTX.SettingBoolean" + tail + "HotelName or developer is using wrong Setting function!"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MessageOf(c.Call), "Exception: " + c.Message);
    // A refused setter writes no row.
    EXPECT_EQ(Scalar("SELECT count(*) FROM HotelSetup"), "0");
    // The untyped read returns the boolean's default text "1".
    EXPECT_EQ(THotelSetupTX::Setting(hsExtrasEnabled, 0, {}), "1") << "the untyped read takes any kind";
}

TEST_F(HotelSetupTXTest, AFailedWriteIsRolledBackAndNotReadAfterwards) {
    struct TCase {
        std::string Name;
        int Customer;
        std::string Trigger; // the table whose insert fails
        int User;
    };
    const std::vector<TCase> cases = {
        {"nobody logged in", 0, "", 0},
        {"the log fails after the row", 0, "LogCorvane", 7},
        {"the hotel's link fails", 12, "HotelSetupValueXTab", 7},
    };
    for (const TCase& c : cases) {
        FUser = c.User;
        // The trigger aborts any insert into the named table, so the write fails at that step.
        if (!c.Trigger.empty())
            RunOnDatabase("CREATE TRIGGER Refuse BEFORE INSERT ON " + c.Trigger +
                          " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // MessageOf yields "no exception" only when the call does not throw. Any other text means
        // the write failed.
        EXPECT_NE(MessageOf([&] { THotelSetupTX::SetSettingInt(hsNoOfBeds, 80, c.Customer, "", ""); }),
                  "no exception")
            << c.Name;
        // No global row is left behind, and both reads still give the default "0". This shows the
        // shared copy and the cache were not left holding 80.
        EXPECT_EQ(Scalar("SELECT count(*) FROM HotelSetup"), "0") << c.Name;
        EXPECT_EQ(THotelSetupTX::Setting(hsNoOfBeds, 0, {}), "0") << c.Name;
        EXPECT_EQ(THotelSetupTX::Setting(hsNoOfBeds, 12, {}), "0") << c.Name;
        if (!c.Trigger.empty())
            RunOnDatabase("DROP TRIGGER Refuse");
    }
    FUser = 7;
    // Once nothing refuses it, a hotel's write succeeds and leaves the global value at 0.
    EXPECT_TRUE(THotelSetupTX::SetSettingInt(hsNoOfBeds, 80, 12, "", ""));
    EXPECT_EQ(THotelSetupTX::SettingInt(hsNoOfBeds, 12), 80);
    EXPECT_EQ(THotelSetupTX::SettingInt(hsNoOfBeds, 0), 0);
}

} // namespace
