#include "platform/os/Environment.h"

#include <vector>

#include "platform/os/WinText.h"

std::optional<std::string> EnvironmentValue(const std::string& AName) {
    const std::wstring name = Utf8ToWide(AName);
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::string>(std::string());
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetEnvironmentVariableW(name.c_str(), buffer.data(), size);
    return WideToUtf8(buffer.data(), length);
}

bool SetEnvironmentValue(const std::string& AName, const std::string& AValue) {
    return SetEnvironmentVariableW(Utf8ToWide(AName).c_str(), Utf8ToWide(AValue).c_str()) != 0;
}

std::string ExpandEnvironmentText(const std::string& AText) {
    const std::wstring text = Utf8ToWide(AText);
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0)
        return AText;
    std::vector<wchar_t> buffer(size);
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), size);
    if (written == 0 || written > size)
        return AText;
    return WideToUtf8(buffer.data(), written - 1);
}
