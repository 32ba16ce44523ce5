/*
 * Loads the plug-in with LoadLibraryW on Windows or dlopen elsewhere, keeps the loader's error
 * when that fails, looks exports up by name and unloads only a loaded library.
 */
#include "PluginLibrary.h"

#ifdef _WIN32
#include "platform/os/Win32Text.h"

#include <windows.h>

TPluginLibrary::TPluginLibrary(const std::string& FileName) {
    FHandle = LoadLibraryW(ToWide(FileName).c_str());
    if (FHandle == nullptr) {
        FError = "LoadLibrary failed with error " + std::to_string(GetLastError());
    }
}

TPluginLibrary::~TPluginLibrary() {
    if (FHandle != nullptr) {
        FreeLibrary(static_cast<HMODULE>(FHandle));
    }
}

void* TPluginLibrary::Function(const char* Name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(FHandle), Name));
}
#else
#include <dlfcn.h>

TPluginLibrary::TPluginLibrary(const std::string& FileName) {
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here rather than at a later
    // call.
    FHandle = dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        FError = dlerror();
    }
}

TPluginLibrary::~TPluginLibrary() {
    if (FHandle != nullptr) {
        dlclose(FHandle);
    }
}

void* TPluginLibrary::Function(const char* Name) const {
    return dlsym(FHandle, Name);
}
#endif
