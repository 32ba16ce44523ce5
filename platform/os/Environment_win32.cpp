/*
 * Reads, sets and expands variables through the wide-character Windows environment functions,
 * converting text with ToWide and FromWide.
 */
#include "platform/os/Environment.h"

#include <vector>

#include <windows.h>

#include "platform/os/Win32Text.h"

std::optional<std::string> EnvironmentValue(const std::string& AName) {
    const std::wstring name = ToWide(AName);
    // Clearing the error first lets a result of 0 separate a variable set to empty text from one
    // that is not defined.
    SetLastError(ERROR_SUCCESS);
    // When called with no buffer, the result is the size the value needs, counting the terminating
    // null.
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::string>(std::string());
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetEnvironmentVariableW(name.c_str(), buffer.data(), size);
    // The second call returns the length without the null.
    return FromWide(std::wstring_view(buffer.data(), length));
}

bool SetEnvironmentValue(const std::string& AName, const std::string& AValue) {
    return SetEnvironmentVariableW(ToWide(AName).c_str(), ToWide(AValue).c_str()) != 0;
}

std::string ExpandEnvironmentText(const std::string& AText) {
    const std::wstring text = ToWide(AText);
    // The size returned counts the terminating null, hence written - 1 below; on any failure the
    // text comes back unexpanded.
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0)
        return AText;
    std::vector<wchar_t> buffer(size);
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), size);
    if (written == 0 || written > size)
        return AText;
    return FromWide(std::wstring_view(buffer.data(), written - 1));
}
