#pragma once
// The door to the hotel settings: typed reads and writes of one setting, globally (customer number
// 0) or for one hotel, through the settings store. Each typed function checks that the setting is
// of its kind; each write runs in a transaction of its own, and a failed one leaves neither the
// database nor the store's cache changed.

#include "domain/settings/HotelSetupTL.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"

#include <string>

class THotelSetupTX : public TComponent {
public:
    explicit THotelSetupTX(TComponent* AOwner);
    std::string ClassName() const override { return "THotelSetupTX"; }

    static TDateTime SystemDateGet();
    static TDateTime SystemDateTimeGet();
    static void SystemDateReload();
    static void CacheClear();

    // Any kind.
    static std::string Setting(TSetting ASetting, int ACustomerNumber,
                               const TSettingOptionSet& ASettingOptionSet);
    static bool SettingBool(TSetting ASetting, int ACustomerNumber,
                            const TSettingOptionSet& ASettingOptionSet);
    static int SettingInt(TSetting ASetting, int ACustomerNumber);
    // The text read as a time in the process's format settings; 0 when it is none.
    static TDateTime SettingTime(TSetting ASetting, int ACustomerNumber);
    static double SettingFloat(TSetting ASetting, int ACustomerNumber);
    // 0 for an empty text.
    static TDateTime SettingDateTime(TSetting ASetting, int ACustomerNumber);
    static TDateTime SettingDateTimeYYYYMMDD(TSetting ASetting, int ACustomerNumber);

    // Any kind: writes the text. True when committed; failures raise after the rollback.
    static bool SetSetting(TSetting ASetting, const std::string& AKeyValue, int ACustomerNumber,
                           const std::string& ALabelName, const std::string& ATextValue);
    // "0" or "1".
    static bool SetSettingBool(TSetting ASetting, bool AKeyValue, int ACustomerNumber,
                               const std::string& ALabelName, const std::string& ATextValue);
    static bool SetSettingInt(TSetting ASetting, int AKeyValue, int ACustomerNumber,
                              const std::string& ALabelName, const std::string& ATextValue);
    // "hh:nn" with the locale's time separator.
    static bool SetSettingTime(TSetting ASetting, TDateTime AKeyValue, int ACustomerNumber,
                               const std::string& ALabelName, const std::string& ATextValue);
    // Up to 15 significant digits with the locale's decimal separator.
    static bool SetSettingFloat(TSetting ASetting, double AKeyValue, int ACustomerNumber,
                                const std::string& ALabelName, const std::string& ATextValue);
    // The locale's short date and long time.
    static bool SetSettingDateTime(TSetting ASetting, TDateTime AKeyValue, int ACustomerNumber,
                                   const std::string& ALabelName, const std::string& ATextValue);
    // "yyyymmdd".
    static bool SetSettingDateTimeYYYYMMDD(TSetting ASetting, TDateTime AKeyValue, int ACustomerNumber,
                                           const std::string& ALabelName, const std::string& ATextValue);

private:
    // Raises unless the setting is of kind AKind.
    static void CheckKind(TSetting ASetting, TSettingKind AKind);
};
