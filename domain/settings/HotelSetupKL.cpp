/*
 * Fills the process-wide Setting table at unit start-up and checks it. Initialization copies each
 * entry of SettingConstants into the row of the same ordinal. It then overwrites the defaults of
 * the header settings and fills the house-owner names in the loaded language. CompleteSettingTable
 * runs three passes in a fixed order: the type check, the key derivation with the duplicate
 * report, and the computed defaults. Problems are shown in message boxes and the table is kept.
 */
#include "domain/settings/HotelSetupKL.h"

#include "framework/util/CreditCardKL.h"
#include "framework/util/FileCL.h"
#include "framework/util/StringCL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

std::array<TSettingRecord, SettingCount> Setting;
std::array<std::string, 4> HouseOwnerFilterNames;

namespace {

constexpr std::array<TResourceString, 4> kHouseOwnerFilterNames = {{
    {"HotelSetupKL.HouseOwnerFilterUnknown", "Unknown"},
    {"HotelSetupKL.HouseOwnerFilterOnly", "Only house owner"},
    {"HotelSetupKL.HouseOwnerFilterNot", "Not house owner"},
    {"HotelSetupKL.HouseOwnerFilterAll", "All"},
}};

// The header-name settings take their caption in the loaded language as their default.
constexpr TSetting kFirstHeaderCaption = hsHeaderSegments;
// Caption i becomes the default of setting kFirstHeaderCaption + i, so the enumeration must list
// these thirteen header settings in this order with no gap: "Guest Type", at index 2, goes to the
// third.
constexpr std::array<TResourceString, 13> kHeaderCaptions = {{
    {"HotelSetupKL.HeaderSegments", "Segment"},
    {"HotelSetupKL.HeaderPOS", "P.O.S."},
    {"HotelSetupKL.HeaderGuestType", "Guest Type"},
    {"HotelSetupKL.HeaderPurposeCodes", "Purpose Code"},
    {"HotelSetupKL.HeaderNotesHeadline", "Note Headline"},
    {"HotelSetupKL.HeaderGuest", "Guest"},
    {"HotelSetupKL.HeaderContactPerson", "Contact Person"},
    {"HotelSetupKL.HeaderCompany", "Company"},
    {"HotelSetupKL.HeaderAgency", "Agency"},
    {"HotelSetupKL.HeaderAgent", "Agent"},
    {"HotelSetupKL.HeaderCompanyConcern", "Company Corp."},
    {"HotelSetupKL.HeaderAgencyConcern", "Agency Corp."},
    {"HotelSetupKL.HeaderSalesChannel", "Sales Channel"},
}};

// The Program Files folder.
constexpr int kProgramFilesFolder = 38;

// Trimmed and upper-cased, so " abc " and "ABC" count as one key.
std::string NormalizedKey(const std::string& AKey) {
    return AnsiUpperCase(Trim(AKey));
}

void ReportWrongSettingTypes() {
    for (int i = 0; i < SettingCount; ++i) {
        const TSettingRecord& row = Setting[static_cast<size_t>(i)];
        // Row i must describe setting i. Each row that does not is shown with both member names,
        // and the table is left as it is.
        if (row.SettingType != i)
            ShowMessage(Format("HotelSetupKL (%s) <> HotelSetupTL (%s)",
                               {SettingName(row.SettingType), SettingName(static_cast<TSetting>(i))}));
    }
}

// Derives the missing search keys in ordinal order and reports every pair of rows that share a
// setting type or a search key (trimmed, ignoring case). A row is compared with the later rows as
// they stand when its turn comes: their keys are still the stored ones, empty where derived, so a
// derived key meets only the stored keys after it.
void DeriveKeysAndReportDuplicates() {
    std::unordered_map<std::string, std::vector<int>> laterStoredKeys;
    std::unordered_map<int, std::vector<int>> laterTypes;
    // Walking backwards fills each list in descending ordinal order: for key rows 3, 7 and 9 the
    // list is 9, 7, 3.
    for (int i = SettingCount - 1; i >= 0; --i) {
        const TSettingRecord& row = Setting[static_cast<size_t>(i)];
        laterStoredKeys[NormalizedKey(row.SearchKey)].push_back(i);
        laterTypes[row.SettingType].push_back(i);
    }
    // Reading the list from its end gives the ordinals above AOrdinal in ascending order: from 9,
    // 7, 3 and ordinal 3 it returns 7, 9.
    const auto later = [](const std::vector<int>& AOrdinals, int AOrdinal) {
        std::vector<int> found;
        for (auto it = AOrdinals.rbegin(); it != AOrdinals.rend(); ++it) {
            if (*it > AOrdinal)
                found.push_back(*it);
        }
        return found;
    };
    for (int i = 0; i < SettingCount; ++i) {
        TSettingRecord& row = Setting[static_cast<size_t>(i)];
        if (row.SearchKey.empty())
            row.SearchKey = std::string(SettingName(static_cast<TSetting>(i))).substr(2);
        // -1 marks the one-entry cache as empty; THotelSetupMX compares Loaded with a customer
        // number of 0 or more.
        row.Loaded = -1;
        std::vector<int> duplicates = later(laterTypes[row.SettingType], i);
        // A later row with the same key and the same type is already in the list from the type
        // check, so each pair is reported once.
        for (int j : later(laterStoredKeys[NormalizedKey(row.SearchKey)], i)) {
            if (Setting[static_cast<size_t>(j)].SettingType != row.SettingType)
                duplicates.push_back(j);
        }
        // Sorting merges the two lists into ordinal order for the messages.
        std::sort(duplicates.begin(), duplicates.end());
        for (int j : duplicates)
            ShowMessage("HotelSetupKL.initialization: A setting is present twice!\r\r" + row.SearchKey +
                        " = " + Setting[static_cast<size_t>(j)].SearchKey);
    }
}

void SetComputedDefaults() {
    std::vector<std::string> fields(CreditCardFieldNames.begin(), CreditCardFieldNames.end());
    Setting[hsCCITransactionTextSetup].Default = TString::ArrayToCSV(" ", "[", "]", fields);
    // The folder is looked up at start-up, so these two defaults follow the machine's Program
    // Files folder.
    const std::string programFiles = TFileCL::SHSpecialFolder(kProgramFilesFolder);
    Setting[hsInterface_ISP_DB_LocalFolder].Default = programFiles + "\\FirstSpot\\DataSource";
    Setting[hsInterface_ISP_DB_PWD_EncryptorPath].Default = programFiles + "\\FirstSpot\\Dispatcher";
}

} // namespace

