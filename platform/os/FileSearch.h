#pragma once
// Listing the entries of a folder that match a name with wildcards, as names in the system's
// form (see FileSystem.h).

#include <cstdint>
#include <string>
#include <vector>

struct TFoundEntry {
    std::string Name; // without folder
    bool IsDirectory = false;
    bool IsLink = false; // a symbolic link or other reparse point; IsDirectory tells its target
    uint64_t Size = 0;   // 0 for folders
};

// The entries that match APattern, a folder followed by a name that may hold "*" (any run of
// characters) and "?" (one character), in the system's listing order; "." and ".." are listed
// where the system lists them. A name ending in ".*" also matches names without extension. Names
// compare as the file system does: without regard to case on Windows, exactly on POSIX. A missing
// folder lists nothing.
std::vector<TFoundEntry> FindEntries(const std::string& APattern);

// Whether AName matches the wildcard mask AMask by the rules of FindEntries, compared exactly.
bool MatchesMask(const std::string& AName, const std::string& AMask);
