#pragma once
// A line of the invoice file built straight in the code page's bytes, one byte a column, so that
// nothing of it is converted on its way to the file. Blanks, digits and fixed texts go in as they
// are; a text is fitted to its field: each control character becomes a blank, so the line keeps
// its width, and a longer text is cut, a shorter one filled.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Ledrix {

// Code-page text with each control character made a blank.
std::string FieldText(std::string_view CodePage);

class TCodePageLine {
public:
    void Clear() { FBytes.clear(); }
    void Reserve(std::size_t Width) { FBytes.reserve(Width); }
    // Code-page text as it is.
    void Add(std::string_view CodePage) { FBytes.append(CodePage); }
    void Blanks(std::size_t Width) { FBytes.append(Width, ' '); }
    // Value's last Width digits (at most 20), with leading zeros.
    void Digits(std::uint64_t Value, std::size_t Width);
    // Code-page text left-aligned in Width: followed by blanks, cut to Width.
    void Text(std::string_view CodePage, std::size_t Width);
    // UTF-8 text, in the code page, left-aligned in Width.
    void Utf8Text(std::string_view Utf8, std::size_t Width);
    // Code-page text right-aligned in Width, as it is: Fill in front, the last Width characters
    // taken.
    void RightText(std::string_view CodePage, std::size_t Width, char Fill);

    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

} // namespace Ledrix
