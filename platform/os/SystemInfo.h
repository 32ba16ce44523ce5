#pragma once
// Names and facilities of the operating system: module, user, computer and terminal names, the
// display, version resources, the temporary folder, the debugger and the windows of processes.
// Where a facility does not exist on a system, its answer says so ("none", empty, 0).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The full file name of the module (executable or library) that holds this code.
std::string ModuleFileName();

// The operating system's id of this process.
std::uint32_t CurrentProcessId();

// Whether a process of that id runs on this computer.
bool ProcessRunning(std::uint32_t AProcessId);

// The name of the user the calling thread runs as; empty when the system cannot tell.
std::string CurrentUserName();

// The computer's short network (NetBIOS-style) name, at most 15 characters in upper case; empty
// when the system refuses. POSIX: the host name up to its first dot.
std::string ComputerName();

// The client machine's name when this process runs in a remote-desktop session (session id above
// 1); none otherwise, and always none on POSIX, which has no terminal services.
std::optional<std::string> TerminalClientName();

// Bits per pixel of the display. POSIX builds are headless and answer 32, a display without a
// palette.
int DisplayColorDepth();

// The temporary folder with its trailing separator; empty when it cannot be read.
std::string TempFolder();

// Whether a debugger is attached to this process (POSIX: TracerPid in /proc/self/status).
bool DebuggerAttached();

// A file's version resource. POSIX executables carry none.
struct TFileVersionResource {
    bool HasFixedInfo = false;
    uint32_t FileVersionMS = 0;
    uint32_t FileVersionLS = 0;
    bool HasTranslation = false;
    std::string Comments;
    std::string SubVersionRevision;
};
// None when the file has no version resource (or does not exist).
std::optional<TFileVersionResource> ReadFileVersionResource(const std::string& AFileName);

using TWindowHandle = uintptr_t;

struct TProcessEntry {
    uint32_t ProcessID = 0;
    uint32_t ParentProcessID = 0;
    uint32_t Threads = 0;
    std::string ExeFile; // the executable's file name without folder
};

// The top-level windows in the system's enumeration order (none on headless POSIX).
std::vector<TWindowHandle> TopLevelWindows();
// The process that owns the window; none when no process matches.
std::optional<TProcessEntry> ProcessOfWindow(TWindowHandle AWindow);
// Makes the window the foreground window, also when this process is not in the foreground:
// a topmost 1 x 1 helper window at (0, 0) is shown and clicked with a synthesized left-button
// press and release, then the system is asked to bring AWindow forward. Nothing where there are no
// windows (POSIX).
void ForceWindowToForeground(TWindowHandle AWindow);
