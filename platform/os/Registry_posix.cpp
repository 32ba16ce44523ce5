/*
 * Each TRegistry call takes one process-wide lock, loads the root's whole file into a fresh
 * TStore, works on it, and for a change writes the whole file back. A store keeps the root key
 * apart and every other key in a flat list of full paths, with parents created before their
 * children. TRegistry itself keeps only the root, the open key's path and a read-only flag, so an
 * open key that another object deletes just stops being found.
 */
#include "platform/os/Registry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

// The store of one root is a text file "<root name>.reg" in the registry folder:
//   [Software\Corvane\Login]
//   "User"="text, with \\ \" \r \n escaped"
//   "Count"=dword:0000002a

namespace fs = std::filesystem;

namespace {

// Indexed by the TRegistryRoot value, so the order must match the enum.
constexpr std::array<const char*, 4> RootFileNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                      "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// IsInteger tells which of Text or Integer holds the value.
struct TValue {
    std::string Name;
    bool IsInteger = false;
    std::string Text;
    int32_t Integer = 0;
};

// Path runs from the root without a leading "\"; the root key's path is empty.
struct TKey {
    std::string Path;
    std::vector<TValue> Values;
};

// One lock for all roots and all TRegistry objects in the process; other processes using the same
// files are not covered.
std::mutex& StoreLock() {
    static std::mutex lock;
    return lock;
}

// Folds each byte with std::tolower through unsigned char; in the default C locale only ASCII
// letters change.
std::string Folded(const std::string& text) {
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return result;
}

bool SameName(const std::string& a, const std::string& b) {
    return Folded(a) == Folded(b);
}

// Escapes backslash, quote, CR and LF, so a"b is written as "a\"b" and one value always fits on
// one line.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += ch;
        }
    }
    return out + "\"";
}

// Reads a quoted text at pos; pos ends after the closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char ch = line[pos];
        if (ch == '"') {
            ++pos;
            return true;
        }
        if (ch == '\\') {
            if (++pos >= line.size())
                return false;
            ch = line[pos];
            ch = ch == 'r' ? '\r' : ch == 'n' ? '\n' : ch;
        }
        out += ch;
    }
    return false;
}

class TStore {
public:
    // The folder is read at construction; without one FFile stays empty, nothing is loaded and
    // Writable is false.
    explicit TStore(TRegistryRoot root) : FFolder(RegistryFolder()) {
        if (!FFolder.empty())
            FFile = fs::path(FFolder) / (std::string(RootFileNames[static_cast<size_t>(root)]) + ".reg");
        Load();
    }

    bool Writable() const { return !FFolder.empty(); }

    // The empty path is the root; other keys are found by a case-insensitive linear search.
    TKey* Find(const std::string& path) {
        if (path.empty())
            return &FRoot;
        for (TKey& key : FKeys) {
            if (SameName(key.Path, path))
                return &key;
        }
        return nullptr;
    }

    // Adds each missing prefix in turn, so "A\B\C" ensures "A", "A\B" and "A\B\C". The reference
    // it returns stays valid only until FKeys grows again.
    TKey& Create(const std::string& path) {
        size_t pos = 0;
        while (true) {
            pos = path.find('\\', pos);
            const std::string prefix = path.substr(0, pos);
            if (Find(prefix) == nullptr)
                FKeys.push_back(TKey{prefix, {}});
            if (pos == std::string::npos)
                break;
            ++pos;
        }
        return *Find(path);
    }

    // The "\" added to both sides makes "A\B" remove "A\B" and "A\B\C" but not "A\BC". Returns
    // whether anything was removed.
    bool Delete(const std::string& path) {
        const std::string folded = Folded(path) + "\\";
        const size_t before = FKeys.size();
        FKeys.erase(std::remove_if(FKeys.begin(), FKeys.end(),
                                   [&](const TKey& key) {
                                       const std::string name = Folded(key.Path) + "\\";
                                       return name.rfind(folded, 0) == 0;
                                   }),
                    FKeys.end());
        return FKeys.size() != before;
    }

