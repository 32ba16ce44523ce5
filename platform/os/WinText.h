/*
 * Inline UTF-8/UTF-16 conversions over the Win32 API, compiled only when _WIN32 is defined.
 */
#pragma once
// UTF-8 <-> UTF-16 for the Win32 halves of the platform layer (included by _win32.cpp files only).

#ifdef _WIN32
#include <windows.h>

#include <string>

inline std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty())
        return std::wstring();
    // The first call, with no output buffer, returns the length in wide characters. The second
    // call fills a string of exactly that size.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

inline std::string WideToUtf8(const wchar_t* text, size_t length) {
    if (length == 0)
        return std::string();
    // Uses the same two-pass sizing, here counting UTF-8 bytes.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), size, nullptr, nullptr);
    return result;
}

inline std::string WideToUtf8(const std::wstring& text) {
    return WideToUtf8(text.data(), text.size());
}
#endif
