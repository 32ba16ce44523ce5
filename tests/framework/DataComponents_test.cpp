// Component names of the table query's unit.

#include "framework/data/DataComponents.h"

#include <gtest/gtest.h>

namespace {

TEST(UniqueComponentName, ANameWithoutLetterAfterTheTIsDummy) {
    TComponent owner;
    auto* first = new TComponent(&owner);
    first->SetName("Dummy");
    const TComponent probe(&owner);
    // With the prefix T and nothing after it, the base name is Dummy, which the owner already
    // holds, so the suffix 1 is added.
    EXPECT_EQ(UniqueComponentName(probe, "T"), "Dummy1");
    // A name that no sibling holds comes back unchanged.
    EXPECT_EQ(UniqueComponentName(probe, "Query"), "Query");
}

} // namespace
