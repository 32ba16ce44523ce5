#pragma once
// Connection settings: the parameter sets (server, database, user name, password) from which the
// connection states are made, read from the installation's settings file "UserId.Sys".

#include <memory>
#include <string>

#include "framework/data/PoolTL.h"
#include "platform/os/IniFiles.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"

class TDbUserCollection;

// One parameter set: "HostName", "Database", "User_Name", "Password", and "DriverName" for the
// connection's driver ("sqlite" or "odbc").
class TDbUser : public TCollectionItem {
public:
    // Adds the entry, with no parameters, and makes it the collection's current one.
    explicit TDbUser(TDbUserCollection* Collection);
    std::string ClassName() const override { return "TDbUser"; }

    TStrings& Params() { return FParams; }
    const TStrings& Params() const { return FParams; }
    // The settings file the entry was read from; nil for an entry made from parameters.
    const TIniFile* Sections() const { return FSections; }
    // "Database" and "HostName" without brackets.
    std::string DatabaseName() const;
    std::string ServerName() const;

protected:
    void SetSections(const TIniFile* ASections) { FSections = ASections; }

private:
    TStringList FParams;
    const TIniFile* FSections = nullptr;
};

// An entry read from the settings file, which it keeps open for further keys.
class TDbUserSys : public TDbUser {
public:
    // Finds the file (see FindDbUserFile) and reads the parameters for APoolType; the driver is
    // [Database] Driver, "odbc" when not set. For "sqlite" the database name is the file's path.
    TDbUserSys(TDbUserCollection* Collection, const std::string& ADbUserFilePath, TPoolType APoolType);
    ~TDbUserSys() override;
    std::string ClassName() const override { return "TDbUserSys"; }

    const TIniFile& IniUserID() const { return *FIniUserID; }

private:
    TDbUserSys(TDbUserCollection* Collection, std::unique_ptr<TIniFile> AIniUserID, TPoolType APoolType);
    // The settings file, found and checked to hold server and database for APoolType.
    static std::unique_ptr<TIniFile> OpenChecked(const std::string& ADbUserFilePath, TPoolType APoolType);

    std::unique_ptr<TIniFile> FIniUserID;
};

// The parameter sets, with a current one.
class TDbUserCollection : public TCollection {
public:
    TDbUserCollection();
    std::string ClassName() const override { return "TDbUserCollection"; }

    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }
    TDbUser* Item(int AIndex) const;
    // The entry at Index; nil when there is none.
    TDbUser* CurrentDbUser() const;
    // Selects the first entry whose parameters hold every pair of AParams, or adds one with a copy
    // of them; gives its index.
    int Sync(const TStrings& AParams);

private:
    int FIndex = -1;
};

// The folders searched for the settings file, in the system's form with a trailing "\";
// HomeFolder is empty when CORVANE_HOME is not set.
struct TDbUserFolders {
    std::string ExeFolder;
    std::string LibraryFolder;
    std::string HomeFolder;
};
TDbUserFolders DefaultDbUserFolders();

// The settings file: ADbUserFilePath when given, else "UserId.Sys" in the executable's folder,
// the library's folder, the executable's parent folder or the CORVANE_HOME folder, the first that
// exists; empty when none does.
std::string FindDbUserFile(const std::string& ADbUserFilePath, const TDbUserFolders& AFolders);

// The installation's default database password: the environment variable CORVANE_DB_PASSWORD,
// empty when it is not set.
std::string DefaultDbPassword();
