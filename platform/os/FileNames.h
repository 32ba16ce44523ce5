#pragma once
// Parts of file names in the system's form (see FileSystem.h). "\" and "/" both separate
// folders; ":" ends a drive.

#include <string>

// The folder part with its trailing delimiter; empty when the name has none.
std::string ExtractFilePath(const std::string& AFileName);
// The name after the last delimiter.
std::string ExtractFileName(const std::string& AFileName);
// The extension with its dot; empty when the name part has no dot.
std::string ExtractFileExt(const std::string& AFileName);
// The name with its extension replaced by AExtension (which includes its dot).
std::string ChangeFileExt(const std::string& AFileName, const std::string& AExtension);
// APath with a "\" at its end unless it ends with a delimiter already.
std::string IncludeTrailingPathDelimiter(const std::string& APath);
// APath without the delimiter at its end, unless that is the root's or a drive's.
std::string ExcludeTrailingPathDelimiter(const std::string& APath);
// Whether the name starts at a drive's root: on Windows its first "\" is its third character
// ("C:\..."); on POSIX it starts with one "\", the root folder, not with the two of a network name.
bool StartsAtDriveRoot(const std::string& AFileName);
// Whether the full name is a root folder: "\" (the root of POSIX), a drive ("C:\", "C:") or a
// network share ("\\server\share", "\\server"), with or without a trailing delimiter.
bool IsRootFolder(const std::string& AFullName);
// The full name: a relative name is taken from the current folder, "." and ".." folders are
// resolved.
std::string ExpandFileName(const std::string& AFileName);
