/*
 * Checks how short date, time, date-time and year text is completed into full values under the
 * Danish and British locale profiles. Missing parts are taken from a reference date, and anything
 * that can't be read gives empty text, or 0 or -1 for the numeric readers. Each TLocaleScope sets
 * the profile for its block only. ClockFixture pins "now" so that QualifyDateTime and ToDateTime
 * give fixed results.
 */
#include <gtest/gtest.h>

#include "LocaleFixture.h"
#include "framework/util/StringCL.h"

namespace {

// Built on first use: the date functions' own constants are not ready during static start-up.
TDateTime March15() {
    // 15 March 2014: an input giving only a day takes March 2014 from it, so "7" becomes the 7th
    // of March 2014.
    return EncodeDate(2014, 3, 15);
}

// Each input with its expected result in each profile; an empty expectation means the input is
// rejected.
struct DateCase {
    const char* Input;
    const char* Danish;  // dd-mm-yyyy
    const char* British; // dd/mm/yyyy
};

TEST(QualifyDate, CompletesShortFormsUnderBothProfiles) {
    // For example, "2412" is day 24, month 12 with the reference year 2014. "3002" asks for 30
    // February and is rejected, and the five digits of "12345" match no accepted form. Dot, dash
    // and slash separators, and year-first input, are read the same way in both profiles.
    const DateCase cases[] = {
        {"7", "07-03-2014", "07/03/2014"},
        {"31", "31-03-2014", "31/03/2014"},
        {" 7 ", "07-03-2014", "07/03/2014"},
        {"2412", "24-12-2014", "24/12/2014"},
        {"241214", "24-12-2014", "24/12/2014"},
        {"20141224", "24-12-2014", "24/12/2014"},
        {"24122014", "24-12-2014", "24/12/2014"},
        {"24.12.2014", "24-12-2014", "24/12/2014"},
        {"2014-12-24", "24-12-2014", "24/12/2014"},
        {"24-12-2014", "24-12-2014", "24/12/2014"},
        {"24/12/2014", "24-12-2014", "24/12/2014"},
        {"0", "", ""},
        {"32", "", ""},
        {"abc", "", ""},
        {"", "", ""},
        {"3002", "", ""},
        {"999999", "", ""},
        {"12345", "", ""},
        {"2014-13-45", "", ""},
        {"xx.yy.zzzz", "", ""},
    };
    // Each case runs under both profiles in separate scopes, so each locale is undone before the
    // next one is set.
    for (const auto& c : cases) {
        {
            TLocaleScope locale("da-DK");
            EXPECT_EQ(TString::QualifyDate(March15(), c.Input, ""), c.Danish) << c.Input;
        }
        {
            TLocaleScope locale("en-GB");
            EXPECT_EQ(TString::QualifyDate(March15(), c.Input, ""), c.British) << c.Input;
        }
    }
}

TEST(QualifyDate, UsesTheReferenceMonthAndTheResultFormat) {
    TLocaleScope locale("da-DK");
    // April has 30 days, so day 31 with an April reference is rejected, while 2016's leap day is
    // accepted. A non-empty third argument sets the result's format.
    EXPECT_EQ(TString::QualifyDate(EncodeDate(2014, 4, 10), "31", ""), "");
    EXPECT_EQ(TString::QualifyDate(EncodeDate(2016, 2, 1), "29", ""), "29-02-2016");
    EXPECT_EQ(TString::QualifyDate(March15(), "7", "yyyymmdd"), "20140307");
}

TEST(QualifyTime, CompletesShortFormsUnderBothProfiles) {
    // Results are always hh:mm, with any seconds dropped. "24" and "12:60" are out of range.
    // "8:30:15" is rejected while "08:30:15" is read, and "ab" gives midnight while "aa:bb" gives
    // nothing.
    const struct {
        const char* Input;
        const char* Expected;
    } cases[] = {
        {"8", "08:00"},     {"24", ""},        {"ab", "00:00"},     {"830", "08:30"},  {"0830", "08:30"},
        {"8.30", "08:30"},  {"8,30", "08:30"}, {"083015", "08:30"}, {"8:30:15", ""},   {"08:30:15", "08:30"},
        {"23:59", "23:59"}, {"24:00", ""},     {"12:60", ""},       {"-1", ""},        {"", ""},
        {"1:2:3", ""},      {"aa:bb", ""},     {"8 30", ""},        {"123456789", ""}, {" 9 ", "09:00"},
    };
    // The same table is used for both profiles, so time reading is expected not to depend on the
    // locale.
    for (const char* profile : {"da-DK", "en-GB"}) {
        TLocaleScope locale(profile);
        for (const auto& c : cases)
            EXPECT_EQ(TString::QualifyTime(c.Input), c.Expected) << profile << " " << c.Input;
    }
}

TEST(QualifyYear, ExpandsTwoDigitYears) {
    const struct {
        const char* Input;
        const char* Expected;
    } cases[] = {{"14", "2014"}, {"51", "1951"}, {"50", "2050"}, {"1999", "1999"}, {"0", ""},
                 {"123", ""},    {"-5", ""},     {"10000", ""},  {"x", ""},        {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TString::QualifyYear(c.Input), c.Expected) << c.Input;
}

// "Now" is fixed at noon on 15 March 2014, and TearDown restores the real clock so later tests
// aren't affected.
class ClockFixture : public DanishLocaleTest {
protected:
    void SetUp() override {
        SetClock([] { return EncodeDate(2014, 3, 15) + EncodeTime(12, 0, 0, 0); });
    }
    void TearDown() override { ResetClock(); }
};

TEST_F(ClockFixture, QualifyDateTimeCompletesBothParts) {
    // A space splits the date part from the time part. A lone date yields only a date, and a
    // leading space before the time yields only a time.
    EXPECT_EQ(TString::QualifyDateTime("7 830"), "07-03-2014 08:30");
    EXPECT_EQ(TString::QualifyDateTime("2412"), "24-12-2014");
    EXPECT_EQ(TString::QualifyDateTime(" 8"), "08:00");
    EXPECT_EQ(TString::QualifyDateTime("junk junk"), "");
}

// Empty or unreadable text gives 0. Seconds are dropped, so 10:20:30 reads as 10:20.
TEST_F(ClockFixture, ToDateTimeReadsCompletedText) {
    EXPECT_EQ(TString::ToDateTime(""), 0);
    EXPECT_EQ(TString::ToDateTime("garbage"), 0);
    EXPECT_DOUBLE_EQ(TString::ToDateTime("20140315"), EncodeDate(2014, 3, 15));
    EXPECT_DOUBLE_EQ(TString::ToDateTime("7 830"), EncodeDate(2014, 3, 7) + EncodeTime(8, 30, 0, 0));
    EXPECT_DOUBLE_EQ(TString::ToDateTime("15-03-2014 10:20:30"),
                     EncodeDate(2014, 3, 15) + EncodeTime(10, 20, 0, 0));
}

TEST(ToTime, GivesMinusOneWithoutATime) {
    TLocaleScope locale("da-DK");
    // -1 means "no time". "0" reads as midnight, which is 0, so the two cases stay apart.
    EXPECT_EQ(TString::ToTime(""), -1);
    EXPECT_EQ(TString::ToTime("25"), -1);
    EXPECT_DOUBLE_EQ(TString::ToTime("830"), EncodeTime(8, 30, 0, 0));
    EXPECT_DOUBLE_EQ(TString::ToTime("0"), 0);
}

} // namespace
