/*
 * Checks TString's text helpers: name composition, character stripping, HTML and RTF stripping,
 * comparison options, searching, and URL, 7-bit, SQL-pattern and smoker conversions. Cases mix
 * ASCII with Danish and other multi-byte characters, so positions and lengths are counted in
 * characters. The SEmpty translation is set and then cleared within its test, so later tests see
 * the default text.
 */
#include <gtest/gtest.h>

#include "LocaleFixture.h"
#include "framework/util/StringCL.h"
#include "platform/rtl/ResourceStrings.h"

namespace {

// An empty pattern joins first, middle and last with spaces, and an empty first name leaves only
// the last name. F, M and L mark the parts, and "f m l" works too. "x y z" falls back to the plain
// join, "F F" gives "AnnaAnna", and in "L;M;F;L" the second L stays a letter.
TEST(FormatFullName, ComposesAfterThePattern) {
    const struct {
        const char* Pattern;
        const char* First;
        const char* Last;
        const char* Middle;
        const char* Expected;
    } cases[] = {
        {"", "Anna", "Berg", "", "Anna Berg"},
        {"", "Anna", "Berg", "Maria", "Anna Maria Berg"},
        {"", "", "Berg", "Maria", "Berg"},
        {"L, F", "Anna", "Berg", "", "Berg, Anna"},
        {"f m l", "Anna", "Berg", "", "Anna Berg"},
        {"f m l", "Anna", "Berg", "Maria", "Anna Maria Berg"},
        {"(L) F.", "Anna", "Berg", "", "(Berg) Anna."},
        {"L, F", "Anna", "", "", ", Anna"},
        {"x y z", "Anna", "Berg", "", "Anna Berg"},
        {"F F", "Anna", "Berg", "", "AnnaAnna"},
        {"L;M;F;L", "Anna", "Berg", "Maria", "Berg;Maria;Anna;L"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TString::FormatFullName(c.Pattern, c.First, c.Last, c.Middle), c.Expected) << c.Pattern;
}

TEST(Cleaning, StripsAndKeepsCharacters) {
    // Each word gets one capital and lowercase letters after it; "ærø" is left as it is.
    EXPECT_EQ(TString::UpcaseFirstChar("hELLO wORLD ærø"), "Hello World ærø");
    EXPECT_EQ(TString::StripBrackets("[srv].[db]"), "srv.db");
    // Space, ':' and '|' are each replaced by the whole replacement text, and an empty replacement
    // removes them.
    EXPECT_EQ(TString::StripInvalidFileChars("a b:c|d", "__"), "a__b__c__d");
    EXPECT_EQ(TString::StripInvalidFileChars("a*b?", ""), "ab");
    EXPECT_EQ(TString::StripInvalidComponentNameChars("btn-Ok.1 x", "_"), "btn_Ok_1_x");
    // Each disallowed character, æ included, becomes only the first replacement character '#'.
    // With the leading-character overload, the '0's at the front go and "000" becomes empty.
    EXPECT_EQ(TString::StripInvalidChars("a1b2æ", "0123456789", "#?"), "#1#2#");
    EXPECT_EQ(TString::StripInvalidChars("a1b2", "0123456789", ""), "12");
    EXPECT_EQ(TString::StripInvalidChars("000x12y3", "0123456789", true, U'0', "--"), "x12--3");
    EXPECT_EQ(TString::StripInvalidChars("000", "0123456789", true, U'0', "-"), "");
    EXPECT_EQ(TString::StripInvalidSQLChars("it's \"x\""), "its x");
    // Only one trailing "\r\n" pair is removed; a bare "\n" stays.
    EXPECT_EQ(TString::TrimTrailingLineFeed("a\r\n\r\n"), "a\r\n");
    EXPECT_EQ(TString::TrimTrailingLineFeed("a\n"), "a\n");
    EXPECT_EQ(TString::RightTrimChars("abc.,.", ".,"), "abc");
    EXPECT_EQ(TString::FastKeepChars("a1æ€b", CharSetOf("abæ€")), "aæb");
    EXPECT_EQ(TString::ExtractNumbers("tel. +45 12-34"), "451234");
    // €, the space and ß are dropped, while Æ, ø, '-', '/' and digits are kept.
    EXPECT_EQ(TString::QualifyString("Ærø-7/x€ ß"), "Ærø-7/x");
    EXPECT_EQ(TString::RemoveCountryCodeFromPhoneMask("+45_99 99 99 99"), "99 99 99 99");
    EXPECT_EQ(TString::RemoveCountryCodeFromPhoneMask("99 99"), "99 99");
    // Text is trimmed, and blank text gives the SEmpty resource: "(Empty)", or its translation
    // while one is set.
    EXPECT_EQ(TString::Empty("  x "), "x");
    EXPECT_EQ(TString::Empty(" \t"), "(Empty)");
    SetResourceTranslation("SEmpty", "(Tom)");
    EXPECT_EQ(TString::Empty(""), "(Tom)");
    ClearResourceTranslations();
}

// A run of spaces is dropped next to a tag but shrunk to one between words, and line breaks are
// dropped. Entities are decoded only once, so "&amp;lt;" gives "&lt;". An unterminated tag is
// dropped along with the space before it.
TEST(StripHTMLTags, KeepsTheVisibleText) {
    const struct {
        const char* Html;
        const char* Text;
    } cases[] = {
        {"", ""},
        {"<p>Hello  <b>world</b></p>", "Helloworld"},
        {"<p>one  two</p>", "one two"},
        {"<p>a\r\nb</p>", "ab"},
        {"x &lt;y&gt; &amp;&quot;&apos;", "x <y> &\"'"},
        {"&amp;lt;", "&lt;"},
        {"a <unterminated", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TString::StripHTMLTags(c.Html), c.Text) << c.Html;
}

TEST(StripRTFTags, DropsControlWords) {
    // Control words are dropped up to and including the next ';'. Escaped braces and backslashes
    // stay as literals, a control word without a ';' takes the rest of the text with it, and a
    // trailing backslash is dropped.
    EXPECT_EQ(TString::StripRTFTags("{\\rtf1;Hello \\{x\\}}"), "{Hello {x}}");
    EXPECT_EQ(TString::StripRTFTags("a\\\\b"), "a\\b");
    EXPECT_EQ(TString::StripRTFTags("text\\par no semicolon"), "text");
    EXPECT_EQ(TString::StripRTFTags("x\\"), "x");
    EXPECT_EQ(TString::StripRTFTags(""), "");
}

// s is passed by reference and may be rewritten: case-insensitive comparison leaves it uppercased,
// and coRemoveInvalidChars cuts it to "ab". With coByChar, "cab" equals "abc". Under the Danish
// locale, æ sorts after z.
TEST_F(DanishLocaleTest, CompareStrWithOptions) {
    std::string s = "abc";
    EXPECT_EQ(TString::CompareStr(s, "ABC", {coCaseInsensitive}), 0);
    EXPECT_EQ(s, "ABC");
    s = "abx";
    EXPECT_EQ(TString::CompareStr(s, "abc", {coByChar, coRemoveInvalidChars}), 1);
    EXPECT_EQ(s, "ab");
    s = "abx";
    EXPECT_EQ(TString::CompareStr(s, "abc", {coByChar}), 1);
    EXPECT_EQ(s, "abx");
    s = "cab";
    EXPECT_EQ(TString::CompareStr(s, "abc", {coByChar}), 0);
    s = "æble";
    EXPECT_GT(TString::CompareStr(s, "zebra", {}), 0);
    s = "";
    EXPECT_LT(TString::CompareStr(s, "a", {coByChar}), 0);
}

// Positions are 1-based characters, with 0 for a miss or an empty needle. CountPos counts
// non-overlapping matches, so "aaaa" holds "aa" twice. TextInString needs every word, ignores
// case, Æ included, and is true for an empty list.
TEST(Searching, CountsAndPositions) {
    EXPECT_EQ(TString::LastPos("ab", "abcab"), 4);
    EXPECT_EQ(TString::LastPos("ø", "æøæø"), 4);
    EXPECT_EQ(TString::LastPos("x", "abc"), 0);
    EXPECT_EQ(TString::LastPos("", "abc"), 0);
    EXPECT_EQ(TString::CountPos("aa", "aaaa"), 2);
    EXPECT_EQ(TString::CountPos("aa", "aaa"), 1);
    EXPECT_EQ(TString::CountPos("", "aaa"), 0);
    EXPECT_EQ(TString::CharacterCount(U'æ', "æbæ"), 2);
    EXPECT_TRUE(TString::Unique("abcæ"));
    EXPECT_TRUE(TString::Unique(""));
    EXPECT_FALSE(TString::Unique("æbæ"));
    EXPECT_TRUE(TString::TextInString({"ÆBLE", "pære"}, "æbler og PÆRER"));
    EXPECT_FALSE(TString::TextInString({"æble", "kiwi"}, "æbler og pærer"));
    EXPECT_TRUE(TString::TextInString({}, "x"));
    EXPECT_TRUE(TString::IndexOf("ØL", {"vin", "øl"}));
    EXPECT_FALSE(TString::IndexOf("mælk", {"vin", "øl"}));
    EXPECT_EQ(TString::StringArrayElementMaxLength({"ab", "æøå", ""}), 3);
    EXPECT_EQ(TString::StringArrayElementMaxLength({}), 0);
}

// A space becomes '+' and æ becomes the single byte %E6. '~' and '-' are escaped while '_' and '`'
// are not, and € passes unchanged. ConvertTo7Bit maps each character to one byte. EscapeString
// brackets %, _, [, ] and - and doubles the quote. StrToSmoker ignores case and gives ssUnknown
// for any other text.
TEST(Conversions, UrlSmsSqlAndSmoker) {
    EXPECT_EQ(TString::ConvertParam("a b&c"), "a+b%26c");
    EXPECT_EQ(TString::ConvertParam("æ"), "%E6");
    EXPECT_EQ(TString::ConvertParam("x=1?@_`~-"), "x=1?@_`%7E%2D");
    EXPECT_EQ(TString::ConvertParam("€"), "€");
    EXPECT_EQ(TString::ConvertTo7Bit("@£$"), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(TString::ConvertTo7Bit("Aà Øæ"), std::string("A\x7F\x20\x0B\x1D", 5));
    EXPECT_EQ(TString::ConvertTo7Bit("€"), "\xAC");
    EXPECT_EQ(TString::EscapeString("50%_x'"), "50[%][_]x''");
    EXPECT_EQ(TString::EscapeString("[a-b]"), "[[]a[-]b[]]");
    EXPECT_EQ(TString::SmokerToStr(ssSmoker), "Yes");
    EXPECT_EQ(TString::SmokerToStr(ssNotSmoker), "No");
    EXPECT_EQ(TString::SmokerToStr(ssUnknown), "Unknown");
    EXPECT_EQ(TString::StrToSmoker("yES"), ssSmoker);
    EXPECT_EQ(TString::StrToSmoker("no"), ssNotSmoker);
    EXPECT_EQ(TString::StrToSmoker("maybe"), ssUnknown);
}

} // namespace