    // Gives only direct children, in their stored case: under "A", the keys "A\B" and "A\B\C" give
    // just "B". For the root, the keys without any "\" are returned.
    std::vector<std::string> Children(const std::string& path) const {
        const std::string prefix = path.empty() ? std::string() : Folded(path) + "\\";
        std::vector<std::string> names;
        for (const TKey& key : FKeys) {
            const std::string folded = Folded(key.Path);
            if (folded.rfind(prefix, 0) == 0 && folded.find('\\', prefix.size()) == std::string::npos)
                names.push_back(key.Path.substr(prefix.size()));
        }
        return names;
    }

    void Save() const {
        std::ostringstream out;
        const auto writeKey = [&out](const TKey& key) {
            out << '[' << key.Path << "]\n";
            for (const TValue& value : key.Values) {
                out << Quote(value.Name) << '=';
                if (value.IsInteger) {
                    char hex[16];
                    // Eight hex digits of the unsigned value: 42 gives 0000002a and -1 gives
                    // ffffffff.
                    std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<uint32_t>(value.Integer));
                    out << hex << '\n';
                } else {
                    out << Quote(value.Text) << '\n';
                }
            }
        };
        writeKey(FRoot);
        for (const TKey& key : FKeys)
            writeKey(key);

        std::error_code error;
        fs::create_directories(FFile.parent_path(), error);
        const fs::path temporary = FFile.string() + ".new";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file << out.str();
            // A stream that failed to open is already in a failed state, so it also ends up here.
            if (!file.flush())
                throw ERegistryException("Failed to write registry file " + FFile.string());
        }
        fs::rename(temporary, FFile, error);
        if (error)
            throw ERegistryException("Failed to write registry file " + FFile.string());
    }

private:
    // A missing file fails to open and reads as empty. Lines before any header belong to the root.
    // A header needs "[" first and "]" last; a repeated header finds the key already made and adds
    // to it. Values are appended as read, so of two with the same name FindValue finds the first.
    // Any other malformed line throws, with its line number counted from 1.
    void Load() {
        if (FFile.empty())
            return;
        std::ifstream file(FFile, std::ios::binary);
        std::string line;
        TKey* current = &FRoot;
        int number = 0;
        while (std::getline(file, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            if (line.front() == '[' && line.back() == ']') {
                const std::string path = line.substr(1, line.size() - 2);
                current = path.empty() ? &FRoot : &Create(path);
                continue;
            }
            TValue value;
            size_t pos = 0;
            bool ok = Unquote(line, pos, value.Name) && pos < line.size() && line[pos] == '=';
            if (ok) {
                ++pos;
                // "dword:" and exactly eight hex digits: 6 + 8 = 14 characters after "=". ffffffff
                // reads back as -1 through the cast.
                if (line.compare(pos, 6, "dword:") == 0 && line.size() == pos + 14 &&
                    std::all_of(line.begin() + static_cast<std::ptrdiff_t>(pos + 6), line.end(),
                                [](unsigned char ch) { return std::isxdigit(ch) != 0; })) {
                    value.IsInteger = true;
                    value.Integer = static_cast<int32_t>(std::stoul(line.substr(pos + 6), nullptr, 16));
                } else {
                    // A text value must end right after its closing quote.
                    ok = Unquote(line, pos, value.Text) && pos == line.size();
                }
            }
            if (!ok)
                throw ERegistryException("Registry file " + FFile.string() + " is damaged at line " +
                                         std::to_string(number));
            current->Values.push_back(value);
        }
    }

    std::string FFolder;
    fs::path FFile;
    TKey FRoot;
    std::vector<TKey> FKeys;
};

// Case-insensitive; the first value of a name wins.
TValue* FindValue(TKey& key, const std::string& name) {
    for (TValue& value : key.Values) {
        if (SameName(value.Name, name))
            return &value;
    }
    return nullptr;
}

} // namespace

// Holds only the read-only flag, which Open sets and CloseKey clears.
struct TRegistry::Impl {
    bool ReadOnly = false;
};

