/*
 * Gets the executable's name and the current directory from the wide-character Win32 calls and
 * converts them from UTF-16; SetCurrentDir converts the other way.
 */
#include "platform/os/Process.h"

#include "platform/os/Win32Text.h"

#include <vector>
#include <windows.h>

std::string ExeFileName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // The call returns the buffer size when it had to cut the name short, so the buffer is
        // doubled and the call repeated.
        if (length < buffer.size()) {
            return FromWide(std::wstring_view(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetCurrentDir() {
    // With no buffer the call returns the size needed including the terminating zero; the second
    // call returns the length without it.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        return {};
    }
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetCurrentDirectoryW(size, buffer.data());
    return FromWide(std::wstring_view(buffer.data(), length));
}

bool SetCurrentDir(const std::string& dir) {
    return SetCurrentDirectoryW(ToWide(dir).c_str()) != 0;
}
