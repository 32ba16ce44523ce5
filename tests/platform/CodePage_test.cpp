/*
 * Tests the conversions between UTF-8, the single-byte Windows code page, UTF-16 and UTF-32: every
 * byte round trips, unmappable or malformed UTF-8 becomes '?', and wide forms keep characters
 * outside the basic plane.
 */
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, EveryByteRoundTrips) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePage, MapsTheWindowsCharacters) {
    EXPECT_EQ(AnsiToUtf8("\x80\x8A\x9F\xE6\xF8\xE5"), "€ŠŸæøå");
    EXPECT_EQ(Utf8ToAnsi("€ ‚ ™ Ø"), "\x80 \x82 \x99 \xD8");
    // The five bytes the code page leaves open stand for the control characters of their value.
    EXPECT_EQ(AnsiToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
}

TEST(CodePage, ACharacterItCannotHoldBecomesAQuestionMark) {
    // Ł, ź and the emoji each become a single '?', while ó maps to byte 0xF3.
    EXPECT_EQ(Utf8ToAnsi("Łódź 😀"), "?\xF3"
                                    "d? ?");
    EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");         // cut sequence
    EXPECT_EQ(Utf8ToAnsi("\xC0\xAF"), "?");       // overlong form
    EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80x"), "?x"); // surrogate
}

TEST(CodePage, WideTextsRoundTrip) {
    const std::string text = "Kjær € 😀";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // The emoji needs a surrogate pair, so it takes two UTF-16 units.
    EXPECT_EQ(Utf8ToUtf16("😀").size(), 2u);
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(text)), text);
    // Eight code points: K, j, æ, r, space, €, space and the emoji.
    EXPECT_EQ(Utf8ToUtf32(text).size(), 8u);
}