TRegistry::TRegistry(TRegistryRoot ARoot) : FRoot(ARoot), FImpl(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() = default;

// An existing key opens even without a folder; a missing one is created, with its parents, and
// saved at once only when ACanCreate is set and the store is writable. On failure the previously
// open key stays open.
bool TRegistry::Open(const std::string& AKey, bool ACanCreate, bool AReadOnly) {
    const std::string path = Resolve(AKey);
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(FRoot);
    if (store.Find(path) == nullptr) {
        if (!ACanCreate || !store.Writable())
            return false;
        store.Create(path);
        store.Save();
    }
    FCurrentPath = path;
    FImpl->ReadOnly = AReadOnly;
    return true;
}

void TRegistry::CloseKey() {
    FCurrentPath.clear();
    FImpl->ReadOnly = false;
}

bool TRegistry::KeyExists(const std::string& AKey) {
    std::lock_guard<std::mutex> guard(StoreLock());
    return TStore(FRoot).Find(Resolve(AKey)) != nullptr;
}

// An empty path is the root, which cannot be deleted.
bool TRegistry::DeleteKey(const std::string& AKey) {
    const std::string path = Resolve(AKey);
    if (path.empty())
        return false;
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(FRoot);
    if (!store.Writable() || !store.Delete(path))
        return false;
    store.Save();
    return true;
}

// Lists the children of the open key, or of the root when none is open.
void TRegistry::GetKeyNames(TStrings& AList) {
    AList.Clear();
    std::lock_guard<std::mutex> guard(StoreLock());
    for (const std::string& name : TStore(FRoot).Children(FCurrentPath))
        AList.Add(name);
}

// False as well when the open key no longer exists in the file.
bool TRegistry::ValueExists(const std::string& AName) {
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(FRoot);
    TKey* key = store.Find(FCurrentPath);
    return key != nullptr && FindValue(*key, AName) != nullptr;
}

void TRegistry::GetValueNames(TStrings& AList) {
    AList.Clear();
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(FRoot);
    if (TKey* key = store.Find(FCurrentPath)) {
        for (const TValue& value : key->Values)
            AList.Add(value.Name);
    }
}

// A missing key or value gives the empty text; an integer value throws.
std::string TRegistry::ReadString(const std::string& AName) {
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(FRoot);
    TKey* key = store.Find(FCurrentPath);
    TValue* value = key != nullptr ? FindValue(*key, AName) : nullptr;
    if (value == nullptr)
        return std::string();
    if (value->IsInteger)
        throw ERegistryException("Invalid data type for '" + AName + "'");
    return value->Text;
}

int32_t TRegistry::ReadInteger(const std::string& AName) {
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(FRoot);
    TKey* key = store.Find(FCurrentPath);
    TValue* value = key != nullptr ? FindValue(*key, AName) : nullptr;
    if (value == nullptr)
        throw ERegistryException("Failed to get data for '" + AName + "'");
    if (!value->IsInteger)
        throw ERegistryException("Invalid data type for '" + AName + "'");
    return value->Integer;
}

namespace {

// Throws when the key was opened read-only, when there is no folder, or when the open key is gone.
// An existing value keeps its stored name and its place but takes the new type and data.
void Write(TRegistryRoot root, const std::string& path, bool readOnly, const std::string& name,
           const TValue& newValue) {
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(root);
    TKey* key = store.Find(path);
    if (readOnly || !store.Writable() || key == nullptr)
        throw ERegistryException("Failed to set data for '" + name + "'");
    if (TValue* value = FindValue(*key, name))
        *value = TValue{value->Name, newValue.IsInteger, newValue.Text, newValue.Integer};
    else
        key->Values.push_back(newValue);
    store.Save();
}

} // namespace

void TRegistry::WriteString(const std::string& AName, const std::string& AValue) {
    Write(FRoot, FCurrentPath, FImpl->ReadOnly, AName, TValue{AName, false, AValue, 0});
}

void TRegistry::WriteInteger(const std::string& AName, int32_t AValue) {
    Write(FRoot, FCurrentPath, FImpl->ReadOnly, AName, TValue{AName, true, std::string(), AValue});
}

// Removes only the first value of that name; returns false when read-only, without a folder, or
// when the key or value is missing.
bool TRegistry::DeleteValue(const std::string& AName) {
    std::lock_guard<std::mutex> guard(StoreLock());
    TStore store(FRoot);
    TKey* key = store.Find(FCurrentPath);
    if (FImpl->ReadOnly || !store.Writable() || key == nullptr)
        return false;
    const auto it = std::find_if(key->Values.begin(), key->Values.end(),
                                 [&](const TValue& value) { return SameName(value.Name, AName); });
    if (it == key->Values.end())
        return false;
    key->Values.erase(it);
    store.Save();
    return true;
}
