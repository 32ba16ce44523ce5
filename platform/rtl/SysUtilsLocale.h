#pragma once
// The operating system's half of the locale-aware text functions (ICU on POSIX, the Windows
// national-language functions on Windows). The locale is a name such as "da-DK".

#include <string>

namespace sysutils_locale {

std::string UpperText(const std::string& s, const std::string& locale);
std::string LowerText(const std::string& s, const std::string& locale);
// <0, 0 or >0 by the locale's collation; ignoreCase compares letters without their case.
int CompareText(const std::string& a, const std::string& b, bool ignoreCase, const std::string& locale);
// The simple upper-case form of one character.
char32_t UpperChar(char32_t ch);

} // namespace sysutils_locale
