/*
 * Implements the file layer over Win32 wide-character calls: names pass through unchanged and are
 * converted to UTF-16, and GetLastError codes are returned as they come, since they are already in
 * the Windows numbering. TOSFile keeps a HANDLE cast to an integer in FHandle. The fault hook is
 * asked before Create, OpenAppend, Write, Rename and Delete, and after a successful CloseHandle.
 */
#include "platform/os/FileSystem.h"

#include "platform/os/Win32Text.h"

#include <windows.h>
#undef DeleteFile

namespace {

// Opens for writing only and lets others read but not write while the handle is held; disposition
// picks create, truncate or open-existing.
int OpenWith(std::intptr_t& handle, const std::string& path, DWORD disposition) {
    HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return static_cast<int>(GetLastError());
    }
    // A pipe or device under the name is refused as any file that is not one on a disk.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return ERROR_ACCESS_DENIED;
    }
    handle = reinterpret_cast<std::intptr_t>(file);
    return 0;
}

// Turns the stored integer back into the HANDLE that OpenWith stored.
HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::string NativePath(std::string_view path) {
    return std::string(path);
}

std::string SystemPath(std::string_view nativePath) {
    return std::string(nativePath);
}

std::string HostFileName(const std::string& nativePath) {
    // Wine's kernel32 alone has this function; the name it gives is allocated on the process heap.
    using TUnixFileName = char*(__cdecl*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<TUnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // nullptr both when the function is missing, as outside Wine, and when it finds no host name;
    // either way the name comes back unchanged.
    char* name = unixFileName != nullptr ? unixFileName(ToWide(nativePath).c_str()) : nullptr;
    if (name == nullptr) {
        return nativePath;
    }
    std::string result(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// INVALID_FILE_ATTRIBUTES stands for a missing or unreadable name; links are not resolved here.
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Accepts both separators. The search starts at 1 so a leading separator is not tried as an empty
// name; "C:\a\b" tries "C:", "C:\a", then "C:\a\b". CreateDirectoryW errors are ignored and the
// final DirectoryExists decides.
bool ForceDirectories(const std::string& path) {
    std::string dir = path;
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) {
        dir.pop_back();
    }
    if (dir.empty()) {
        return false;
    }
    for (std::size_t pos = dir.find_first_of("\\/", 1); pos != std::string::npos;
         pos = dir.find_first_of("\\/", pos + 1)) {
        CreateDirectoryW(ToWide(dir.substr(0, pos)).c_str(), nullptr);
    }
    CreateDirectoryW(ToWide(dir).c_str(), nullptr);
    return DirectoryExists(dir);
}

// Unlike the POSIX version, the hook is asked before any check that the file exists.
bool DeleteFile(const std::string& path) {
    return FileStepFault(TFileStep::Delete, path) == 0 && DeleteFileW(ToWide(path).c_str()) != 0;
}

// MoveFileW fails when the new name exists, which gives the header's rule.
bool RenameFile(const std::string& oldName, const std::string& newName) {
    return FileStepFault(TFileStep::Rename, oldName) == 0 &&
           MoveFileW(ToWide(oldName).c_str(), ToWide(newName).c_str()) != 0;
}

TOSFile::~TOSFile() {
    Close();
}

// CREATE_ALWAYS empties an existing file.
int TOSFile::Create(const std::string& path) {
    Close();
    FPath = path;
    const int fault = FileStepFault(TFileStep::Create, path);
    return fault != 0 ? fault : OpenWith(FHandle, path, CREATE_ALWAYS);
}

// CREATE_NEW fails with 80 when the name exists.
int TOSFile::CreateNew(const std::string& path) {
    Close();
    return OpenWith(FHandle, path, CREATE_NEW);
}

int TOSFile::OpenAppend(const std::string& path) {
    Close();
    FPath = path;
    if (const int fault = FileStepFault(TFileStep::OpenAppend, path); fault != 0) {
        return fault;
    }
    // The file is opened at offset 0 and moved to its end once; later writes go on from the
    // current position.
    const int error = OpenWith(FHandle, path, OPEN_EXISTING);
    if (error != 0) {
        return error;
    }
    // INVALID_SET_FILE_POINTER can also be a real low offset of a large file, so only a nonzero
    // GetLastError counts as failure.
    if (SetFilePointer(AsHandle(FHandle), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
        const int seekError = static_cast<int>(GetLastError());
        // The seek error is read before Close, whose own result is dropped.
        Close();
        return seekError;
    }
    return 0;
}

int TOSFile::Write(std::string_view bytes) {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (const int fault = FileStepFault(TFileStep::Write, FPath); fault != 0) {
        return fault;
    }
    LARGE_INTEGER start{};
    // The position before writing; when a write fails, the file is set back there and cut to that
    // length, and a failed first query skips that.
    const bool started = SetFilePointerEx(AsHandle(FHandle), LARGE_INTEGER{}, &start, FILE_CURRENT) != 0;
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so the bytes go in pieces of at most 2^30: a write of 3
        // GiB takes three calls.
        const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        if (!WriteFile(AsHandle(FHandle), bytes.data(), chunk, &written, nullptr)) {
            const int error = static_cast<int>(GetLastError());
            if (started && SetFilePointerEx(AsHandle(FHandle), start, nullptr, FILE_BEGIN)) {
                SetEndOfFile(AsHandle(FHandle));
            }
            return error;
        }
        // A short write leaves the rest in bytes for the next round of the loop.
        bytes.remove_prefix(written);
    }
    return 0;
}

int TOSFile::Close() {
    if (!IsOpen()) {
        return 0;
    }
    HANDLE file = AsHandle(FHandle);
    // FHandle is cleared before CloseHandle, so the object counts as closed even when closing
    // fails.
    FHandle = kNoHandle;
    const int error = CloseHandle(file) ? 0 : static_cast<int>(GetLastError());
    return error != 0 ? error : FileStepFault(TFileStep::Close, FPath);
}
