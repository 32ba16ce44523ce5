/*
 * Front for the hotel settings. A read first tries the row's one-entry cache in the Setting table
 * (Cached, with Loaded holding the customer it was read for). It then goes to the shared
 * THotelSetupFX for the global value, or to THotelSetupValueFX for a per-hotel value; the typed
 * getters convert the text and fall back on the default. A write locates the row, logs the old and
 * new values, and writes either the global value or a per-hotel value with its cross-table link,
 * then updates the cache. The setup screen's three datasets are built on first use, and scrolling
 * the list refilters the other two.
 */
#include "domain/settings/HotelSetupMX.h"

#include "domain/entities/CustomerFX.h"
#include "domain/entities/SharedInstance.h"
#include "domain/session/LoggedInUser.h"
#include "domain/settings/HotelSetupFX.h"
#include "domain/settings/HotelSetupKL.h"
#include "domain/settings/HotelSetupLogFX.h"
#include "domain/settings/HotelSetupValueFX.h"
#include "domain/settings/HotelSetup_DefaultValuesFX.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "schema/CorvaneDefFX.h"

#include <memory>
#include <optional>

namespace {

TSharedInstance<THotelSetupFX> SharedHotelSetupInstance("THotelSetupMX", "SharedHotelSetup");

const TUnitRegistration Registration("HotelSetupMX", TUnitRank::urDomain, 0,
                                     THotelSetupMXUnit::Initialization, THotelSetupMXUnit::Finalization);

// What the log shows in place of a secret value.
constexpr const char* kSecretMask = "***";

// A number is True when it is not 0; the words True and False in any letter case.
std::optional<bool> TextToBool(const std::string& AText) {
    if (SameText(AText, "True"))
        return true;
    if (SameText(AText, "False"))
        return false;
    // Any number counts: "2" and "-0.5" give true and "0" gives false; "yes" gives nothing, and
    // the caller falls back.
    double number = 0;
    if (TryStrToFloat(AText, number))
        return number != 0;
    return std::nullopt;
}

std::optional<int> TextToInt(const std::string& AText) {
    int32_t value = 0;
    // "1.5" and numbers beyond 32 bits fail and give nothing.
    if (TryStrToInt(AText, value))
        return value;
    return std::nullopt;
}

// With the process's decimal separator, else with the other of "," and ".": the stored texts and
// the catalogue's defaults are written with either.
std::optional<double> TextToFloat(const std::string& AText) {
    double value = 0;
    if (TryStrToFloat(AText, value))
        return value;
    TFormatSettings other = FormatSettings();
    // With ',' as the process's separator, "2.5" fails the first try and is read with '.'. A
    // thousands separator equal to the new decimal one is switched, so the two never coincide.
    other.DecimalSeparator = other.DecimalSeparator == ',' ? '.' : ',';
    if (other.ThousandSeparator == other.DecimalSeparator)
        other.ThousandSeparator = other.DecimalSeparator == ',' ? '.' : ',';
    if (TryStrToFloat(AText, value, other))
        return value;
    return std::nullopt;
}

template <class T, class TConvert>
T Converted(const std::string& AText, TSetting ASetting, TConvert AConvert) {
    // Stored text first, then the setting's default, then T{}: GetSettingInt with stored "abc" and
    // default "10" gives 10; with default "x" it gives 0.
    if (auto value = AConvert(AText))
        return *value;
    if (auto value = AConvert(Setting[ASetting].Default))
        return *value;
    return T{};
}

} // namespace

void THotelSetupMXUnit::Initialization() {
    SharedHotelSetupInstance.Forget();
}

void THotelSetupMXUnit::Finalization() {
    // The component pool owns the instance.
    SharedHotelSetupInstance.Forget();
}

THotelSetupFX* THotelSetupMX::SharedHotelSetup() {
    return SharedHotelSetupInstance.Get([](THotelSetupFX&) {});
}

bool THotelSetupMX::LocateShared(TSetting ASetting) {
    // Moves the shared client onto the setting's row; callers then read that row through
    // Properties.
    return SharedHotelSetup()->Client()->Locate(CorvaneDef()->HotelSetup().SEARCHKEY(),
                                                Variant(Setting[ASetting].SearchKey),
                                                {TLocateOption::loCaseInsensitive});
}

