/*
 * Tests TDateTime as a day count from 1899-12-30 with the time as the fraction, covering encoding,
 * decoding, formatting by format letters, parsing by the short date format and the two-digit year
 * window.
 */
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

TEST(DateTime, EncodesAndDecodesAroundTheEpoch) {
    struct Case {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {2026, 12, 15, 46371}, {1899, 12, 29, -1}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        // Packing year, month and day into one number lets one comparison cover all three.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
    // 2023 is not a leap year.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    // DayOfWeek counts Sunday as 1, so Tuesday is 3.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3); // a Tuesday
}

TEST(DateTime, DecodesTimeRoundedToTheMillisecond) {
    const TDateTime dt = EncodeDate(2026, 1, 31) + EncodeTime(23, 59, 59, 999);
    int h = 0, n = 0, s = 0, z = 0;
    DecodeTime(dt, h, n, s, z);
    EXPECT_EQ((std::vector<int>{h, n, s, z}), (std::vector<int>{23, 59, 59, 999}));
    // 86400000 milliseconds in a day minus one.
    EXPECT_EQ(MillisecondOfDay(dt), 86399999);
    // Negative serials keep the time as a positive fraction of the day.
    DecodeTime(-1.25, h, n, s, z);
    // A quarter of a day is 6 hours.
    EXPECT_EQ(h, 6);
}

TEST(DateTime, FormatsWithTheRunTimeLetters) {
    // The defaults give Danish names and a day-month-year order split by '-', which dmy below
    // relies on.
    TFormatSettings fs;
    fs.DateSeparator = '/';
    fs.ShortDateFormat = "dd/mm/yyyy";
    const TDateTime dt = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 42);
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {{"yyyymmdd", "20260307"},
                 {"yy-m-d", "26-3-7"},
                 {"hh:nn:ss,zzz", "14:05:09,042"},
                 {"h:mm", "14:05"}, // m after h is minutes
                 {"hh:nn am/pm", "02:05 pm"},
                 {"dddd d. mmmm", "lørdag 7. marts"},
                 {"ddddd", "07/03/2026"},
                 {"'yyyy' \"mm\" yyyy", "yyyy mm 2026"},
                 {"z", "42"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, dt, fs), c.expected) << c.format;
}

TEST(DateTime, ParsesInTheOrderOfTheShortDateFormat) {
    TFormatSettings dmy;
    TFormatSettings mdy;
    mdy.ShortDateFormat = "m/d/yyyy";
    mdy.DateSeparator = '/';
    TDateTime dt = 0;
    ASSERT_TRUE(TryStrToDate("15-12-2026", dt, dmy));
    EXPECT_DOUBLE_EQ(dt, EncodeDate(2026, 12, 15));
    ASSERT_TRUE(TryStrToDate("12/15/2026", dt, mdy));
    EXPECT_DOUBLE_EQ(dt, EncodeDate(2026, 12, 15));
    // A day past the month's end, text with no numbers and four parts all fail.
    EXPECT_FALSE(TryStrToDate("31-02-2026", dt, dmy));
    EXPECT_FALSE(TryStrToDate("garbage", dt, dmy));
    EXPECT_FALSE(TryStrToDate("1-2-3-4", dt, dmy));
    ASSERT_TRUE(TryStrToDateTime("15-12-2026 13:45:10", dt, dmy));
    EXPECT_DOUBLE_EQ(dt, EncodeDate(2026, 12, 15) + EncodeTime(13, 45, 10, 0));
    ASSERT_TRUE(TryStrToTime("1:30 PM", dt, dmy));
    EXPECT_DOUBLE_EQ(dt, EncodeTime(13, 30, 0, 0));
    EXPECT_FALSE(TryStrToTime("25:00", dt, dmy));
}

TEST(DateTime, TwoDigitYearsSlideWithTheClock) {
    // With the clock at 2026-06-01 two-digit years fall in 1976 to 2075, and a missing year takes
    // the clock's year.
    SetClock([] { return EncodeDate(2026, 6, 1); });
    TDateTime dt = 0;
    ASSERT_TRUE(TryStrToDate("01-01-75", dt));
    EXPECT_EQ(YearOf(dt), 2075);
    ASSERT_TRUE(TryStrToDate("01-01-76", dt));
    EXPECT_EQ(YearOf(dt), 1976);
    ASSERT_TRUE(TryStrToDate("24-12", dt));
    EXPECT_DOUBLE_EQ(dt, EncodeDate(2026, 12, 24));
    ResetClock();
}