void THotelSetupKLUnit::Initialization() {
    for (int i = 0; i < SettingCount; ++i) {
        const TSettingConstant& constant = SettingConstants[static_cast<size_t>(i)];
        // Cached starts empty and Loaded at -1, the same empty mark the completion sets.
        Setting[static_cast<size_t>(i)] = TSettingRecord{constant.Tab,
                                                         constant.SearchKey,
                                                         constant.Default,
                                                         {},
                                                         static_cast<TSetting>(i),
                                                         constant.Kind,
                                                         constant.PH,
                                                         false,
                                                         -1};
    }
    for (size_t i = 0; i < kHouseOwnerFilterNames.size(); ++i)
        HouseOwnerFilterNames[i] = LoadResString(kHouseOwnerFilterNames[i]);
    // The translated captions overwrite the defaults copied above for those thirteen rows.
    for (size_t i = 0; i < kHeaderCaptions.size(); ++i)
        Setting[kFirstHeaderCaption + i].Default = LoadResString(kHeaderCaptions[i]);
    // Completion runs last, after every row and caption is in place, so its checks and derived
    // keys see the finished table.
    CompleteSettingTable();
}

void THotelSetupKLUnit::CompleteSettingTable() {
    ReportWrongSettingTypes();
    DeriveKeysAndReportDuplicates();
    SetComputedDefaults();
}

void THotelSetupKLUnit::Finalization() {
    Setting = {};
    HouseOwnerFilterNames = {};
}

TUnitInfo HotelSetupKLUnit() {
    return {"HotelSetupKL", THotelSetupKLUnit::Initialization, THotelSetupKLUnit::Finalization};
}
