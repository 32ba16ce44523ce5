#pragma once
// The types of the hotel settings: the kinds of their values, the pages of the setup screen, the
// record of one setting, and the enumeration TSetting (generated from the settings list) with its
// names at run time.

#include "domain/settings/HotelSetupSettings.h"
#include "platform/rtl/EnumSet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The type of a setting's value, held as text in the database.
enum TSettingKind : std::uint8_t {
    skUnknown,
    skString,
    skBoolean,
    skInteger,
    skTime,
    skColor,
    skFloat,
    skDateTime,
    skDateTimeYYYYMMDD
};

inline constexpr std::array<const char*, 9> SettingKindNames = {
    "Unknown", "String", "Boolean", "Integer", "Time", "Color", "Float", "DateTime", "DateTimeYYYMMDD"};

// The pages of the setup screen.
enum TTabPageName : std::uint8_t {
    tpnArrangement,
    tpnAutomization,
    tpnBill,
    tpnBonusPoints,
    tpnBooking,
    tpnCashier,
    tpnCentralOffice,
    tpnCheckIn,
    tpnCleaning,
    tpnCommissions,
    tpnCustomerFile,
    tpnDatabaseClean,
    tpnDistributor,
    tpnDomino,
    tpnEconomy,
    tpnEvents,
    tpnEmail,
    tpnFileLocation,
    tpnHalls,
    tpnHallScheduler,
    tpnHeaderNames,
    tpnInterface,
    tpnLetters,
    tpnLicences,
    tpnMaintenence,
    tpnMisc,
    tpnNameAddress,
    tpnNameList,
    tpnNightAudit,
    tpnOnline,
    tpnOrderBookAndBudget,
    tpnOwner,
    tpnPictures,
    tpnPackets,
    tpnProducts,
    tpnRates,
    tpnReport,
    tpnResStatus,
    tpnRoomAssign,
    tpnRoomBooking,
    tpnSMS,
    tpnStatistic,
    tpnStock,
    tpnTableBooking,
    tpnTerminal,
    tpnToDoRules,
    tpnTodoSetup,
    tpnYield,
    tpnNotShown
};
inline constexpr int TabPageCount = 49;
using TTabPageNameSet = TEnumSet<TTabPageName, TabPageCount>;

inline constexpr std::array<const char*, TabPageCount> TabPageNames = {"Arrangement",
                                                                       "Automization",
                                                                       "Bill",
                                                                       "Bonus Points",
                                                                       "Booking",
                                                                       "Cashier",
                                                                       "Central Office",
                                                                       "Check In",
                                                                       "Cleaning",
                                                                       "Commissions",
                                                                       "Customer File",
                                                                       "DatabaseClean",
                                                                       "Distributor",
                                                                       "Domino",
                                                                       "Economy",
                                                                       "Course",
                                                                       "EMail",
                                                                       "File Locations",
                                                                       "Halls",
                                                                       "Hall Scheduler",
                                                                       "Header Names",
                                                                       "InterFace",
                                                                       "Letters",
                                                                       "Licences",
                                                                       "Maintenance",
                                                                       "Misc",
                                                                       "Name & Address",
                                                                       "Name List",
                                                                       "Night Audit",
                                                                       "Online",
                                                                       "Orderbo. & Budget",
                                                                       "Owner",
                                                                       "Pictures",
                                                                       "Packets",
                                                                       "Products",
                                                                       "Rates",
                                                                       "Report & List Design",
                                                                       "Reservation Status",
                                                                       "Room Assignment",
                                                                       "Room Booking",
                                                                       "SMS",
                                                                       "Statistic",
                                                                       "Stock",
                                                                       "Table booking",
                                                                       "Terminal",
                                                                       "ToDo Rules",
                                                                       "ToDo Setup",
                                                                       "Yield",
                                                                       "NotShown"};

enum TSettingOption { shoBreakOnFirstDiffDefault };
using TSettingOptionSet = TEnumSet<TSettingOption, 1>;

// One setting: its page, the key it is stored under, its built-in default, and the store's
// one-entry cache (Cached holds the value for customer number Loaded; -1 when nothing is cached).
struct TSettingRecord {
    TTabPageName Tab = tpnArrangement;
    std::string SearchKey;
    std::string Default;
    std::string Cached;
    TSetting SettingType{};
    TSettingKind Kind = skUnknown;
    bool PH = false;
    bool AG = false;
    int Loaded = -1;
};

// The constant data of a setting as the settings list gives it; SearchKey is empty where the key
// is derived from the member's name. A Secret value (a password, an access code) never goes to a
// log or message in the clear.
struct TSettingConstant {
    TTabPageName Tab;
    const char* SearchKey;
    const char* Default;
    TSettingKind Kind;
    bool PH;
    bool Secret;
};

// Generated from the settings list, indexed by TSetting.
extern const std::array<const char*, SettingCount> SettingNames;
extern const std::array<TSettingConstant, SettingCount> SettingConstants;

// The member's name, e.g. "hsArrDisabling".
const char* SettingName(TSetting ASetting);
// The member of that name, compared ignoring case.
std::optional<TSetting> SettingByName(std::string_view AName);
