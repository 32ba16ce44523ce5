/*
 * Tests Currency, a fixed-point int64 count of ten-thousandths (raw 125000 is 12.5): parsing,
 * printing, banker's rounding to hundredths and overflow checks.
 */
#include "platform/rtl/Currency.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

TEST(Currency, RoundsHalfToEvenInHundredths) {
    struct Case {
        const char* text;
        int64_t hundredths;
    } cases[] = {{"2.675", 268},  {"2.665", 266},    {"0.005", 0},     {"0.015", 2},    {"-0.004", 0},
                 {"12.55", 1255}, {"-12.55", -1255}, {"-2.675", -268}, {"1.2349", 123}, {"99.995", 10000}};
    // A half goes to the even hundredth: 2.675 gives 268, 2.665 gives 266, 0.015 gives 2; 1.2349
    // is under half, so 123.
    for (const Case& c : cases)
        EXPECT_EQ(Currency::FromString(c.text).ToHundredthsBankers(), c.hundredths) << c.text;
}

TEST(Currency, ParsesAndPrintsExactly) {
    EXPECT_EQ(Currency::FromString("12,5", ',').Raw(), 125000);
    EXPECT_EQ(Currency::FromString("-0.00005").Raw(), -1); // fifth decimal rounds away from zero
    EXPECT_EQ(Currency::FromString("1234.5").ToString(','), "1234,5");
    EXPECT_EQ(Currency::FromRaw(-1).ToString(), "-0.0001");
    // The double 0.30000000000000004 rounds to four decimals, giving exactly 3000.
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
    Currency c;
    for (const char* bad : {"", "-", "1.2.3", "abc", "12a", "99999999999999999999"})
        EXPECT_FALSE(Currency::TryFromString(bad, c)) << bad;
    EXPECT_THROW(Currency::FromString("x"), EConvertError);
}

TEST(Currency, ArithmeticRaisesOnOverflow) {
    const Currency max = Currency::FromRaw(INT64_MAX);
    EXPECT_THROW(max + Currency::FromRaw(1), EIntOverflow);
    // INT64_MIN has no int64 negation, so it raises.
    EXPECT_THROW(-Currency::FromRaw(INT64_MIN), EIntOverflow);
    EXPECT_EQ((Currency::FromInt(3) * 4).Raw(), 120000);
    EXPECT_LT(Currency::FromString("-0.0001"), Currency());
}
