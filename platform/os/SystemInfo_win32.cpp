/*
 * Answers the system queries through Win32. It covers module and process queries, user and
 * computer names, and the session's remote client name through wtsapi32 loaded at run time. It
 * also reads display depth and version resources, and maps top-level windows to processes through
 * a Toolhelp snapshot. Process handles, the loaded library, the display DC, the snapshot and the
 * helper window are released before each function returns.
 */
#include "platform/os/SystemInfo.h"

#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <vector>

#include "platform/os/Win32Text.h"

namespace {

std::wstring FormatWide(const wchar_t* format, unsigned a, unsigned b) {
    wchar_t buffer[16];
    // Room for 15 characters plus terminator; used for the eight-hex-digit translation key.
    swprintf(buffer, 16, format, a, b);
    return buffer;
}

} // namespace

std::string ModuleFileName() {
    HMODULE module = nullptr;
    // Looking up the module by this function's address finds the executable or DLL holding it; the
    // unchanged reference count means the handle needs no release.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ModuleFileName), &module))
        return std::string();
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        // A length equal to the buffer size means truncation, so the buffer doubles and the call
        // repeats: 260, 520, 1040 characters.
        if (length < buffer.size())
            return FromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

std::uint32_t CurrentProcessId() {
    return GetCurrentProcessId();
}

bool ProcessRunning(std::uint32_t AProcessId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, AProcessId);
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A handle can outlive its process, so only the STILL_ACTIVE exit code counts as running.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::string CurrentUserName() {
    wchar_t buffer[256];
    DWORD size = 256;
    if (!GetUserNameW(buffer, &size) || size == 0)
        return std::string();
    // The size reported includes the terminator, hence size - 1.
    return FromWide(std::wstring_view(buffer, size - 1));
}

std::string ComputerName() {
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(buffer, &size))
        return std::string();
    // On success the size excludes the terminator.
    return FromWide(std::wstring_view(buffer, size));
}

std::optional<std::string> TerminalClientName() {
    DWORD session = 0;
    // Sessions 0 and 1 count as local; the library is loaded only past this check.
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session) || static_cast<LONG>(session) <= 1)
        return std::nullopt;
    HMODULE library = LoadLibraryW(L"wtsapi32.dll");
    if (library == nullptr)
        return std::nullopt;
    using TQuery = BOOL(WINAPI*)(HANDLE, DWORD, int, LPWSTR*, DWORD*);
    using TFree = void(WINAPI*)(PVOID);
    const auto query = reinterpret_cast<TQuery>(
        reinterpret_cast<void*>(GetProcAddress(library, "WTSQuerySessionInformationW")));
    const auto release =
        reinterpret_cast<TFree>(reinterpret_cast<void*>(GetProcAddress(library, "WTSFreeMemory")));
    std::optional<std::string> result;
    if (query != nullptr) {
        LPWSTR buffer = nullptr;
        DWORD bytes = 0;
        // WTSClientName in WTS_INFO_CLASS; the null server handle means the local server and -1
        // the current session.
        const int clientName = 10;
        if (query(nullptr, static_cast<DWORD>(-1), clientName, &buffer, &bytes) && buffer != nullptr)
            result = FromWide(buffer);
        // A buffer is freed whenever one came back, even if the query reported failure.
        if (buffer != nullptr && release != nullptr)
            release(buffer);
    }
    FreeLibrary(library);
    return result;
}

int DisplayColorDepth() {
    HDC dc = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (dc == nullptr)
        return 0;
    const int bits = GetDeviceCaps(dc, BITSPIXEL);
    DeleteDC(dc);
    return bits;
}

std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // A length above MAX_PATH means the path did not fit; the path the API returns already ends in
    // a backslash.
    if (length == 0 || length > MAX_PATH)
        return std::string();
    return FromWide(std::wstring_view(buffer, length));
}

bool DebuggerAttached() {
    return IsDebuggerPresent() != 0;
}

std::optional<TFileVersionResource> ReadFileVersionResource(const std::string& AFileName) {
    const std::wstring name = ToWide(AFileName);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(name.c_str(), 0, size, block.data()))
        return std::nullopt;
    TFileVersionResource result;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\\" is the fixed info; the length check rejects a block shorter than the
    // structure.
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &length) && fixed != nullptr &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
        result.HasFixedInfo = true;
        result.FileVersionMS = fixed->dwFileVersionMS;
        result.FileVersionLS = fixed->dwFileVersionLS;
    }
    WORD* translation = nullptr;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation),
                       &length) &&
        translation != nullptr && length >= 2 * sizeof(WORD)) {
        result.HasTranslation = true;
        const std::wstring prefix =
            L"\\StringFileInfo\\" + FormatWide(L"%4.4x%4.4x", translation[0], translation[1]);
        // A missing string reads as empty; the text points into block, so it is copied before
        // block is released.
        const auto readValue = [&](const wchar_t* key) {
            wchar_t* text = nullptr;
            UINT chars = 0;
            const std::wstring path = prefix + key;
            if (VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<LPVOID*>(&text), &chars) &&
                text != nullptr)
                return FromWide(text);
            return std::string();
        };
        result.Comments = readValue(L"\\Comments");
        result.SubVersionRevision = readValue(L"\\SubVersion Revision");
    }
    return result;
}

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    // lParam carries the vector's address; returning TRUE continues the enumeration.
    reinterpret_cast<std::vector<TWindowHandle>*>(list)->push_back(reinterpret_cast<TWindowHandle>(window));
    return TRUE;
}

} // namespace

std::vector<TWindowHandle> TopLevelWindows() {
    std::vector<TWindowHandle> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::optional<TProcessEntry> ProcessOfWindow(TWindowHandle AWindow) {
    DWORD processId = 0;
    if (GetWindowThreadProcessId(reinterpret_cast<HWND>(AWindow), &processId) == 0)
        return std::nullopt;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<TProcessEntry> result;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The first entry with the window's process id wins; a process that ended between the two
    // calls yields none.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == processId) {
            result = TProcessEntry{entry.th32ProcessID, entry.th32ParentProcessID, entry.cntThreads,
                                   FromWide(entry.szExeFile)};
            break;
        }
    }
    CloseHandle(snapshot);
    return result;
}

void ForceWindowToForeground(TWindowHandle AWindow) {
    HWND helper = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // When the helper cannot be created, showing and destroying are skipped, but the click and
    // SetForegroundWindow still run.
    if (helper != nullptr)
        ShowWindow(helper, SW_SHOW);
    INPUT clicks[2] = {};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(2, clicks, sizeof(INPUT));
    // Runs after the synthesized press and release, and before the helper is destroyed.
    SetForegroundWindow(reinterpret_cast<HWND>(AWindow));
    if (helper != nullptr)
        DestroyWindow(helper);
}