std::string THotelSetupMX::GetSetting(TSetting ASetting, int ACustomerNumber,
                                      const TSettingOptionSet& ASettingOptionSet) {
    TSettingRecord& row = Setting[ASetting];
    // A hotel number on a setting not flagged per hotel is refused; 0 and -1 both pass and read
    // the global value.
    if (ACustomerNumber > 0 && !row.PH)
        throw Exception("THotelSetupMX.GetSetting: Setting is called per hotel, but is not marked as a per "
                        "hotel setting in "
                        "HotelSetupKL.Setting.SearchKey: " +
                        row.SearchKey);
    const int customer = ACustomerNumber == -1 ? 0 : ACustomerNumber;
    // Each setting caches one entry, so reading hotel 5, then hotel 7, then hotel 5 again loads
    // three times. The empty mark -1 cannot match, since a -1 argument has become 0.
    if (row.Loaded == customer)
        return row.Cached;
    if (customer > 0) {
        std::string value = GetHotelValue(ASetting, customer);
        CacheStore(customer, ASetting, value);
        return value;
    }
    // Walks every hotel and returns the first value that differs from the default, else the last
    // hotel's value, or "" when there are no hotels; the result is not cached.
    if (ASettingOptionSet.Contains(shoBreakOnFirstDiffDefault)) {
        std::string value;
        TBasicClient& hotels = *TCustomerFX::SharedHotels()->Client();
        const std::string& number = CorvaneDef()->Customer().CustomerNumber();
        for (hotels.First(); !hotels.Eof(); hotels.Next()) {
            value = GetHotelValue(ASetting, hotels.FieldByName(number).AsInteger());
            if (value != row.Default)
                break;
        }
        return value;
    }
    // The global value, or the default when the row is missing or its value is empty.
    std::string value = SharedHotelSetup()->Setting(ASetting);
    CacheStore(customer, ASetting, value);
    return value;
}

std::string THotelSetupMX::GetHotelValue(TSetting ASetting, int ACustomerNumber) {
    THotelSetupFX* shared = SharedHotelSetup();
    // Without an active shared client or a row, a hotel gets the default.
    if (!shared->Client()->Active() || !LocateShared(ASetting))
        return Setting[ASetting].Default;
    std::string value;
    // A per-hotel value wins; it is read on the default state, not on a caller's.
    if (THotelSetupValueFX::GetValue(TXState::GetDefaultState(), shared->Properties->HotelSetUpNumber(),
                                     ACustomerNumber, value))
        return value;
    // Else the row's global value, returned as stored even when it is empty.
    return shared->Properties->KeyValue();
}

bool THotelSetupMX::GetSettingBool(TSetting ASetting, int ACustomerNumber,
                                   const TSettingOptionSet& ASettingOptionSet) {
    return Converted<bool>(GetSetting(ASetting, ACustomerNumber, ASettingOptionSet), ASetting, TextToBool);
}

int THotelSetupMX::GetSettingInt(TSetting ASetting, int ACustomerNumber) {
    return Converted<int>(GetSetting(ASetting, ACustomerNumber, {}), ASetting, TextToInt);
}

double THotelSetupMX::GetSettingFloat(TSetting ASetting, int ACustomerNumber) {
    return Converted<double>(GetSetting(ASetting, ACustomerNumber, {}), ASetting, TextToFloat);
}

bool THotelSetupMX::SetSetting(TXState* AState, TSetting ASetting, const std::string& AKeyValue,
                               int ACustomerNumber, const std::string& ALabelName,
                               const std::string& ATextValue) {
    THotelSetupFX* shared = SharedHotelSetup();
    // As in THotelSetupFX, a missing row leads to one reload of the shared rows and a second
    // search.
    bool exists = LocateShared(ASetting);
    if (!exists) {
        // Another workstation may have added the row since the shared read.
        shared->ReloadDataset(-1, -1, false);
        exists = LocateShared(ASetting);
    }
    // Customer numbers below 1 write the global value; the log then records customer -1.
    const bool global = ACustomerNumber < 1;
    const int customer = global ? -1 : ACustomerNumber;
    if (exists) {
        const int number = shared->Properties->HotelSetUpNumber();
        // The old value is read and the change logged before the write, on the same state.
        Log(AState, number, customer, ASetting, OldValue(AState, number, customer), AKeyValue);
        if (global) {
            shared->SetSetting(ASetting, AKeyValue, ALabelName, ATextValue, AState);
        } else {
            int valueNumber = 0;
            // An existing per-hotel value is edited in place; otherwise a new value row is made
            // and linked to the setting row and the hotel through the cross table.
            if (THotelSetupValueFX::GetValueNumber(AState, number, ACustomerNumber, valueNumber)) {
                THotelSetupValueFX::EditValue(AState, valueNumber, AKeyValue);
            } else {
                const int newValue = THotelSetupValueFX::AppendValue(AState, AKeyValue);
                THotelSetupValueXTabFX::AppendValue(AState, number, ACustomerNumber, newValue);
            }
        }
    } else if (global) {
        shared->SetSetting(ASetting, AKeyValue, ALabelName, ATextValue, AState);
        Log(AState, shared->Properties->HotelSetUpNumber(), customer, ASetting, "N/A", AKeyValue);
    } else {
        // A row without a global value, so that other hotels keep reading the default; the value
        // is the hotel's own.
        shared->SetSetting(ASetting, "", "", "", AState);
        // The number comes from the client row that THotelSetupFX just inserted with the new
        // identity.
        const int number = shared->Properties->HotelSetUpNumber();
        Log(AState, number, customer, ASetting, "N/A", AKeyValue);
        const int newValue = THotelSetupValueFX::AppendValue(AState, AKeyValue);
        THotelSetupValueXTabFX::AppendValue(AState, number, ACustomerNumber, newValue);
    }
    // The cache is updated after every branch.
    CacheUpdate(ACustomerNumber, ASetting, AKeyValue);
    // Every path that does not throw returns true.
    return true;
}

