// The plug-in as the host program loads it: a DLL whose start-up, exports and shut-down work in
// a process of their own run-time.

#include "ExportFixture.h"

#include <windows.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The plug-in's place in the build folder, relative to this executable's folder.
std::filesystem::path PluginFile() {
    std::vector<wchar_t> buffer(MAX_PATH);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path() / LEDRIX_PLUGIN_RELATIVE;
}

std::vector<std::string> ExportNames() {
    std::vector<std::string> names;
    std::istringstream list(LEDRIX_EXPORT_NAMES);
    for (std::string name; std::getline(list, name, ',');) {
        names.push_back(name);
    }
    return names;
}

class Plugin : public TExportTest {};

TEST_F(Plugin, LoadsWithEveryExportAndRefusesANilRecordAcrossTheBoundary) {
    const HMODULE plugin = LoadLibraryW(PluginFile().c_str());
    ASSERT_NE(plugin, nullptr) << PluginFile().string() << ": error " << GetLastError();
    for (const std::string& name : ExportNames()) {
        EXPECT_NE(GetProcAddress(plugin, name.c_str()), nullptr) << name;
    }
    using TSetVars = std::uint8_t(WINAPI*)(void*, std::int32_t);
    const auto setInvoiceVars =
        reinterpret_cast<TSetVars>(reinterpret_cast<void*>(GetProcAddress(plugin, "SetInvoiceVars")));
    ASSERT_NE(setInvoiceVars, nullptr);
    EXPECT_EQ(setInvoiceVars(nullptr, 0), 0);
    EXPECT_TRUE(std::filesystem::is_directory("Logs")) << "the failure is logged";
    EXPECT_TRUE(FreeLibrary(plugin));
}

// The unload runs under the loader lock, where no window message may be processed.
TEST_F(Plugin, UnloadingLeavesTheThreadsWindowMessagesWaiting) {
    const HMODULE plugin = LoadLibraryW(PluginFile().c_str());
    ASSERT_NE(plugin, nullptr) << PluginFile().string() << ": error " << GetLastError();
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // gives the thread its message queue
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP + 7, 0, 0));
    EXPECT_TRUE(FreeLibrary(plugin));
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE));
}

} // namespace
