/*
 * Checks the runtime-library text routines against fixed expected strings: Format specifiers and
 * their errors, integer and float parsing and printing, FormatFloat pictures, currency text,
 * trimming and case mapping, locale collation, character-based indexing, replacement and named
 * settings profiles. Most cases pass an explicitly loaded settings profile, so their results do
 * not depend on global state. The collation and string-list tests instead replace the process-wide
 * FormatSettings() and use a scope guard to put the old value back. Conversion failures surface as
 * EConvertError, and the tests compare its message word for word.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include "support/ScopeGuard.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace {

// One row of the parameterised Format table: the format string, its arguments as Variants and the
// exact text expected back.
struct FormatCase {
    const char* Fmt;
    std::vector<Variant> Args;
    const char* Expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FormatsWithDanishSettings) {
    const FormatCase& c = GetParam();
    // Every row runs under the da-DK profile, so ',' is the decimal separator and '.' groups
    // thousands, as in "%n" giving "1.234.567,89".
    EXPECT_EQ(Format(c.Fmt, c.Args, LoadFormatSettingsProfile("da-DK")), c.Expected);
}

// Notable rows: "%.3d" pads to three digits without counting the sign. "%u" and "%x" on -1 show
// the 32-bit unsigned pattern. "%.0f" on 2.5 gives "3" and "%.2f" on 0.125 gives "0,13", so exact
// halves round away from zero. "%1:s %0:s %s" gives "b a b", so an unindexed spec continues after
// the last explicit index. "%.2s" counts characters rather than bytes. "%*d" takes width 4 from
// the argument list before the value 7.
INSTANTIATE_TEST_SUITE_P(
    Specifiers, FormatTest,
    ::testing::Values(
        FormatCase{"%s.%s: %s", {"TPool", "Create", "x"}, "TPool.Create: x"}, FormatCase{"%d%%", {42}, "42%"},
        FormatCase{"%5d|%-5d|", {42, 42}, "   42|42   |"}, FormatCase{"%.3d", {-5}, "-005"},
        FormatCase{"%d", {int64_t{-9000000000}}, "-9000000000"}, FormatCase{"%u", {-1}, "4294967295"},
        FormatCase{"%x %.4X", {255, 10}, "FF 000A"}, FormatCase{"%x", {-1}, "FFFFFFFF"},
        FormatCase{"%f", {1.5}, "1,50"}, FormatCase{"%.0f %.1f", {2.5, 0.25}, "3 0,3"},
        FormatCase{"%.2f", {0.125}, "0,13"}, FormatCase{"%n", {1234567.891}, "1.234.567,89"},
        FormatCase{"%m", {Currency::FromDouble(-1234.5)}, "-1.234,50 kr."},
        FormatCase{"%m", {Currency::FromDouble(99)}, "99,00 kr."},
        FormatCase{"%e", {1.5}, "1,50000000000000E+000"}, FormatCase{"%.3e", {-123456.0}, "-1,23E+005"},
        FormatCase{"%g", {0.5}, "0,5"}, FormatCase{"%g", {1e20}, "1E20"},
        FormatCase{"%g", {1.5e-7}, "1,5E-7"}, FormatCase{"%1:s %0:s %s", {"a", "b"}, "b a b"},
        FormatCase{"%.2s|%4s", {"æøå", "æ"}, "æø|   æ"}, FormatCase{"%*d", {4, 7}, "   7"},
        FormatCase{"100%%", {}, "100%"}, FormatCase{"no args", {}, "no args"}));

// Type mismatches, an unknown letter and a trailing lone '%' all give the "invalid or
// incompatible" message. Too few arguments, or an index past the end, give "No argument for
// format". Both messages quote the whole format string.
TEST(Format, MismatchAndMissingArgumentRaiseConvertError) {
    const struct {
        const char* Fmt;
        std::vector<Variant> Args;
        const char* Message;
    } cases[] = {
        {"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
        {"%s", {42}, "Format '%s' invalid or incompatible with argument"},
        {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
        {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
        {"abc %", {}, "Format 'abc %' invalid or incompatible with argument"},
        {"%s %s", {"a"}, "No argument for format '%s %s'"},
        {"%5:s", {"a"}, "No argument for format '%5:s'"},
    };
    for (const auto& c : cases) {
        try {
            Format(c.Fmt, c.Args);
            // ADD_FAILURE rather than FAIL keeps the loop going, so every case that fails to throw
            // is reported.
            ADD_FAILURE() << c.Fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

// StrToInt accepts leading spaces and '$' or "0x" hex prefixes across the full int32 range. A
// trailing space, a fraction, a bare sign or prefix, and out-of-range digits are all rejected.
TEST(Integers, ParseAndFormat) {
    EXPECT_EQ(StrToInt(" -12"), -12);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    // 2147483648 is one past INT32_MAX, so the default 7 comes back instead of a wrapped value.
    EXPECT_EQ(StrToIntDef("2147483648", 7), 7);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    for (const char* bad : {"", " ", "12 ", "1.5", "abc", "-", "$", "99999999999999999999"}) {
        int32_t value = 0;
        EXPECT_FALSE(TryStrToInt(bad, value)) << bad;
    }
    try {
        StrToInt("x1");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
    }
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // A negative int64 prints all 16 hex digits of its two's-complement form; the width 2 is only
    // a minimum.
    EXPECT_EQ(IntToHex(int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
}

TEST(Floats, FollowTheSettingsDecimalSeparator) {
    const TFormatSettings da = LoadFormatSettingsProfile("da-DK");
    const TFormatSettings en = LoadFormatSettingsProfile("en-GB");
    EXPECT_EQ(FloatToStr(1234.5, da), "1234,5");
    EXPECT_EQ(FloatToStr(1234.5, en), "1234.5");
    // The sum is 0.30000000000000004 as a double, so "0.3" shows FloatToStr rounds away the last
    // binary digits.
    EXPECT_EQ(FloatToStr(0.1 + 0.2, en), "0.3");
    EXPECT_EQ(FloatToStr(1e20, en), "1E20");
    EXPECT_EQ(FloatToStr(-0.00001, en), "-0.00001");
    EXPECT_EQ(FloatToStr(0, en), "0");
    // Surrounding spaces are accepted when parsing.
    EXPECT_DOUBLE_EQ(StrToFloat(" 1,5 ", da), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-2.5e3", en), -2500);
    double value = 0;
    // Under da-DK a '.' separator, a second comma, an exponent without digits and a value beyond
    // double range (1e999) all fail.
    for (const char* bad : {"1.5", "", ",", "1,5,0", "1e", "abc", "1e999"})
        EXPECT_FALSE(TryStrToFloat(bad, value, da)) << bad;
    try {
        StrToFloat("x", da);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid floating point value");
    }
}

// In a picture ',' asks for grouping and '.' marks the decimal point, but the output uses the
// profile's characters. Sections split by ';' give the positive, negative and zero forms, and
// quoted text is copied as is. An empty picture falls back to general formatting. 1234567.5 with
// "#,##0" gives 1.234.568, rounding the half up.
TEST(Floats, FormatFloatPictures) {
    const TFormatSettings da = LoadFormatSettingsProfile("da-DK");
    const struct {
        const char* Picture;
        double Value;
        const char* Expected;
    } cases[] = {
        {"#,##0", 1234567.5, "1.234.568"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0", 0, "0"},
        {"#,##0.00", -0.5, "-0,50"},
        {"0.##", 1.5, "1,5"},
        {"#.##", 1, "1"},
        {"000", 7, "007"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0;(0);'zero'", -3, "(3)"},
        {"0;(0);'zero'", 0, "zero"},
        {"'kr.' #,##0", 1500, "kr. 1.500"},
        {"", 2.5, "2,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.Picture, c.Value, da), c.Expected) << c.Picture;
    // -1234.565 is exact in Currency's four decimals and rounds away from zero to -1.234,57.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromString("-1234.565"), da), "-1.234,57");
}

// CurrToStr drops trailing zeros. StrToCurr refuses thousands separators, the other decimal
// separator and a value too large for Currency.
TEST(CurrencyText, RoundTripsWithTheSettingsSeparator) {
    const TFormatSettings da = LoadFormatSettingsProfile("da-DK");
    EXPECT_EQ(CurrToStr(Currency::FromString("1234.5"), da), "1234,5");
    EXPECT_EQ(StrToCurr("1234,50", da), Currency::FromString("1234.5"));
    Currency value;
    EXPECT_FALSE(TryStrToCurr("1.234,50", value, da));
    EXPECT_FALSE(TryStrToCurr("1.5", value, da));
    EXPECT_FALSE(TryStrToCurr("999999999999999999", value, da));
}

// Trim strips control characters such as \x01 as well as whitespace. UpperCase maps only ASCII
// letters, leaving "æ". The Ansi variants also map Danish letters. Bytes that are not valid UTF-8
// pass through unchanged.
TEST(Text, TrimAndCase) {
    EXPECT_EQ(Trim("\t\r\n a b \x01"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(UpperCase("abcæ"), "ABCæ");
    EXPECT_EQ(AnsiUpperCase("abcæøå"), "ABCÆØÅ");
    EXPECT_EQ(AnsiLowerCase("ÆØÅ XY"), "æøå xy");
    EXPECT_EQ(AnsiUpperCase("a\xFF"
                            "b\xC3"),
              "A\xFF"
              "B\xC3");
}

TEST(Text, LocaleCollation) {
    // The guard copies the global settings and writes them back when the test ends, even after a
    // failed assertion.
    const TScopeGuard restore([saved = FormatSettings()] { FormatSettings() = saved; });
    FormatSettings() = LoadFormatSettingsProfile("da-DK");
    // In da-DK æ, ø and å sort after z and in that order; under en-GB å sorts before b.
    EXPECT_LT(AnsiCompareText("z", "æ"), 0);
    EXPECT_LT(AnsiCompareText("æ", "ø"), 0);
    EXPECT_LT(AnsiCompareText("ø", "å"), 0);
    EXPECT_EQ(AnsiCompareText("ÆBLE", "æble"), 0);
    EXPECT_TRUE(AnsiSameText("Ørsted", "ØRSTED"));
    // AnsiCompareStr is case-sensitive, unlike AnsiCompareText.
    EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
    FormatSettings() = LoadFormatSettingsProfile("en-GB");
    EXPECT_LT(AnsiCompareText("å", "b"), 0);
}

// Length, Copy and Pos count characters, with 1 as the first index, so Copy("æøåab", 2, 2) is
// "øå". An index of 0 acts like 1, a start past the end gives "", and the count is clipped to what
// remains. An empty pattern is never found.
TEST(Text, CharacterIndexing) {
    EXPECT_EQ(Length("æøå"), 3);
    EXPECT_EQ(Copy("æøåab", 2, 2), "øå");
    EXPECT_EQ(Copy("abc", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Copy("abc", 2, 100), "bc");
    EXPECT_EQ(Pos("b", "æøb"), 3);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(PosEx("a", "abab", 2), 3);
    // The lone 0xFF and the truncated lead byte 0xC3 each count as one character, and converting
    // to characters and back returns the same bytes.
    const std::string broken = "a\xFF\xC3";
    EXPECT_EQ(Length(broken), 3);
    EXPECT_EQ(CharsToUtf8(Utf8ToChars(broken)), broken);
}

TEST(Text, StringReplaceAndQuotes) {
    // Without rfReplaceAll only the first match changes. rfIgnoreCase matches Danish letters
    // case-insensitively. An empty pattern leaves the text untouched.
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfNone), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("Æble æble", "æBLE", "pære", rfReplaceAll | rfIgnoreCase), "pære pære");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
    // Embedded quotes are doubled inside the added outer pair.
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
}

// A profile sets date formats as well as separators, and an unknown name throws
// EArgumentException.
TEST(FormatSettingsProfiles, NamedProfiles) {
    EXPECT_EQ(LoadFormatSettingsProfile("da-DK").ShortDateFormat, "dd-mm-yyyy");
    EXPECT_EQ(LoadFormatSettingsProfile("en-GB").ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(LoadFormatSettingsProfile("en-US").DecimalSeparator, '.');
    EXPECT_THROW(LoadFormatSettingsProfile("xx"), EArgumentException);
}

} // namespace

namespace {

// Sort and IndexOf compare through the global locale, so under da-DK Æble, øl and ål follow zebra,
// and IndexOf finds "ÆBLE" and "ØL" regardless of case.
TEST(Text, StringListsCompareCaseInsensitivelyByTheLocale) {
    const TScopeGuard restore([saved = FormatSettings()] { FormatSettings() = saved; });
    FormatSettings() = LoadFormatSettingsProfile("da-DK");
    TStringList list;
    for (const char* word : {"øl", "Æble", "zebra", "ål", "abe"})
        list.Add(word);
    list.Sort();
    // Text ends every item with CRLF, the last one included.
    EXPECT_EQ(list.Text(), "abe\r\nzebra\r\nÆble\r\nøl\r\nål\r\n");
    EXPECT_EQ(list.IndexOf("ÆBLE"), 2);
    EXPECT_EQ(list.IndexOf("ØL"), 3);
}

} // namespace
