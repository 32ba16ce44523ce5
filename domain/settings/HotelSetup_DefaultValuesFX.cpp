/*
 * Keeps table HotelSetup_DefaultValues in step with the settings catalogue. StoreDefaultValues
 * opens the stored rows in a state of its own and compares them with the catalogue through
 * HoldsCatalogue. Only when they differ does it delete every row and insert one row per catalogue
 * ordinal from 1 to SettingCount - 1. On any exception the state is dropped with false and the
 * exception is rethrown; otherwise it is dropped with true.
 */
#include "domain/settings/HotelSetup_DefaultValuesFX.h"

#include "domain/settings/HotelSetupKL.h"

namespace {

// Drops the first two characters of the setting's name, so a name "hsRooms" is stored as "Rooms".
std::string DerivedName(int AOrdinal) {
    return std::string(SettingName(static_cast<TSetting>(AOrdinal))).substr(2);
}

} // namespace

bool THotelSetup_DefaultValuesFX::HoldsCatalogue(THotelSetup_DefaultValuesFX& AQuery) {
    // Row by row: concatenated texts without separators could match a different table.
    int ordinal = 1;
    // ordinal moves with the cursor, so the first row must carry number 1, the second number 2,
    // and so on.
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next(), ++ordinal) {
        // An ordinal that reaches SettingCount means the table has more rows than the catalogue
        // has entries.
        if (ordinal >= SettingCount || AQuery.Properties->Number() != ordinal ||
            AQuery.Properties->SearchKey() != DerivedName(ordinal) ||
            AQuery.Properties->DefaultValue() != Setting[static_cast<size_t>(ordinal)].Default)
            return false;
    }
    // Fails when rows run out early. An empty table leaves ordinal at 1 and matches only when
    // SettingCount is 1.
    return ordinal == SettingCount;
}

void THotelSetup_DefaultValuesFX::StoreDefaultValues() {
    TXState* state = TXState::Get("StoreHotelSetup_DefaultValues", nullptr, true, false);
    try {
        bool same = false;
        {
            // The block ends the reading query before the table is cleared and refilled in the
            // same state.
            THotelSetup_DefaultValuesFX stored(nullptr, state);
            stored.Open();
            same = HoldsCatalogue(stored);
        }
        if (!same) {
            TExtSQLQuery clear(nullptr, state);
            clear.SQL().SetText("DELETE FROM HotelSetup_DefaultValues");
            clear.ExecSQL();
            THotelSetup_DefaultValuesFX rows(nullptr, state);
            // Ordinal 0 is never stored, matching the range HoldsCatalogue checks.
            for (int ordinal = 1; ordinal < SettingCount; ++ordinal) {
                rows.Insert();
                rows.Properties->SetNumber(ordinal);
                rows.Properties->SetSearchKey(DerivedName(ordinal));
                rows.Properties->SetDefaultValue(Setting[static_cast<size_t>(ordinal)].Default);
                rows.ExecSQL(false, true);
            }
        }
    } catch (...) {
        TXState::Drop(state, false, false);
        throw;
    }
    TXState::Drop(state, true, false);
}
