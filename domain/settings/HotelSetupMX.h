#pragma once
// The process-wide settings store and the data module of the setup screen.
//
// The store reads a setting globally (customer number 0; -1 reads as 0) or for one hotel (its
// customer number; per-hotel settings only, falling back to the global value), with a one-entry
// cache per setting in the catalogue table, and writes one on the caller's state with a record of
// the change. Global values come from one shared, open copy of table HotelSetup on the default
// state; other workstations' changes are seen after CacheClear.
//
// The data module lists every setting with its page, the per-hotel values and the change log of
// the current one, and finds settings by text.

#include "domain/settings/HotelSetupTL.h"
#include "framework/data/BaseMX.h"
#include "platform/rtl/DateTime.h"

#include <string>

class TExtQuery;
class THotelSetupFX;
class THotelSetupValueXTabFX;
class THotelSetupLogFX;

class THotelSetupMX : public TBaseMX {
public:
    explicit THotelSetupMX(TComponent* AOwner) : TBaseMX(AOwner) {}
    std::string ClassName() const override { return "THotelSetupMX"; }

    // Raises for a customer number above 0 when the setting is not per hotel.
    static std::string GetSetting(TSetting ASetting, int ACustomerNumber,
                                  const TSettingOptionSet& ASettingOptionSet);
    // The stored text converted, else the default converted, else False, 0 or 0.0.
    static bool GetSettingBool(TSetting ASetting, int ACustomerNumber,
                               const TSettingOptionSet& ASettingOptionSet);
    static int GetSettingInt(TSetting ASetting, int ACustomerNumber);
    // Read with the process's decimal separator, else with the other one of "," and ".".
    static double GetSettingFloat(TSetting ASetting, int ACustomerNumber);
    // Writes on AState (customer number below 1: the global value) and records the change with the
    // logged-in user; True when done, failures raise. The caller owns the transaction and, when it
    // rolls back, clears the cache (CacheClear).
    static bool SetSetting(TXState* AState, TSetting ASetting, const std::string& AKeyValue,
                           int ACustomerNumber, const std::string& ALabelName, const std::string& ATextValue);
    // Forgets every cached value and reads table HotelSetup again.
    static void CacheClear();
    static TDateTime SystemDate();
    static TDateTime SystemDateTime();
    static void SystemDateReload();

    // The data module.
    TClientDataSet* GetMasterDataset() override;
    TClientDataSet* GetDetailDataset() override;
    TClientDataSet* MasterDataset() { return GetMasterDataset(); }
    TClientDataSet* DetailDataset() { return GetDetailDataset(); }
    TClientDataSet* HotelSetupLogDataSet();
    // Lists the settings whose key, label or text (as asked) contains AString ignoring case; with
    // ASearchKey also the settings without a row whose stored default's key contains it (numbered
    // 9000 + their number).
    void Search(const std::string& AString, bool ASearchKey, bool ALabelName, bool ATextValue);
    bool Modified() { return false; }
    void ValidateRowData(TDataSet*) override {}
    bool ValidateData() override { return true; }
    // Settings are written through SetSetting only.
    bool ApplyData() override { return false; }
    void DiscardData() override {}

private:
    static THotelSetupFX* SharedHotelSetup();
    // Locates the setting's row in the shared dataset.
    static bool LocateShared(TSetting ASetting);
    static std::string GetHotelValue(TSetting ASetting, int ACustomerNumber);
    // The value a change replaces; "N/A" when there is none.
    static std::string OldValue(TXState* AState, int AHotelSetupNumber, int ACustomerNumber);
    // Records the change; raises before writing when nobody is logged in. The LogCorvane number.
    static int Log(TXState* AState, int AHotelSetupNumber, int ACustomerNumber, TSetting ASetting,
                   const std::string& AOldKeyValue, const std::string& ANewKeyValue);
    static void CacheStore(int ACustomerNumber, TSetting ASetting, const std::string& AValue);
    static void CacheUpdate(int ACustomerNumber, TSetting ASetting, const std::string& AValue) {
        CacheStore(ACustomerNumber, ASetting, AValue);
    }

    void HotelSetupAfterScroll(TDataSet* DataSet);
    static void FilterDetail(TExtQuery& ADetail, TClientDataSet* AMaster);

    THotelSetupFX* FHotelSetup = nullptr;
    THotelSetupValueXTabFX* FHotelSetupHotelDetail = nullptr;
    THotelSetupLogFX* FHotelSetupLogDetail = nullptr;
};

struct THotelSetupMXUnit {
    static void Initialization();
    static void Finalization();
};
