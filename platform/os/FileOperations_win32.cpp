/*
 * Makes one direct wide-character Windows call per operation, with names converted by ToWide, so
 * the reason for a failure is left in GetLastError.
 */
#include "platform/os/FileOperations.h"

#include <vector>
#include <windows.h>

#include "platform/os/Win32Text.h"

namespace {

// OPEN_EXISTING makes this a pure probe that never creates the file; a handle that opens is closed
// at once.
bool Opens(const std::string& fileName, DWORD access, DWORD share) {
    HANDLE file = CreateFileW(ToWide(fileName).c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace

bool CopyFileTo(const std::string& ASource, const std::string& ATarget, bool AFailIfExists) {
    return CopyFileW(ToWide(ASource).c_str(), ToWide(ATarget).c_str(), AFailIfExists) != 0;
}

bool MoveFileTo(const std::string& ASource, const std::string& ATarget) {
    // MOVEFILE_COPY_ALLOWED lets a move across volumes copy and then delete. Without
    // MOVEFILE_REPLACE_EXISTING, an existing target makes it fail.
    return MoveFileExW(ToWide(ASource).c_str(), ToWide(ATarget).c_str(), MOVEFILE_COPY_ALLOWED) != 0;
}

bool ClearFileAttributes(const std::string& AFileName) {
    // FILE_ATTRIBUTE_NORMAL replaces all other attributes, the archive flag included.
    return SetFileAttributesW(ToWide(AFileName).c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool CanOpenForReading(const std::string& AFileName) {
    // Other handles that allow both reading and writing do not prevent the open.
    return Opens(AFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

bool CanOpenExclusively(const std::string& AFileName) {
    // Share mode 0 fails with a sharing violation while any other handle on the file is open.
    return Opens(AFileName, GENERIC_READ | GENERIC_WRITE, 0);
}

std::optional<int32_t> FileDosDateTime(const std::string& AFileName) {
    // Sharing all three modes lets the date be read from a file that is open elsewhere.
    HANDLE file = CreateFileW(ToWide(AFileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FILETIME written{};
    FILETIME local{};
    WORD date = 0;
    WORD time = 0;
    const bool ok = GetFileTime(file, nullptr, nullptr, &written) &&
                    FileTimeToLocalFileTime(&written, &local) && FileTimeToDosDateTime(&local, &date, &time);
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return static_cast<int32_t>((static_cast<uint32_t>(date) << 16) | time);
}

std::string CreateUniqueTempFile(const std::string& AFolder, const std::string& APrefix) {
    wchar_t name[MAX_PATH + 1] = {};
    // A unique number of 0 makes the system pick the number and create the file; the buffer holds
    // MAX_PATH characters plus one.
    if (GetTempFileNameW(ToWide(AFolder).c_str(), ToWide(APrefix).c_str(), 0, name) == 0)
        return {};
    return FromWide(name);
}

std::vector<std::string> FixedDriveRoots() {
    std::vector<std::string> roots;
    // Trying the letters from a to z gives drive order; GetDriveTypeW needs the root with its
    // trailing "\".
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (GetDriveTypeW(ToWide(root).c_str()) == DRIVE_FIXED)
            roots.push_back(root);
    }
    return roots;
}

std::string LoadedModuleFileName(uintptr_t AModule) {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        // When the name is cut short, the result equals the buffer size, so the buffer doubles and
        // the call is retried. A result of 0 on failure gives an empty name.
        const DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(AModule), name.data(),
                                                static_cast<DWORD>(name.size()));
        if (length < name.size())
            return FromWide(std::wstring_view(name.data(), length));
        name.resize(name.size() * 2);
    }
}
