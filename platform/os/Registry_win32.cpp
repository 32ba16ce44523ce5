/*
 * Wraps the Win32 registry API for TRegistry: each object has a root hive, and it can hold one
 * current key open in Impl. Open resolves a path through Resolve and opens or creates the key into
 * a local handle. Only when that succeeds does it move the handle into Impl and record the path;
 * CloseKey undoes both. Subkey and value calls go through Current, so with no key open they act on
 * the root hive itself. KeyExists and DeleteKey instead work on resolved paths from the root and
 * never touch the open key.
 */
#include "platform/os/Registry.h"

#include <windows.h>

#include "platform/os/Win32Text.h"

#include <vector>

namespace {

// rkCurrentUser and any value not listed here fall through to HKEY_CURRENT_USER.
HKEY RootHandle(TRegistryRoot root) {
    switch (root) {
    case rkClassesRoot:
        return HKEY_CLASSES_ROOT;
    case rkLocalMachine:
        return HKEY_LOCAL_MACHINE;
    case rkUsers:
        return HKEY_USERS;
    case rkCurrentUser:
        break;
    }
    return HKEY_CURRENT_USER;
}

// An open key handle, closed when it goes.
class TKeyHandle {
public:
    TKeyHandle() = default;
    ~TKeyHandle() { Close(); }
    TKeyHandle(const TKeyHandle&) = delete;
    TKeyHandle& operator=(const TKeyHandle&) = delete;
    // Closes any key held so far before handing out the address, so an API that writes a new
    // handle here cannot leak an older one.
    HKEY* Receive() {
        Close();
        return &FKey;
    }
    HKEY Get() const { return FKey; }
    // Gives the key to the caller without closing it; afterwards this object holds nothing and its
    // destructor does nothing.
    HKEY Release() {
        HKEY key = FKey;
        FKey = nullptr;
        return key;
    }
    void Close() {
        if (FKey != nullptr)
            RegCloseKey(FKey);
        FKey = nullptr;
    }

private:
    HKEY FKey = nullptr;
};

// True only on ERROR_SUCCESS; Receive has already closed whatever key held, so a failed open never
// leaves an older handle in it.
bool OpenPath(TRegistryRoot root, const std::string& path, REGSAM access, TKeyHandle& key) {
    return RegOpenKeyExW(RootHandle(root), ToWide(path).c_str(), 0, access, key.Receive()) == ERROR_SUCCESS;
}

} // namespace

struct TRegistry::Impl {
    TKeyHandle Key;
};

TRegistry::TRegistry(TRegistryRoot ARoot) : FRoot(ARoot), FImpl(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() = default;

// Opening into a local handle keeps the current key as it was when the open fails. With ACanCreate
// the key is created or opened with full access and AReadOnly is ignored; otherwise AReadOnly
// chooses KEY_READ over KEY_ALL_ACCESS.
bool TRegistry::Open(const std::string& AKey, bool ACanCreate, bool AReadOnly) {
    const std::string path = Resolve(AKey);
    TKeyHandle key;
    bool opened;
    if (ACanCreate)
        opened = RegCreateKeyExW(RootHandle(FRoot), ToWide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr) == ERROR_SUCCESS;
    else
        opened = OpenPath(FRoot, path, AReadOnly ? KEY_READ : KEY_ALL_ACCESS, key);
    if (!opened)
        return false;
    *FImpl->Key.Receive() = key.Release();
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey() {
    FImpl->Key.Close();
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& AKey) {
    TKeyHandle key;
    // The handle closes again when key leaves scope; a key that exists but cannot be opened for
    // reading also answers false.
    return OpenPath(FRoot, Resolve(AKey), KEY_READ, key);
}

bool TRegistry::DeleteKey(const std::string& AKey) {
    const std::string path = Resolve(AKey);
    // An empty resolved path is refused, so RegDeleteTreeW is never aimed at the hive itself.
    if (path.empty())
        return false;
    return RegDeleteTreeW(RootHandle(FRoot), ToWide(path).c_str()) == ERROR_SUCCESS;
}

namespace {

// The open key when there is one, else the root hive, so value calls made before Open act on the
// hive.
HKEY Current(const TKeyHandle& key, TRegistryRoot root) {
    return key.Get() != nullptr ? key.Get() : RootHandle(root);
}

} // namespace

void TRegistry::GetKeyNames(TStrings& AList) {
    AList.Clear();
    const HKEY key = Current(FImpl->Key, FRoot);
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // Reset on each pass because the API replaces it with the name's length without
        // terminator; any failure, including ERROR_NO_MORE_ITEMS past the last subkey, ends the
        // loop.
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        AList.Add(FromWide(std::wstring_view(name, length)));
    }
}

bool TRegistry::ValueExists(const std::string& AName) {
    return RegQueryValueExW(Current(FImpl->Key, FRoot), ToWide(AName).c_str(), nullptr, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS;
}

void TRegistry::GetValueNames(TStrings& AList) {
    AList.Clear();
    const HKEY key = Current(FImpl->Key, FRoot);
    // 16384 wide characters fit the longest value name the registry allows plus its terminator.
    std::vector<wchar_t> name(16384);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        AList.Add(FromWide(std::wstring_view(name.data(), length)));
    }
}

std::string TRegistry::ReadString(const std::string& AName) {
    const HKEY key = Current(FImpl->Key, FRoot);
    const std::wstring name = ToWide(AName);
    DWORD type = 0;
    DWORD bytes = 0;
    // This first query asks only for type and byte size; a missing value answers empty here, while
    // ReadInteger throws.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return std::string();
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException("Invalid data type for '" + AName + "'");
    // One extra zero character guarantees a terminator even when the stored data lacks one: 10
    // bytes give 5 characters plus 1.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        throw ERegistryException("Failed to get data for '" + AName + "'");
    // Building from the C string stops at the first zero, dropping the stored terminator;
    // REG_EXPAND_SZ data comes back unexpanded.
    return FromWide(std::wstring(buffer.data()));
}

// A missing value throws, unlike ReadString; data wider than four bytes fails the query and throws
// as well.
int32_t TRegistry::ReadInteger(const std::string& AName) {
    DWORD type = 0;
    DWORD value = 0;
    DWORD bytes = sizeof value;
    if (RegQueryValueExW(Current(FImpl->Key, FRoot), ToWide(AName).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &bytes) != ERROR_SUCCESS)
        throw ERegistryException("Failed to get data for '" + AName + "'");
    if (type != REG_DWORD)
        throw ERegistryException("Invalid data type for '" + AName + "'");
    // The stored DWORD is reinterpreted, so 0xFFFFFFFF reads back as -1.
    return static_cast<int32_t>(value);
}

void TRegistry::WriteString(const std::string& AName, const std::string& AValue) {
    const std::wstring value = ToWide(AValue);
    // The size counts the terminating zero: "abc" is stored as 4 wide characters, 8 bytes.
    if (RegSetValueExW(Current(FImpl->Key, FRoot), ToWide(AName).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + AName + "'");
}

void TRegistry::WriteInteger(const std::string& AName, int32_t AValue) {
    // The reverse of ReadInteger's cast: -1 is stored as 0xFFFFFFFF.
    const DWORD value = static_cast<DWORD>(AValue);
    if (RegSetValueExW(Current(FImpl->Key, FRoot), ToWide(AName).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&value), sizeof value) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + AName + "'");
}

bool TRegistry::DeleteValue(const std::string& AName) {
    // A missing value answers false, as does any other failure.
    return RegDeleteValueW(Current(FImpl->Key, FRoot), ToWide(AName).c_str()) == ERROR_SUCCESS;
}
