// Fields of a line built in the code page's bytes.

#include "export/unit/CodePageLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Ledrix::TCodePageLine;

TEST(CodePageLine, AUtf8TextTakesOneColumnACharacterInTheCodePage) {
    const struct {
        std::string Text;
        std::size_t Width;
        std::string Expected;
    } cases[] = {
        {"Kaffe", 8, "Kaffe   "},
        {"Konferencepakke", 5, "Konfe"},
        {"", 3, "   "},
        {"æøå ÆØÅ", 8, "\xE6\xF8\xE5 \xC6\xD8\xC5 "},
        // A character of the code page's upper half stays what it is, whatever its byte.
        {"€ 5", 4, "\x80 5 "},
        // A character the code page lacks is one "?"; so is each of a decomposed pair's halves.
        {"\xF0\x9F\x98\x80 ok", 5, "? ok "},
        {"e\xCC\x81", 3, "e? "},
        {"\xC3(", 3, "?( "},
        // Control characters become blanks: the line keeps its width.
        {"a\tb\r\nc\x7F", 7, "a b  c "},
        {"\xC3\xA6\t\xC3\xB8", 4, "\xE6 \xF8 "},
    };
    for (const auto& c : cases) {
        TCodePageLine line;
        line.Utf8Text(c.Text, c.Width);
        EXPECT_EQ(line.Bytes(), c.Expected) << c.Text;
    }
}

TEST(CodePageLine, ACodePageTextGoesInAsItIsButForControlCharacters) {
    std::string every;
    for (int code = 0; code < 256; ++code) {
        every += static_cast<char>(code);
    }
    TCodePageLine line;
    line.Text(every, 300);
    ASSERT_EQ(line.Bytes().size(), 300U);
    for (int code = 0; code < 256; ++code) {
        const char expected = code < 32 || code == 127 ? ' ' : static_cast<char>(code);
        EXPECT_EQ(line.Bytes()[static_cast<std::size_t>(code)], expected) << code;
    }
    EXPECT_EQ(line.Bytes().substr(256), std::string(44, ' '));
}

TEST(CodePageLine, DigitsAndRightAlignedTextsKeepTheirLastColumns) {
    TCodePageLine line;
    line.Digits(42, 6);
    line.Digits(1234567, 6);
    line.Digits(0, 3);
    line.RightText("-5", 10, '0');
    line.RightText("12345678901", 10, '0');
    line.RightText("7", 3, ' ');
    EXPECT_EQ(line.Bytes(), "000042234567000"
                            "00000000-5"
                            "2345678901"
                            "  7");
}

} // namespace
