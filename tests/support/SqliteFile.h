#pragma once
// The SQLite driver opens existing database files only: a test makes its file before it connects.

#include <filesystem>
#include <fstream>

// An empty file is an empty database; an existing file is left as it is.
inline void CreateDatabaseFile(const std::filesystem::path& Path) {
    if (!std::filesystem::exists(Path)) {
        std::ofstream(Path, std::ios::binary).close();
    }
}
