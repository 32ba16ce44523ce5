/*
 * Checks two TInteger helpers: VarToIntDef must give the caller's default whenever a value holds
 * no integer in int32 range, and NegAsZero turns negatives into zero.
 */
#include <gtest/gtest.h>

#include "framework/util/IntegerCL.h"

namespace {

TEST(TInteger, VarToIntDefFallsBackOnValuesWithoutAnInteger) {
    const struct {
        Variant Value;
        int32_t Expected;
    } cases[] = {
        {Null(), 7},
        {Variant(""), 7},
        {Variant("abc"), 7},
        {Variant("42"), 42},
        {Variant("-3"), -3},
        {Variant(int64_t{5000000000}), 7},
        {Variant("5000000000"), 7},
        {Variant(12), 12},
        {Variant(int64_t{-12}), -12},
        {Unassigned(), 0},
    };
    // 5000000000 is above INT32_MAX (2147483647), so the number and its text both fall back to 7;
    // an unassigned value, unlike null, is expected to give 0 rather than the default.
    for (const auto& c : cases)
        EXPECT_EQ(TInteger::VarToIntDef(c.Value, 7), c.Expected) << c.Value.AsString();
}

TEST(TInteger, NegAsZero) {
    EXPECT_EQ(TInteger::NegAsZero(-1), 0);
    // INT32_MIN has no positive counterpart in int32, so it is also expected to give 0.
    EXPECT_EQ(TInteger::NegAsZero(INT32_MIN), 0);
    EXPECT_EQ(TInteger::NegAsZero(0), 0);
    EXPECT_EQ(TInteger::NegAsZero(9), 9);
}

} // namespace
