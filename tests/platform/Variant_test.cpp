/*
 * Checks Variant's Null versus Unassigned rules and its conversions: strings parse to numbers,
 * numbers and Currency print with the default settings' decimal comma, unparsable or out-of-range
 * values throw EVariantError, and dates keep the varDate type.
 */
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

TEST(Variant, NullAndEmptyAreDistinct) {
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_FALSE(VarIsNull(Unassigned()));
    EXPECT_EQ(VarToStr(Null()), "");
    // Unassigned converts to 0 while Null throws, and the two never compare equal.
    EXPECT_EQ(Unassigned().AsInteger(), 0);
    EXPECT_THROW(Null().AsInteger(), EVariantError);
    EXPECT_FALSE(Null() == Unassigned());
}

TEST(Variant, ConvertsBetweenTypes) {
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    EXPECT_EQ(Variant(7).AsString(), "7");
    EXPECT_EQ(Variant(Currency::FromString("2.5")).AsString(), "2,5"); // Danish decimal comma by default
    EXPECT_DOUBLE_EQ(Variant("2,5").AsFloat(), 2.5);
    EXPECT_TRUE(Variant("True").AsBoolean());
    EXPECT_EQ(Variant(int64_t{5000000000}).AsInt64(), 5000000000);
    // 5000000000 is beyond int32, so AsInteger throws instead of truncating.
    EXPECT_THROW(Variant(int64_t{5000000000}).AsInteger(), EVariantError);
    EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
    EXPECT_EQ(Variant::FromDate(EncodeDate(2026, 1, 2)).VarType(), TVarType::varDate);
}
