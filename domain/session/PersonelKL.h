#pragma once
// The personnel constants: the columns of the personnel grids (captions in the loaded language,
// field names from the schema), the command-line login parameters, the user-group captions and
// the installation's master login.

#include "domain/session/PersonelTL.h"
#include "framework/util/SystemTL.h"

#include <array>
#include <optional>
#include <string>

inline constexpr int PersonelColumnCount = 24;
// Filled by the unit's load, which runs after the schema's.
extern std::array<TColumnProperty, PersonelColumnCount> PersonelColumns;

inline constexpr std::array<const char*, 10> LoginParamNames = {
    "Help",  "User",     "Password",  "Department",   "Hotel",
    "Nopic", "Terminal", "WebUpdate", "RunScheduled", "Project"};
inline constexpr std::array<const char*, 10> LoginParamDescriptions = {"Shows supported parameters",
                                                                       "User login name",
                                                                       "User login password",
                                                                       "User login department",
                                                                       "User login hotel",
                                                                       "Reduce used graphics",
                                                                       "Overrides the actual terminal name",
                                                                       "Selector started by webupdate",
                                                                       "Client started to run scheduled",
                                                                       "Logged in with a project"};

inline constexpr std::array<const char*, 5> UserGroupNames = {"<None>", "Halmbury", "Supervisor", "Poweruser",
                                                              "User"};

// The installation's master login, a user name and a password accepted by every department and
// hotel. They are configured outside the library (environment variables CORVANE_MASTER_USERNAME
// and CORVANE_MASTER_PASSWORD, read at load) and have no built-in value: none when unset.
const std::optional<std::string>& MasterUserName();
const std::optional<std::string>& MasterPassword();
// Whether AText equals the configured value, ignoring case; False when none is configured.
bool SameAsMasterUserName(const std::string& AText);
bool SameAsMasterPassword(const std::string& AText);

struct TPersonelKLUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo PersonelKLUnit();
