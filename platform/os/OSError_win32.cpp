/*
 * Gives GetLastError as the error code and FormatMessageW's system text for a code, converted from
 * UTF-16.
 */
#include "platform/os/OSError.h"

#include <windows.h>

#include "platform/os/Win32Text.h"

int LastOSErrorCode() {
    return static_cast<int>(GetLastError());
}

std::string SysErrorMessage(int ACode) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                       nullptr, static_cast<DWORD>(ACode), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // FormatMessageW returns 0 for a code it has no text for, which gives an empty message; the
    // buffer it allocated is released with LocalFree either way.
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr)
        LocalFree(text);
    // The system ends its texts with a line break and sometimes a point and blanks.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return FromWide(message);
}
