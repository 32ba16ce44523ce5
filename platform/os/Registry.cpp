/*
 * Keeps the POSIX store's folder behind a mutex and resolves key paths against the open key. Until
 * SetRegistryFolder is first called, each RegistryFolder call reads the environment variable
 * again; after that the set value is returned, an empty one included. Resolve drops a leading "\"
 * for paths from the root and strips trailing "\".
 */
#include "platform/os/Registry.h"

#include <mutex>

#include "platform/os/Environment.h"

namespace {

struct TFolderSetting {
    std::mutex Lock;
    bool Set = false;
    std::string Folder;
};

TFolderSetting& FolderSetting() {
    static TFolderSetting setting;
    return setting;
}

} // namespace

std::string RegistryFolder() {
    TFolderSetting& s = FolderSetting();
    std::lock_guard<std::mutex> guard(s.Lock);
    if (!s.Set)
        return EnvironmentValue("CORVANE_REGISTRY_DIR").value_or(std::string());
    return s.Folder;
}

void SetRegistryFolder(const std::string& AFolder) {
    TFolderSetting& s = FolderSetting();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Set = true;
    s.Folder = AFolder;
}

// With FCurrentPath "Software\A": "B\" gives "Software\A\B", "\X" gives "X", and "" gives
// "Software\A".
std::string TRegistry::Resolve(const std::string& AKey) const {
    std::string path;
    if (!AKey.empty() && AKey.front() == '\\')
        path = AKey.substr(1);
    else if (FCurrentPath.empty())
        path = AKey;
    else
        path = AKey.empty() ? FCurrentPath : FCurrentPath + "\\" + AKey;
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

bool TRegistry::OpenKey(const std::string& AKey, bool ACanCreate) {
    return Open(AKey, ACanCreate, false);
}

bool TRegistry::OpenKeyReadOnly(const std::string& AKey) {
    return Open(AKey, false, true);
}

void TRegistry::SetRootKey(TRegistryRoot ARoot) {
    CloseKey();
    FRoot = ARoot;
}
