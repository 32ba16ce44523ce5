/*
 * Implements the locale text functions on the Windows national-language functions, which work on
 * UTF-16, so text is converted from UTF-8, processed and converted back. Case mapping runs
 * CharUpperBuffW or CharLowerBuffW over each run of well-formed UTF-8 and copies malformed bytes
 * unchanged. Comparison goes through CompareStringEx with the locale name, and a failed comparison
 * is raised as EConvertError.
 */
#include <windows.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtilsLocale.h"

namespace sysutils_locale {
namespace {

std::wstring Wide(const std::string& s) {
    if (s.empty())
        return {};
    const int length = static_cast<int>(s.size());
    // The first call only measures; the second converts into a buffer of that size.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, s.data(), length, nullptr, 0);
    std::wstring out(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), length, out.data(), needed);
    return out;
}

std::string Narrow(const std::wstring& s) {
    if (s.empty())
        return {};
    const int length = static_cast<int>(s.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, s.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), length, out.data(), needed, nullptr, nullptr);
    return out;
}

// Length of the well-formed UTF-8 sequence at s[pos]; 0 when the bytes there are none.
size_t SequenceLength(const std::string& s, size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads C0, C1 and F5 upward are rejected. The narrowed range for the second byte rules out
    // overlong forms after E0 and F0, surrogates after ED and values past U+10FFFF after F4. Later
    // bytes need only be continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the string counts as malformed.
    if (s.size() - pos < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Maps the case of every run of well-formed UTF-8 and keeps the other bytes as they stand.
std::string MapCase(const std::string& s, DWORD(WINAPI* map)(LPWSTR, DWORD)) {
    std::string out;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = pos;
        // end moves past as many well-formed sequences as follow pos. When there are none, the
        // single byte at pos is copied as it stands, so malformed bytes never reach the
        // conversion.
        for (size_t n = 0; end < s.size() && (n = SequenceLength(s, end)) != 0;)
            end += n;
        if (end == pos) {
            out += s[pos++];
            continue;
        }
        std::wstring wide = Wide(s.substr(pos, end - pos));
        // The mapping works in place and keeps the length in UTF-16 units.
        map(wide.data(), static_cast<DWORD>(wide.size()));
        out += Narrow(wide);
        pos = end;
    }
    return out;
}

} // namespace

std::string UpperText(const std::string& s, const std::string&) {
    return MapCase(s, CharUpperBuffW);
}

std::string LowerText(const std::string& s, const std::string&) {
    return MapCase(s, CharLowerBuffW);
}

int CompareText(const std::string& a, const std::string& b, bool ignoreCase, const std::string& locale) {
    const std::wstring wa = Wide(a);
    const std::wstring wb = Wide(b);
    const std::wstring name = Wide(locale);
    const int result = CompareStringEx(name.c_str(), ignoreCase ? NORM_IGNORECASE : 0, wa.data(),
                                       static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                                       nullptr, nullptr, 0);
    if (result == 0)
        throw EConvertError("Text comparison failed");
    // CompareStringEx returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, which are
    // consecutive, so subtracting CSTR_EQUAL gives -1, 0 or 1; it returns 0 on failure.
    return result - CSTR_EQUAL;
}

char32_t UpperChar(char32_t ch) {
    // Only a character that fits in one UTF-16 unit and is not a surrogate goes to CharUpperBuffW;
    // any other comes back unchanged.
    if (ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return ch;
    WCHAR unit[1] = {static_cast<WCHAR>(ch)};
    CharUpperBuffW(unit, 1);
    return unit[0];
}

} // namespace sysutils_locale
