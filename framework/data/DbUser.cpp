/*
 * Builds the database logins a process can connect with. TDbUserSys searches for the UserId.Sys
 * settings file in a fixed order: an explicit path, the executable's and module's folders, the
 * executable's parent, and a home folder named by the environment. It checks that the host and
 * database keys for the pool type are filled, then copies them, with the user, password and
 * driver, into connection params. TDbUserCollection holds these logins and an index of the current
 * one. Each new entry passes its index to the collection, and Sync moves the index to an entry
 * whose params match.
 */
#include "framework/data/DbUser.h"

#include "framework/log/FileLog.h"
#include "framework/util/StringCL.h"
#include "framework/util/SystemTL.h"
#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/os/SystemInfo.h"

namespace {

const char* const kDbUserFileName = "UserId.Sys";

struct TPoolKeys {
    const char* HostSection;
    const char* HostKey;
    const char* DatabaseSection;
    const char* DatabaseKey;
};

// Where "HostName" and "Database" are read for a pool type; nil for the types that read nothing.
const TPoolKeys* KeysFor(TPoolType APoolType) {
    // Interface pools read a different database key from the same section; online pools read their
    // own section.
    static const TPoolKeys kNormal{"Database", "ServerName", "Database", "DatabaseName"};
    static const TPoolKeys kInterface{"Database", "ServerName", "Database", "IntDatabaseName"};
    static const TPoolKeys kOnline{"Online", "ServerName", "Online", "DatabaseName"};
    switch (APoolType) {
    case TPoolType::ptNormal:
        return &kNormal;
    case TPoolType::ptInterface:
        return &kInterface;
    case TPoolType::ptCorvaneOnline:
        return &kOnline;
    case TPoolType::ptCustom:
    // These types read neither key, so OpenChecked rejects them with an empty host and database.
    case TPoolType::ptNoHistory:
        break;
    }
    return nullptr;
}

std::string KeyValue(const TIniFile& AIni, const TPoolKeys* AKeys, bool AHost) {
    // A nil key set yields empty text.
    if (AKeys == nullptr)
        return {};
    return AHost ? AIni.ReadString(AKeys->HostSection, AKeys->HostKey, "")
                 : AIni.ReadString(AKeys->DatabaseSection, AKeys->DatabaseKey, "");
}

} // namespace

// ---- TDbUser

TDbUser::TDbUser(TDbUserCollection* Collection) : TCollectionItem(Collection) {
    // Each new entry passes its index to the collection's SetIndex.
    Collection->SetIndex(Index());
}

std::string TDbUser::DatabaseName() const {
    return TString::StripBrackets(FParams.Values("Database"));
}

std::string TDbUser::ServerName() const {
    return TString::StripBrackets(FParams.Values("HostName"));
}

// ---- TDbUserSys

std::unique_ptr<TIniFile> TDbUserSys::OpenChecked(const std::string& ADbUserFilePath, TPoolType APoolType) {
    // The first existing file in FindDbUserFile's order is used.
    const std::string fileName = FindDbUserFile(ADbUserFilePath, DefaultDbUserFolders());
    if (fileName.empty())
        throw Exception(
            "TDbUserSys.Create.GetDbUserFilePath: UserID.sys file not found in folder, parent folder or "
            "'CORVANE_HOME' Env var!");
    // Logging happens only when a file logger exists.
    if (TFileLogger* logger = FileLoggerInstance())
        logger->Add(letInfo, "TDbUserSys.Create.GetDbUserFilePath", "DbUserFileName;PoolType",
                    {fileName, static_cast<int32_t>(APoolType)}, ppsBasic);
    auto ini = std::make_unique<TIniFile>(fileName);
    const TPoolKeys* keys = KeysFor(APoolType);
    const std::string host = KeyValue(*ini, keys, true);
    const std::string database = KeyValue(*ini, keys, false);
    // Both values must be non-empty. The message shows what was read, for example "(HostName=srv;
    // Database=)".
    if (host.empty() || database.empty())
        throw ECorvaneException("TDbUserSys", "Create",
                                std::string("Required ") + kDbUserFileName +
                                    " information is missing!\r(HostName=" + host + "; Database=" + database +
                                    ")");
    return ini;
}

TDbUserSys::TDbUserSys(TDbUserCollection* Collection, const std::string& ADbUserFilePath, TPoolType APoolType)
    : TDbUserSys(Collection, OpenChecked(ADbUserFilePath, APoolType), APoolType) {}

