#pragma once
// The table of every hotel setting, indexed by TSetting: page, search key, built-in default, kind,
// per-hotel flag and the store's one-entry cache. The unit's load fills it from the settings
// list: search keys derived from the member names where none is stored, the computed defaults and
// the translated captions, and checks it (a setting present twice is reported, not refused).

#include "domain/settings/HotelSetupTL.h"

#include <array>
#include <string>

// Process-wide and writable; empty before the unit's load and after its unload.
extern std::array<TSettingRecord, SettingCount> Setting;

// "Unknown", "Only house owner", "Not house owner", "All" in the loaded language.
extern std::array<std::string, 4> HouseOwnerFilterNames;

struct THotelSetupKLUnit {
    // Fills the table from the settings list and the loaded language, then completes it.
    static void Initialization();
    static void Finalization();
    // Reports rows whose setting type is not their own, derives the missing search keys, clears
    // the caches, reports every setting present twice and sets the computed defaults.
    static void CompleteSettingTable();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo HotelSetupKLUnit();
