#pragma once
// UTF-8 names to and from the wide strings of the Win32 calls (Windows build only).

#include <string>
#include <string_view>

std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);
