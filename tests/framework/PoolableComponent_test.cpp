/*
 * Checks that TGenericCast::GetObject returns a component pointer unchanged, and raises with a
 * fixed message when handed a plain int.
 */
#include <gtest/gtest.h>

#include "framework/data/PoolableComponent.h"

namespace {

TEST(GenericCastTest, GivesTheObjectOrRaises) {
    TComponent component(nullptr);
    EXPECT_EQ(TGenericCast::GetObject<TComponent*>(&component), &component);
    try {
        TGenericCast::GetObject<int>(5);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TGenericCast.GetObject - expecting object");
    }
}

} // namespace
