/*
 * Resolves full names through GetFullPathNameW and recognizes drive roots by the position of "\".
 */
#include "platform/os/FileNames.h"

#include <vector>
#include <windows.h>

#include "platform/os/Win32Text.h"

bool StartsAtDriveRoot(const std::string& AFileName) {
    // True when the first "\" is the third character, as in "C:\x"; "\\srv" and "C:x" give false.
    return AFileName.find('\\') == 2;
}

std::string ExpandFileName(const std::string& AFileName) {
    if (AFileName.empty())
        return {};
    const std::wstring name = ToWide(AFileName);
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // When the buffer is too small, the result is the size needed including the null, so the
        // buffer grows once and the call is retried. A result of 0 returns the name unchanged.
        const DWORD length =
            GetFullPathNameW(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return AFileName;
        if (length < buffer.size())
            return FromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(length + 1);
    }
}