std::string THotelSetupMX::OldValue(TXState* AState, int AHotelSetupNumber, int ACustomerNumber) {
    std::string value;
    // "N/A" when no value is stored for that row and customer, as the insert branches also log.
    return THotelSetupValueFX::GetValue(AState, AHotelSetupNumber, ACustomerNumber, value) ? value : "N/A";
}

int THotelSetupMX::Log(TXState* AState, int AHotelSetupNumber, int ACustomerNumber, TSetting ASetting,
                       const std::string& AOldKeyValue, const std::string& ANewKeyValue) {
    const int user = TLoggedInUser::UserIDNumber();
    // Without a logged-in user nothing is written, because the check comes before any insert.
    if (user <= 0)
        throw Exception("THotelSetupMX.Log: No user is logged in!");
    // A secret setting is masked both in the text and in the change record's old value.
    const bool secret = SettingConstants[ASetting].Secret;
    const std::string oldValue = secret ? kSecretMask : AOldKeyValue;
    const std::string newValue = secret ? kSecretMask : ANewKeyValue;
    // The business date with the local clock's time of day.
    const TDateTime stamp = DateOf(THotelSetupFX::GetSystemDate()) + TimeOf(Now());
    const std::string text = "Hotel-setting \"" + Setting[ASetting].SearchKey + "\" changed value from \"" +
                             oldValue + "\" to \"" + newValue + "\"";
    const int logNumber = TLogCorvaneFX::Log(AState, user, stamp, text);
    THotelSetupLogFX::Log(AState, AHotelSetupNumber, ACustomerNumber, logNumber, oldValue);
    return logNumber;
}

void THotelSetupMX::CacheStore(int ACustomerNumber, TSetting ASetting, const std::string& AValue) {
    Setting[ASetting].Cached = AValue;
    Setting[ASetting].Loaded = ACustomerNumber;
}

void THotelSetupMX::CacheClear() {
    // Every row is marked empty and the shared rows are reloaded, so the next read of any setting
    // goes back to the database.
    for (TSettingRecord& row : Setting)
        row.Loaded = -1;
    SharedHotelSetup()->ReloadDataset(-1, -1, false);
}

TDateTime THotelSetupMX::SystemDate() {
    return THotelSetupFX::GetSystemDate();
}

TDateTime THotelSetupMX::SystemDateTime() {
    return THotelSetupFX::GetSystemDateTime();
}

void THotelSetupMX::SystemDateReload() {
    THotelSetupFX::ReloadSystemDate();
}

TClientDataSet* THotelSetupMX::GetMasterDataset() {
    // Built and opened once; later calls only refresh the page names and the order.
    if (FHotelSetup == nullptr) {
        FHotelSetup = new THotelSetupFX(this);
        FHotelSetup->SelectForHotelSetupReport(false);
        FHotelSetup->Client()->Open();
        // AfterScroll ties the list to the two detail datasets through HotelSetupAfterScroll.
        FHotelSetup->Client()->AfterScroll = [this](TDataSet* ADataSet) { HotelSetupAfterScroll(ADataSet); };
    }
    THotelSetupFX::UpdatePageName(FHotelSetup->Client(), {});
    return FHotelSetup->Client();
}

TClientDataSet* THotelSetupMX::GetDetailDataset() {
    if (FHotelSetupHotelDetail == nullptr) {
        FHotelSetupHotelDetail = new THotelSetupValueXTabFX(this);
        FHotelSetupHotelDetail->SelectForHotelSearchDetail();
        FHotelSetupHotelDetail->Client()->Open();
    }
    return FHotelSetupHotelDetail->Client();
}

