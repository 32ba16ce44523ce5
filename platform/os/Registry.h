#pragma once
// The registry: keys under a root, each holding named string and integer values. On Windows it
// is the system registry. On POSIX it is a store of one file per root in the registry folder;
// without a folder the store is empty and refuses writes.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

CORVANE_DECLARE_EXCEPTION(ERegistryException, Exception);

enum TRegistryRoot { rkClassesRoot, rkCurrentUser, rkLocalMachine, rkUsers };

// The folder of the POSIX store; initially the environment variable CORVANE_REGISTRY_DIR, else
// none. Windows ignores it.
std::string RegistryFolder();
void SetRegistryFolder(const std::string& AFolder);

// Key paths use "\" between names and compare without regard to case. A path that begins with "\"
// starts at the root; any other starts at the open key (or the root when none is open).
class TRegistry {
public:
    explicit TRegistry(TRegistryRoot ARoot = rkCurrentUser);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRegistryRoot RootKey() const { return FRoot; }
    // Closes the open key.
    void SetRootKey(TRegistryRoot ARoot);

    // Opens the key, creating it (with its parents) when ACanCreate; False when it does not exist
    // or cannot be created.
    bool OpenKey(const std::string& AKey, bool ACanCreate);
    bool OpenKeyReadOnly(const std::string& AKey);
    void CloseKey();
    // The open key's path from the root, without leading "\"; empty when none is open.
    const std::string& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const std::string& AKey);
    // Deletes the key with its subkeys.
    bool DeleteKey(const std::string& AKey);
    void GetKeyNames(TStrings& AList);

    // Values of the open key (the root when none is open).
    bool ValueExists(const std::string& AName);
    void GetValueNames(TStrings& AList);
    // The empty text when the value is missing; ERegistryException when it is not a string.
    std::string ReadString(const std::string& AName);
    // ERegistryException when the value is missing or not an integer.
    int32_t ReadInteger(const std::string& AName);
    // ERegistryException when the value cannot be written.
    void WriteString(const std::string& AName, const std::string& AValue);
    void WriteInteger(const std::string& AName, int32_t AValue);
    bool DeleteValue(const std::string& AName);

private:
    struct Impl;
    std::string Resolve(const std::string& AKey) const;
    bool Open(const std::string& AKey, bool ACanCreate, bool AReadOnly);

    TRegistryRoot FRoot;
    std::string FCurrentPath;
    std::unique_ptr<Impl> FImpl;
};
