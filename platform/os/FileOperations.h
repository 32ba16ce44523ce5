#pragma once
// Copying, moving, probing and dating single files, temporary files, drives and loaded modules;
// names in the system's form (see FileSystem.h). Failures are results, never exceptions; the
// reason is the calling thread's last operating-system error (OSError.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Copies the file with its last-write time; with AFailIfExists an existing target makes it fail.
bool CopyFileTo(const std::string& ASource, const std::string& ATarget, bool AFailIfExists);
// Moves the file, also to another volume; an existing target makes it fail.
bool MoveFileTo(const std::string& ASource, const std::string& ATarget);
// Clears the read-only, hidden and system attributes. POSIX: makes the file writable for its
// owner.
bool ClearFileAttributes(const std::string& AFileName);

// Whether the file opens for reading.
bool CanOpenForReading(const std::string& AFileName);
// Whether the file opens for reading and writing while nobody else has it open. POSIX, which
// has no sharing modes: it opens for reading and writing and no other process holds a lock on it.
bool CanOpenExclusively(const std::string& AFileName);

// The file's last-write time in local time, packed: the date in the high 16 bits (years since
// 1980 shl 9 + month shl 5 + day), the time in the low 16 bits (hour shl 11 + minute shl 5 +
// seconds div 2). None when the file does not open for reading (shared with everybody) or its
// time falls outside 1980 to 2107.
std::optional<int32_t> FileDosDateTime(const std::string& AFileName);

// Creates a new empty file named APrefix, four hex digits and ".tmp" in AFolder and gives its
// full name; empty when the system refuses.
std::string CreateUniqueTempFile(const std::string& AFolder, const std::string& APrefix);

// The roots of the fixed disks in drive order, as "c:\" (lower-case letter). POSIX, which has no
// drives: the root folder "\".
std::vector<std::string> FixedDriveRoots();

// The full file name of the loaded module AModule (a module handle; POSIX: a handle from dlopen);
// 0 is the executable. Empty when no module has that handle.
std::string LoadedModuleFileName(uintptr_t AModule);