TDbUserSys::TDbUserSys(TDbUserCollection* Collection, std::unique_ptr<TIniFile> AIniUserID,
                       TPoolType APoolType)
    : TDbUser(Collection), FIniUserID(std::move(AIniUserID)) {
    SetSections(FIniUserID.get());
    const TPoolKeys* keys = KeysFor(APoolType);
    Params().SetValues("HostName", KeyValue(*FIniUserID, keys, true));
    Params().SetValues("Database", KeyValue(*FIniUserID, keys, false));
    // Missing user and password keys fall back to SYSDBA and to the CORVANE_DB_PASSWORD
    // environment variable.
    Params().SetValues("User_Name", FIniUserID->ReadString("Database", "UserName", "SYSDBA"));
    Params().SetValues("Password", FIniUserID->ReadString("Database", "PassWord", DefaultDbPassword()));
    Params().SetValues("DriverName", FIniUserID->ReadString("Database", "Driver", "odbc"));
    // The ODBC driver to reach the server through (a name registered with the driver manager).
    Params().SetValues("OdbcDriver", FIniUserID->ReadString("Database", "OdbcDriver", ""));
    Collection->SetIndex(Index());
}

TDbUserSys::~TDbUserSys() = default;

// ---- TDbUserCollection

TDbUserCollection::TDbUserCollection() = default;

TDbUser* TDbUserCollection::Item(int AIndex) const {
    return static_cast<TDbUser*>(Items(AIndex));
}

TDbUser* TDbUserCollection::CurrentDbUser() const {
    // Nil when no entry is current, including on an empty collection or with a negative index.
    return (FIndex >= 0 && FIndex < Count()) ? Item(FIndex) : nullptr;
}

// An entry matches when it holds every name of AParams with an equal value, compared
// case-sensitively. Extra names in the entry are ignored, and an empty AParams matches the first
// entry.
int TDbUserCollection::Sync(const TStrings& AParams) {
    for (int i = 0; i < Count(); ++i) {
        const TStrings& params = Item(i)->Params();
        bool same = true;
        for (int p = 0; p < AParams.Count() && same; ++p) {
            const int at = params.IndexOfName(AParams.Names(p));
            same = at >= 0 && params.ValueFromIndex(at) == AParams.ValueFromIndex(p);
        }
        if (same) {
            FIndex = i;
            return i;
        }
    }
    // Without a match, a new entry is added; its constructor passes its index to SetIndex, and
    // FIndex is then returned.
    auto* entry = new TDbUser(this);
    entry->Params().Assign(AParams);
    return FIndex;
}

// ---- the settings file

std::string FindDbUserFile(const std::string& ADbUserFilePath, const TDbUserFolders& AFolders) {
    // Empty folders give empty candidates, which are skipped. ExeFolder already ends in a
    // separator, so "..\\" names its parent, while HomeFolder from the environment gets a
    // separator added.
    std::string candidates[] = {
        ADbUserFilePath,
        AFolders.ExeFolder.empty() ? "" : AFolders.ExeFolder + kDbUserFileName,
        AFolders.LibraryFolder.empty() ? "" : AFolders.LibraryFolder + kDbUserFileName,
        AFolders.ExeFolder.empty() ? "" : AFolders.ExeFolder + "..\\" + kDbUserFileName,
        AFolders.HomeFolder.empty() ? "" : AFolders.HomeFolder + "\\" + kDbUserFileName,
    };
    for (const std::string& candidate : candidates)
        if (!candidate.empty() && FileExists(candidate))
            return candidate;
    return {};
}

namespace {

// The folder part of a file name, with its trailing separator.
std::string FolderOf(const std::string& AFileName) {
    // Both kinds of separator count. A name without one has no folder part, and the resulting
    // empty folder is skipped by FindDbUserFile.
    const size_t at = AFileName.find_last_of("\\/");
    return at == std::string::npos ? std::string() : AFileName.substr(0, at + 1);
}

std::string EnvironmentText(const std::string& AName) {
    // An unset variable reads as empty text.
    return EnvironmentValue(AName).value_or("");
}

} // namespace

TDbUserFolders DefaultDbUserFolders() {
    return {FolderOf(ExeFileName()), FolderOf(ModuleFileName()), EnvironmentText("CORVANE_HOME")};
}

std::string DefaultDbPassword() {
    return EnvironmentText("CORVANE_DB_PASSWORD");
}
