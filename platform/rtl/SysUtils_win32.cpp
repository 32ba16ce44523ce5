#include <windows.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtilsLocale.h"

namespace sysutils_locale {
namespace {

std::wstring Wide(const std::string& s) {
    if (s.empty())
        return {};
    const int length = static_cast<int>(s.size());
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

} // namespace

std::string UpperText(const std::string& s, const std::string&) {
    std::wstring wide = Wide(s);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Narrow(wide);
}

std::string LowerText(const std::string& s, const std::string&) {
    std::wstring wide = Wide(s);
    CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Narrow(wide);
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
    return result - CSTR_EQUAL;
}

char32_t UpperChar(char32_t ch) {
    if (ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return ch;
    WCHAR unit[1] = {static_cast<WCHAR>(ch)};
    CharUpperBuffW(unit, 1);
    return unit[0];
}

} // namespace sysutils_locale
