/*
 * Puts a kind check in front of each typed read and write of the settings store, and converts
 * values to and from the text the store holds. Reads pass straight through to THotelSetupMX.
 * SetSetting obtains a transaction state, lets the store write and log the change on it, and drops
 * the state, committing when the store returns true. On any failure it rolls back and clears the
 * store's cache before raising again. The typed writes format their value and call SetSetting, so
 * each one runs in its own transaction.
 */
#include "domain/settings/HotelSetupTX.h"

#include "domain/settings/HotelSetupKL.h"
#include "domain/settings/HotelSetupMX.h"
#include "framework/data/BaseX.h"
#include "framework/util/DateTimeKL.h"
#include "framework/util/StringCL.h"
#include "platform/rtl/SysUtils.h"

// The component is named after its class, "THotelSetupTX".
THotelSetupTX::THotelSetupTX(TComponent* AOwner) : TComponent(AOwner) {
    SetName(ClassName());
}

void THotelSetupTX::CheckKind(TSetting ASetting, TSettingKind AKind) {
    // The kind is taken from the catalogue table ::Setting. For example, SettingInt on a Boolean
    // setting raises "HotelSetupTX.SettingInteger: SettingKind is not correct…" with that
    // setting's search key in the message.
    if (::Setting[ASetting].Kind != AKind)
        throw Exception(std::string("HotelSetupTX.Setting") + SettingKindNames[AKind] +
                        ": SettingKind is not correct for HotelSetupKL.Setting.SearchKey: " +
                        ::Setting[ASetting].SearchKey + " or developer is using wrong Setting function!");
}

TDateTime THotelSetupTX::SystemDateGet() {
    return THotelSetupMX::SystemDate();
}

TDateTime THotelSetupTX::SystemDateTimeGet() {
    return THotelSetupMX::SystemDateTime();
}

void THotelSetupTX::SystemDateReload() {
    THotelSetupMX::SystemDateReload();
}

void THotelSetupTX::CacheClear() {
    THotelSetupMX::CacheClear();
}

std::string THotelSetupTX::Setting(TSetting ASetting, int ACustomerNumber,
                                   const TSettingOptionSet& ASettingOptionSet) {
    return THotelSetupMX::GetSetting(ASetting, ACustomerNumber, ASettingOptionSet);
}

bool THotelSetupTX::SettingBool(TSetting ASetting, int ACustomerNumber,
                                const TSettingOptionSet& ASettingOptionSet) {
    CheckKind(ASetting, skBoolean);
    return THotelSetupMX::GetSettingBool(ASetting, ACustomerNumber, ASettingOptionSet);
}

int THotelSetupTX::SettingInt(TSetting ASetting, int ACustomerNumber) {
    CheckKind(ASetting, skInteger);
    return THotelSetupMX::GetSettingInt(ASetting, ACustomerNumber);
}

TDateTime THotelSetupTX::SettingTime(TSetting ASetting, int ACustomerNumber) {
    CheckKind(ASetting, skTime);
    TDateTime time = 0;
    // Text that does not parse as a time, including empty text, gives 0 (midnight) instead of
    // raising.
    if (!TryStrToTime(THotelSetupMX::GetSetting(ASetting, ACustomerNumber, {}), time))
        time = 0;
    return time;
}

double THotelSetupTX::SettingFloat(TSetting ASetting, int ACustomerNumber) {
    CheckKind(ASetting, skFloat);
    return THotelSetupMX::GetSettingFloat(ASetting, ACustomerNumber);
}

TDateTime THotelSetupTX::SettingDateTime(TSetting ASetting, int ACustomerNumber) {
    CheckKind(ASetting, skDateTime);
    // Both date-time kinds are parsed by the same TString::ToDateTime, although they are written
    // in different formats: the locale's long form and yyyymmdd.
    return TString::ToDateTime(THotelSetupMX::GetSetting(ASetting, ACustomerNumber, {}));
}

