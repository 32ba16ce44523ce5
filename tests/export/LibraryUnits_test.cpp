#include "export/plugin/LibraryUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/util/UnitController.h"

namespace {

// The load steps: utility units, the SQL Server adapter, the schema, the query layer, the settings
// constants, the remaining domain units, the export unit last.
TEST(LibraryUnits, StartInTheLoadStepsOrder) {
    const std::vector<std::string> names = LibraryUnits().Names();
    const auto at = [&names](const std::string& unit) {
        const auto found = std::find(names.begin(), names.end(), unit);
        EXPECT_NE(found, names.end()) << unit;
        return found - names.begin();
    };
    const std::vector<std::string> steps = {"TranslationTL", "DbAdaptDBX",   "CorvaneDefFX", "Poolable",
                                            "MSSQLRDBFX",    "HotelSetupKL", "PersonelKL"};
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(at(steps[i - 1]), at(steps[i])) << steps[i - 1] << " before " << steps[i];
    EXPECT_EQ(names.front(), "DateTimeKL");
    EXPECT_EQ(names.back(), "Ledrix");
}

} // namespace
