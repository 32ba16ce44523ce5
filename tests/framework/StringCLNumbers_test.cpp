/*
 * Checks currency reading and number formatting under the Danish and British profiles. Expected
 * amounts go through Amount, written with '.' as the decimal point in every profile, even where
 * the input uses the locale's own separators. TLocaleScope sets the profile for each case or
 * block.
 */
#include <gtest/gtest.h>

#include "LocaleFixture.h"
#include "framework/util/StringCL.h"

namespace {

Currency Amount(const char* text) {
    return Currency::FromString(text);
}

// Currency text and thousand separators are skipped ("kr. 1.234,50" → 1234.5). Blank text, a
// second decimal comma, a stray '-' or 20 digits give the fallback. ToCurr gives a zero Currency
// instead.
TEST(ToCurrDef, ReadsAmountsOrGivesTheDefault) {
    const Currency fallback = Amount("-1");
    const struct {
        const char* Profile;
        const char* Input;
        const char* Expected;
    } cases[] = {
        {"da-DK", "kr. 1.234,50", "1234.5"},
        {"da-DK", "-12,5", "-12.5"},
        {"da-DK", "abc", "-1"},
        {"da-DK", "", "-1"},
        {"da-DK", "   ", "-1"},
        {"da-DK", "1-2", "-1"},
        {"da-DK", "1,2,3", "-1"},
        {"da-DK", "99999999999999999999", "-1"},
        {"en-GB", "£1,234.50", "1234.5"},
        {"en-GB", "1234", "1234"},
        {"en-GB", "--", "-1"},
    };
    for (const auto& c : cases) {
        TLocaleScope locale(c.Profile);
        EXPECT_EQ(TString::ToCurrDef(c.Input, fallback), Amount(c.Expected)) << c.Profile << " " << c.Input;
    }
    TLocaleScope locale("da-DK");
    EXPECT_EQ(TString::ToCurr("x"), Currency());
}

// A leading space stops the number from being read, so " 100 EUR" leaves 0 and puts the digits
// into the code as "100EUR". A non-breaking space groups thousands. Inside the code, spaces and
// dashes are dropped.
TEST(ExtractCurrencyNumberAndCurrencyCode, SplitsAmountAndCode) {
    TLocaleScope locale("da-DK");
    const struct {
        const char* Input;
        const char* Value;
        const char* Code;
    } cases[] = {
        {"100,50 EUR", "100.5", "EUR"},
        {" 100 EUR", "0", "100EUR"},
        {"1\xC2\xA0"
         "000,25DKK",
         "1000.25", "DKK"},
        {"EUR", "0", "EUR"},
        {"12,5", "12.5", ""},
        {"--- U S D", "0", "USD"},
    };
    for (const auto& c : cases) {
        Currency value = Amount("7");
        std::string code = "stale";
        TString::ExtractCurrencyNumberAndCurrencyCode(c.Input, value, code);
        EXPECT_EQ(value, Amount(c.Value)) << c.Input;
        EXPECT_EQ(code, c.Code) << c.Input;
    }
    // Blank input leaves both outputs untouched.
    Currency value = Amount("7");
    std::string code = "kept";
    TString::ExtractCurrencyNumberAndCurrencyCode("  ", value, code);
    EXPECT_EQ(value, Amount("7"));
    EXPECT_EQ(code, "kept");
}

// The first argument is the number of decimals. Rounding is half away from zero: 1234567.5 gives
// 1.234.568 and -0.005 gives -0,01.
TEST(FormatPrice, GroupsThousandsWithTheLocaleSeparators) {
    {
        TLocaleScope locale("da-DK");
        EXPECT_EQ(TString::FormatPrice(0, Amount("1234567.5")), "1.234.568");
        EXPECT_EQ(TString::FormatPrice(2, Amount("1234.5")), "1.234,50");
        EXPECT_EQ(TString::FormatPrice(2, Amount("-0.005")), "-0,01");
        EXPECT_EQ(TString::FormatPrice(0, Amount("0")), "0");
    }
    TLocaleScope locale("en-GB");
    EXPECT_EQ(TString::FormatPrice(3, Amount("1234.5")), "1,234.500");
}

// Padding adds zeros on the left of the whole text, so -5 becomes "0-5", and longer numbers are
// not cut. LeadingZeros keeps the sign in front. LeftPadStr cuts to the width by characters, and
// ZOIntToStrNoZero turns 0 into "".
TEST(FormatNumber, PadsWithZeros) {
    EXPECT_EQ(TString::FormatNumber(42, 6), "000042");
    EXPECT_EQ(TString::FormatNumber(-5, 3), "0-5");
    EXPECT_EQ(TString::FormatNumber(1234567, 6), "1234567");
    EXPECT_EQ(TString::FormatCompleteNumber(123, 0, true, U'-'), "000123    ");
    EXPECT_EQ(TString::FormatCompleteNumber(123, 0, false, U'-'), "000123");
    EXPECT_EQ(TString::FormatCompleteNumber(123, 2, true, U'-'), "000123-002");
    EXPECT_EQ(TString::LeadingZeros(4, -7), "-0007");
    EXPECT_EQ(TString::LeadingZeros(0, 12), "12");
    EXPECT_EQ(TString::LeftPadStr("7", U'0', 3), "007");
    EXPECT_EQ(TString::LeftPadStr("æøåx", U' ', 3), "æøå");
    EXPECT_EQ(TString::LeftPadStr("ab", U'·', 4), "··ab");
    EXPECT_EQ(TString::ZOIntToStrNoZero(0), "");
    EXPECT_EQ(TString::ZOIntToStrNoZero(-3), "-3");
}

// Only Null gets the default; Unassigned gives "".
TEST(VarToStrDef, DefaultOnlyForNull) {
    EXPECT_EQ(TString::VarToStrDef(Null(), "none"), "none");
    EXPECT_EQ(TString::VarToStrDef(Unassigned(), "none"), "");
    EXPECT_EQ(TString::VarToStrDef(Variant(12), "none"), "12");
}

} // namespace
