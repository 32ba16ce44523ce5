#include "export/unit/CodePageLine.h"

#include "platform/rtl/CodePage.h"

namespace Ledrix {

namespace {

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
    const std::size_t end = FBytes.size() + Width;
    FBytes.append(Width, '0');
    for (std::size_t at = end; at > end - Width && Value > 0; --at, Value /= 10) {
        FBytes[at - 1] = static_cast<char>('0' + Value % 10);
    }
}

void TCodePageLine::Text(std::string_view CodePage, std::size_t Width) {
    const std::size_t taken = CodePage.size() < Width ? CodePage.size() : Width;
    for (std::size_t i = 0; i < taken; ++i) {
        FBytes += FieldChar(CodePage[i]);
    }
    FBytes.append(Width - taken, ' ');
}

void TCodePageLine::Utf8Text(std::string_view Utf8, std::size_t Width) {
    // ASCII is the same text in the code page; from the first other character on, the rest is
    // converted.
    std::size_t ascii = 0;
    while (ascii < Utf8.size() && ascii < Width && static_cast<unsigned char>(Utf8[ascii]) < 0x80) {
        FBytes += FieldChar(Utf8[ascii]);
        ++ascii;
    }
    if (ascii < Utf8.size() && ascii < Width) {
        Text(Utf8ToAnsi(Utf8.substr(ascii)), Width - ascii);
    } else {
        Blanks(Width - ascii);
    }
}

void TCodePageLine::RightText(std::string_view CodePage, std::size_t Width, char Fill) {
    if (CodePage.size() >= Width) {
        CodePage.remove_prefix(CodePage.size() - Width);
    } else {
        FBytes.append(Width - CodePage.size(), Fill);
    }
    FBytes.append(CodePage);
}

} // namespace Ledrix