TDateTime THotelSetupTX::SettingDateTimeYYYYMMDD(TSetting ASetting, int ACustomerNumber) {
    CheckKind(ASetting, skDateTimeYYYYMMDD);
    return TString::ToDateTime(THotelSetupMX::GetSetting(ASetting, ACustomerNumber, {}));
}

bool THotelSetupTX::SetSetting(TSetting ASetting, const std::string& AKeyValue, int ACustomerNumber,
                               const std::string& ALabelName, const std::string& ATextValue) {
    // The state is obtained here and dropped on every path below, so the store only writes on it
    // and never ends the transaction.
    TXState* state = TXState::Get("THotelSetupTX.SetSetting", nullptr, true, false);
    bool result = false;
    try {
        try {
            result = THotelSetupMX::SetSetting(state, ASetting, AKeyValue, ACustomerNumber, ALabelName,
                                               ATextValue);
        } catch (...) {
            // Rolls back before the error leaves. The outer handler then clears the cache only
            // after the database has been restored.
            TXState::Drop(state, false, false);
            throw;
        }
        // Commits when the store returned true. If the commit itself raises, that error also
        // reaches the cache clear below.
        TXState::Drop(state, result, false);
    } catch (...) {
        // The store's copy of the table and its cache may hold what was rolled back.
        try {
            THotelSetupMX::CacheClear();
        } catch (...) {
            // The write's own error is the one to report; the cache is invalid already.
        }
        throw;
    }
    return result;
}

bool THotelSetupTX::SetSettingBool(TSetting ASetting, bool AKeyValue, int ACustomerNumber,
                                   const std::string& ALabelName, const std::string& ATextValue) {
    CheckKind(ASetting, skBoolean);
    return SetSetting(ASetting, AKeyValue ? "1" : "0", ACustomerNumber, ALabelName, ATextValue);
}

bool THotelSetupTX::SetSettingInt(TSetting ASetting, int AKeyValue, int ACustomerNumber,
                                  const std::string& ALabelName, const std::string& ATextValue) {
    CheckKind(ASetting, skInteger);
    return SetSetting(ASetting, std::to_string(AKeyValue), ACustomerNumber, ALabelName, ATextValue);
}

bool THotelSetupTX::SetSettingTime(TSetting ASetting, TDateTime AKeyValue, int ACustomerNumber,
                                   const std::string& ALabelName, const std::string& ATextValue) {
    CheckKind(ASetting, skTime);
    // Seconds are dropped, so 09:30:45 is stored as 09:30 and reads back as 09:30:00.
    return SetSetting(ASetting, FormatDateTime("hh:nn", AKeyValue), ACustomerNumber, ALabelName, ATextValue);
}

bool THotelSetupTX::SetSettingFloat(TSetting ASetting, double AKeyValue, int ACustomerNumber,
                                    const std::string& ALabelName, const std::string& ATextValue) {
    CheckKind(ASetting, skFloat);
    // This depends on the writer's decimal separator. GetSettingFloat accepts either "," or ".",
    // so "1,5" written on one workstation still reads as 1.5 on another.
    return SetSetting(ASetting, FloatToStr(AKeyValue), ACustomerNumber, ALabelName, ATextValue);
}

bool THotelSetupTX::SetSettingDateTime(TSetting ASetting, TDateTime AKeyValue, int ACustomerNumber,
                                       const std::string& ALabelName, const std::string& ATextValue) {
    CheckKind(ASetting, skDateTime);
    // Unlike the yyyymmdd kind, this text depends on the date and time format of the process that
    // writes it.
    return SetSetting(ASetting, FormatDateTime(DateTimeFormatLong, AKeyValue), ACustomerNumber, ALabelName,
                      ATextValue);
}

bool THotelSetupTX::SetSettingDateTimeYYYYMMDD(TSetting ASetting, TDateTime AKeyValue, int ACustomerNumber,
                                               const std::string& ALabelName, const std::string& ATextValue) {
    CheckKind(ASetting, skDateTimeYYYYMMDD);
    return SetSetting(ASetting, FormatDateTime(DateFormatYYYYMMDD, AKeyValue), ACustomerNumber, ALabelName,
                      ATextValue);
}
