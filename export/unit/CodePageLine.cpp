/*
 * Appends fixed-width fields to a line of code-page bytes. Every fitted field ends exactly Width
 * bytes longer than it began.
 */
#include "export/unit/CodePageLine.h"

#include "platform/rtl/CodePage.h"

#include <cassert>
#include <cstring>

namespace Ledrix {

namespace {

// Bytes below 32 and byte 127 become a blank. Bytes of 128 and up stay as code-page characters.
char FieldChar(char Ch) {
    const auto code = static_cast<unsigned char>(Ch);
    return code < 32 || code == 127 ? ' ' : Ch;
}

} // namespace

std::string FieldText(std::string_view CodePage) {
    std::string text(CodePage);
    for (char& ch : text) {
        ch = FieldChar(ch);
    }
    return text;
}

void TCodePageLine::Digits(std::uint64_t Value, std::size_t Width) {
    char digits[20];
    assert(Width <= sizeof digits);
    std::memset(digits, '0', Width);
    // Fills from the right until the width or the value runs out. Value 12345 with Width 3 gives
    // "345"; with Width 7 it gives "0012345".
    for (std::size_t at = Width; at > 0 && Value > 0; --at, Value /= 10) {
        digits[at - 1] = static_cast<char>('0' + Value % 10);
    }
    FBytes.append(digits, Width);
}

void TCodePageLine::Text(std::string_view CodePage, std::size_t Width) {
    const std::size_t start = FBytes.size();
    FBytes.append(CodePage.substr(0, Width));
    // The pointer is taken after the append, since appending may move the buffer.
    char* field = FBytes.data() + start;
    const std::size_t taken = FBytes.size() - start;
    for (std::size_t at = 0; at < taken; ++at) {
        field[at] = FieldChar(field[at]);
    }
    FBytes.append(Width - taken, ' ');
}

void TCodePageLine::Utf8Text(std::string_view Utf8, std::size_t Width) {
    // ASCII is the same text in the code page; from the first other character on, the rest is
    // converted.
    std::size_t ascii = 0;
    // Stops at Width, so the ASCII prefix never exceeds the field.
    while (ascii < Utf8.size() && ascii < Width && static_cast<unsigned char>(Utf8[ascii]) < 0x80) {
        ++ascii;
    }
    Text(Utf8.substr(0, ascii), ascii);
    if (ascii < Utf8.size() && ascii < Width) {
        // Only the non-ASCII rest is converted and then fitted to the width that remains. For
        // "Café" in Width 10: "Caf" takes 3 columns, and the converted "é" fills the other 7.
        Text(Utf8ToAnsi(Utf8.substr(ascii)), Width - ascii);
    } else {
        // Reached when the text was all ASCII or already filled the width.
        Blanks(Width - ascii);
    }
}

void TCodePageLine::RightText(std::string_view CodePage, std::size_t Width, char Fill) {
    if (CodePage.size() >= Width) {
        // Keeps the last Width characters: "1234567" in Width 6 becomes "234567".
        CodePage.remove_prefix(CodePage.size() - Width);
    } else {
        FBytes.append(Width - CodePage.size(), Fill);
    }
    FBytes.append(CodePage);
}

} // namespace Ledrix
