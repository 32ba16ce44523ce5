#pragma once
// The name under which an ODBC driver opens a database file of the test. Under Wine the driver
// is the machine's own, which takes the host system's name of the file; elsewhere the name
// stays as the system gives it.

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

inline std::string DriverFileName(const std::filesystem::path& File) {
#ifdef _WIN32
    using TUnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<TUnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName != nullptr ? unixName(File.c_str()) : nullptr;
    if (name != nullptr) {
        std::string result(name);
        HeapFree(GetProcessHeap(), 0, name);
        return result;
    }
#endif
    return File.string();
}
