#pragma once
// The system's ANSI code page (Windows-1252, a built-in table in both directions) and the
// conversions between the UTF-8 text used inside and the encodings met at the borders.
// A character the code page cannot hold becomes "?"; malformed UTF-8 counts as such a character.

#include <string>
#include <string_view>

std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);

std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);
