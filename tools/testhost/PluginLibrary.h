#pragma once
// The plug-in as the host program loads it: a library file and its exported functions.

#include <string>

class TPluginLibrary {
public:
    // Loads the library; IsLoaded tells whether that worked, Error why not.
    explicit TPluginLibrary(const std::string& FileName);
    ~TPluginLibrary();
    TPluginLibrary(const TPluginLibrary&) = delete;
    TPluginLibrary& operator=(const TPluginLibrary&) = delete;

    bool IsLoaded() const { return FHandle != nullptr; }
    const std::string& Error() const { return FError; }
    // The exported function of that name, or nullptr.
    void* Function(const char* Name) const;

private:
    void* FHandle = nullptr;
    std::string FError;
};
