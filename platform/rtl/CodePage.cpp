/*
 * Converts text between UTF-8 and Windows-1252, UTF-16 and UTF-32 by going through single code
 * points. DecodeUtf8 reads one code point from UTF-8 and EncodeUtf8 writes one, with the ANSI
 * table lookups and the surrogate handling in between. Malformed or out-of-range input becomes
 * U+FFFD on the way, and CharToAnsi in turn writes that as '?'.
 */
#include "platform/rtl/CodePage.h"

#include <array>
#include <cstdint>

namespace {

// Bytes 0x80..0x9F of Windows-1252; the five bytes the code page leaves open map to the
// control characters of the same value, as Windows does.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Only bytes 0x80..0x9F need the table; every other byte has the code point of the same value.
char32_t AnsiToChar(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80u];
    }
    return byte;
}

// The reverse of AnsiToChar: the two ranges that map one to one are returned directly, and the
// rest is searched in the 32-entry table. A C1 control code point therefore converts back only
// when the table holds it; anything else, U+FFFD included, gives '?'.
char CharToAnsi(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return static_cast<char>(static_cast<unsigned char>(ch));
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch) {
            return static_cast<char>(static_cast<unsigned char>(0x80u + i));
        }
    }
    return '?';
}

// Decodes one character at text[pos], advancing pos; malformed sequences give kReplacement.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    // pos always advances past at least this lead byte, so the callers' loops end. A stray
    // continuation byte in lead position falls into the final else and yields one replacement.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t ch = 0;
    if ((lead & 0xE0u) == 0xC0u) {
        extra = 1;
        ch = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
        extra = 2;
        ch = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
        extra = 3;
        ch = lead & 0x07u;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // On a missing or wrong continuation byte pos is left on that byte, so it is decoded again
        // as the next character: E2 41 gives U+FFFD and then 'A'.
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0u) != 0x80u) {
            return kReplacement;
        }
        ch = (ch << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3Fu);
    }
    static constexpr std::array<char32_t, 4> kMinimum = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum for two bytes), values
    // past U+10FFFF and UTF-16 surrogates.
    if (ch < kMinimum[static_cast<std::size_t>(extra)] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        return kReplacement;
    }
    return ch;
}

void EncodeUtf8(char32_t ch, std::string& out) {
    // Out-of-range values and surrogates, such as a lone one passed on from Utf16ToUtf8, are
    // written as U+FFFD, so the output is always well-formed UTF-8; U+00E9 becomes C3 A9.
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ch = kReplacement;
    }
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0u | (ch >> 6));
        out += static_cast<char>(0x80u | (ch & 0x3Fu));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0u | (ch >> 12));
        out += static_cast<char>(0x80u | ((ch >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (ch & 0x3Fu));
    } else {
        out += static_cast<char>(0xF0u | (ch >> 18));
        out += static_cast<char>(0x80u | ((ch >> 12) & 0x3Fu));
        out += static_cast<char>(0x80u | ((ch >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (ch & 0x3Fu));
    }
}

} // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        out += CharToAnsi(DecodeUtf8(utf8, pos));
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (const char byte : ansi) {
        EncodeUtf8(AnsiToChar(static_cast<unsigned char>(byte)), out);
    }
    return out;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        out += DecodeUtf8(utf8, pos);
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t ch : text) {
        EncodeUtf8(ch, out);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600. An unpaired surrogate goes to EncodeUtf8 on its own.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            ++i;
        }
        EncodeUtf8(ch, out);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = DecodeUtf8(utf8, pos);
        // Code points above U+FFFF are split into a high and a low surrogate, the reverse of
        // Utf16ToUtf8.
        if (ch >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(ch);
        }
    }
    return out;
}
