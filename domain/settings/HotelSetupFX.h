#pragma once
// Table HotelSetup, one row per stored setting: reading a setting from the open client dataset,
// writing one through a second query on the caller's state (mirrored in the client dataset), the
// row lock on a setting's row, the hotel's business date (table System, cached for the process),
// and the settings list of the setup screen with its page names.

#include "domain/settings/HotelSetupTL.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "schema/BaseHotelSetupFX.h"

#include <string>

class TDbProcess;

class THotelSetupFX : public TBaseHotelSetupFX {
public:
    explicit THotelSetupFX(TComponent* AOwner) : THotelSetupFX(AOwner, nullptr) {}
    // Clears the business-date cache.
    THotelSetupFX(TComponent* AOwner, TXState* AState);
    std::string ClassName() const override { return "THotelSetupFX"; }

    // For callers; nothing here consults it.
    int UserGroup() const { return FUserGroup; }
    void SetUserGroup(int AValue) { FUserGroup = AValue; }

    void LimitedSelect() {}
    // The stored value, else (no row, or an empty value) the setting's default.
    std::string Setting(TSetting ASetting);
    // Writes the row on AState (an update, or an insert when even a fresh read finds none) and
    // mirrors it in the client dataset.
    void SetSetting(TSetting ASetting, const std::string& AKeyValue, const std::string& LabelName,
                    const std::string& TextValue, TXState* AState);
    // Every row, or the public ones (a label, user group 2 to 4), with a PerHotel column. Does not
    // open.
    void SelectForHotelSetupReport(bool AOnlyPublic);
    void SelectSystemDateTime();

    static void ReloadSystemDate() { SystemDateCache = 0; }
    // Fills PageName and PerHotel of every row and deletes the rows of the pages in ADeleteTab;
    // then orders the list by PageName. Nothing on a closed dataset.
    static void UpdatePageName(TClientDataSet* AHotelSetupDateSet, const TTabPageNameSet& ADeleteTab);
    // Active: reads the setting's row with a row lock on the lock query's state; False when
    // another connection holds the lock. Not Active: lets the lock go. The lock query is made on
    // State at the first lock, and moves to the State of a call when its own state is gone.
    static bool Lock(TXState* State, bool Active, TSetting ASetting);
    static TDbProcess* GetSetupLockTrace();
    // The page and per-hotel flag of the member named "hs" + ASearchkey (ignoring case);
    // tpnNotShown and False when there is none.
    static TTabPageName GetPageName(const std::string& ASearchkey);
    static bool GetPerHotel(const std::string& ASearchkey);
    // The business date of table System, cached; the local clock when it cannot be read.
    static TDateTime GetSystemDate();
    // The business date with the server's time of day.
    static TDateTime GetSystemDateTime();

private:
    std::string SettingBySearchKey(const std::string& ASearchKey, const std::string& ADefault);
    void SetSettingBySearchKey(const std::string& ASearchKey, const std::string& AKeyValue,
                               const std::string& LabelName, const std::string& TextValue, TXState* AState);
    // Selects the index by search key, building it on first use.
    void SelectSearchKeyIndex();
    bool LocateSearchKey(const std::string& ASearchKey);

    int FUserGroup = 0;
    static TDateTime SystemDateCache;
};

struct THotelSetupFXUnit {
    static void Initialization();
    // Frees the lock query, before the pools end.
    static void Finalization();
};
