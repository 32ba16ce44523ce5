#pragma once
// The running process: its executable and its current directory, as names in the system's form
// ("\" between folders, see FileSystem.h).

#include <string>

// Full file name of the host executable.
std::string ExeFileName();
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);