TClientDataSet* THotelSetupMX::HotelSetupLogDataSet() {
    if (FHotelSetupLogDetail == nullptr) {
        FHotelSetupLogDetail = new THotelSetupLogFX(this);
        FHotelSetupLogDetail->SelectForHotelSearchLog();
        FHotelSetupLogDetail->Client()->Open();
    }
    return FHotelSetupLogDetail->Client();
}

void THotelSetupMX::FilterDetail(TExtQuery& ADetail, TClientDataSet* AMaster) {
    TBasicClient& detail = *ADetail.Client();
    detail.DisableControls();
    try {
        // A closed detail is left unfiltered.
        if (detail.Active()) {
            const std::string& column = CorvaneDef()->HotelSetup().HotelSetUpNumber();
            detail.SetFiltered(false);
            // A master on row number 12 gives the filter "<number column>=12"; a closed master
            // gives a fixed number.
            detail.SetFilter(column + "=" +
                             (AMaster->Active() ? std::to_string(AMaster->FieldByName(column).AsInteger())
                                                : std::string("-666")));
            detail.SetFiltered(true);
        }
    } catch (...) {
        detail.EnableControls();
        throw;
    }
    detail.EnableControls();
}

void THotelSetupMX::HotelSetupAfterScroll(TDataSet* /*DataSet*/) {
    // Filtering waits until all three datasets exist, and is skipped while the shared instance's
    // controls are disabled.
    if (FHotelSetup == nullptr || FHotelSetupHotelDetail == nullptr || FHotelSetupLogDetail == nullptr ||
        SharedHotelSetup()->Client()->ControlsDisabled())
        return;
    FilterDetail(*FHotelSetupHotelDetail, FHotelSetup->Client());
    FilterDetail(*FHotelSetupLogDetail, FHotelSetup->Client());
}

void THotelSetupMX::Search(const std::string& AString, bool ASearchKey, bool ALabelName, bool ATextValue) {
    TBasicClient& master = *static_cast<TBasicClient*>(MasterDataset());
    // The list is rebuilt from scratch on each search.
    master.DeleteAll();
    const auto& def = CorvaneDef()->HotelSetup();
    // Matching is a case-insensitive substring test; an empty AString matches every row.
    const std::string wanted = AnsiUpperCase(AString);
    const auto contains = [&wanted](const std::string& AText) {
        return AnsiUpperCase(AText).find(wanted) != std::string::npos;
    };
    TBasicClient& shared = *SharedHotelSetup()->Client();
    for (shared.First(); !shared.Eof(); shared.Next()) {
        const std::string key = shared.FieldByName(def.SEARCHKEY()).AsString();
        // A row is taken when any chosen field contains the text.
        if (!((ASearchKey && contains(key)) ||
              (ALabelName && contains(shared.FieldByName(def.LabelName()).AsString())) ||
              (ATextValue && contains(shared.FieldByName(def.TextValue()).AsString()))))
            continue;
        master.Append();
        for (const std::string* column : {&def.HotelSetUpNumber(), &def.SEARCHKEY(), &def.KeyValue(),
                                          &def.LabelName(), &def.TextValue(), &def.UserGroup()})
            master.FieldByName(*column).SetValue(shared.FieldByName(*column).AsVariant());
        // Search rows get the same page names that UpdatePageName gives.
        master.FieldByName("PageName").SetAsString(TabPageNames[THotelSetupFX::GetPageName(key)]);
        master.Post();
    }
    // Rows from the defaults table are added only for a search by key.
    if (!ASearchKey)
        return;
    THotelSetup_DefaultValuesFX defaults(nullptr);
    defaults.Open();
    for (; !defaults.Eof(); defaults.Next()) {
        const std::string key = defaults.Properties->SearchKey();
        // A default whose key already has a row in the list is skipped, so each key appears once.
        if (!contains(key) ||
            master.Locate(def.SEARCHKEY(), Variant(key), {TLocateOption::loCaseInsensitive}))
            continue;
        master.Append();
        master.FieldByName(def.HotelSetUpNumber()).SetAsInteger(defaults.Properties->Number() + 9000);
        master.FieldByName(def.SEARCHKEY()).SetAsString(key);
        // A key found only in the defaults table gets empty values.
        master.FieldByName(def.KeyValue()).SetAsString("");
        master.FieldByName(def.LabelName()).SetAsString("");
        master.FieldByName(def.TextValue()).SetAsString("");
        master.FieldByName("PageName").SetAsString(TabPageNames[THotelSetupFX::GetPageName(key)]);
        master.FieldByName(def.UserGroup()).SetAsInteger(-1);
        master.Post();
    }
}
