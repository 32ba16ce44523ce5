/*
 * Answers the system queries on POSIX from libc and /proc. dladdr and realpath give the module,
 * kill checks processes, the password database gives the user, gethostname the computer, and
 * TMPDIR the temporary folder. Queries tied to a desktop, terminal services or version resources
 * return fixed answers.
 */
#include "platform/os/SystemInfo.h"

#include <cerrno>
#include <csignal>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

std::string ModuleFileName() {
    Dl_info info{};
    // The address of a function of this module names the module that holds it.
    if (dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    char resolved[PATH_MAX];
    // The resolved absolute path when realpath succeeds, else the name as the loader recorded it.
    if (realpath(info.dli_fname, resolved) != nullptr)
        return resolved;
    return info.dli_fname;
}

std::uint32_t CurrentProcessId() {
    return static_cast<std::uint32_t>(getpid());
}

bool ProcessRunning(std::uint32_t AProcessId) {
    // A process of another user answers EPERM: it runs all the same.
    return AProcessId != 0 && (kill(static_cast<pid_t>(AProcessId), 0) == 0 || errno == EPERM);
}

std::string CurrentUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when there is no fixed limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384u);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::string();
}

std::string ComputerName() {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host) != 0)
        return std::string();
    std::string name(host);
    // Cut at the first dot and at most 15 characters: "alpha.beta" gives "ALPHA"; with no dot,
    // npos loses to 15.
    name = name.substr(0, std::min(name.find('.'), size_t{15}));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return name;
}

std::optional<std::string> TerminalClientName() {
    return std::nullopt;
}

int DisplayColorDepth() {
    return 32;
}

std::string TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    // A set, non-empty TMPDIR wins; the slash is added only when missing.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

std::optional<TFileVersionResource> ReadFileVersionResource(const std::string&) {
    return std::nullopt;
}

std::vector<TWindowHandle> TopLevelWindows() {
    return {};
}

std::optional<TProcessEntry> ProcessOfWindow(TWindowHandle) {
    return std::nullopt;
}

void ForceWindowToForeground(TWindowHandle) {}
