/*
 * Checks the constant tables and the locale-derived formats published by the date-time,
 * credit-card and currency utility units. The DateTimeKL cases run the unit's Initialization and
 * Finalization by hand inside TLocaleScope blocks. The derived formats are therefore those of the
 * locale active when Initialization runs, not of whatever FormatSettings holds later.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LocaleFixture.h"
#include "framework/util/CreditCardKL.h"
#include "framework/util/CurrencyKL.h"
#include "framework/util/DateTimeKL.h"
#include "framework/util/StringCL.h"
#include "framework/util/UnitController.h"
#include "support/TestUnits.h"

namespace {

// The unit must appear among the registered names that TestUnits reports.
TEST(DateTimeKL, RegistersWithTheUtilityUnits) {
    const std::vector<std::string> names = TestUnits().Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "DateTimeKL"), names.end());
}

TEST(DateTimeKL, FormatsComeFromTheLocaleAtStartUp) {
    {
        TLocaleScope locale("da-DK");
        TDateTimeKLUnit::Initialization();
        // Reloading the settings as en-US after Initialization leaves the derived date formats in
        // the dd-mm form taken from da-DK at start-up.
        FormatSettings() = LoadFormatSettingsProfile("en-US");
        EXPECT_EQ(DateFormatShort, "dd-mm-yyyy");
        EXPECT_EQ(DateFormatDayMonth, "dd-mm");
        EXPECT_EQ(DateFormatDayMonthYear, "dd-mm-yy");
        EXPECT_EQ(DateTimeFormatLong, "dd-mm-yyyy hh:nn:ss");
        EXPECT_EQ(DateTimeFormatShort, "dd-mm-yyyy hh:nn");
        EXPECT_EQ(TimeFormatShort, "hh:nn");
        EXPECT_EQ(MonthNames[0], "January");
        EXPECT_EQ(MonthNames[11], "December");
        // The locale id is also the one captured under da-DK.
        EXPECT_EQ(DefaultLocaleId, 1030);
    }
    // Finalization empties the derived formats; the next Initialization under en-GB takes the
    // slash form.
    TDateTimeKLUnit::Finalization();
    EXPECT_EQ(DateFormatShort, "");
    TLocaleScope locale("en-GB");
    TDateTimeKLUnit::Initialization();
    EXPECT_EQ(DateFormatDayMonthYear, "dd/mm/yy");
    TDateTimeKLUnit::Finalization();
    // These fixed formats and name tables keep their values after Finalization.
    EXPECT_EQ(DateFormatYYYYMMDD, "yyyymmdd");
    EXPECT_EQ(DateFormatDDMMYYYY, "ddmmyyyy");
    EXPECT_EQ(DayNames[0], "Monday");
    EXPECT_EQ(ShortDayNames[6], "Sun.");
}

TEST(CreditCardKL, FieldNamesJoinForTheTransactionText) {
    const std::vector<std::string> names(CreditCardFieldNames.begin(), CreditCardFieldNames.end());
    // ArrayToCSV joins the names with the given separator and wraps each one in the given
    // brackets.
    EXPECT_EQ(
        TString::ArrayToCSV(" ", "[", "]", names),
        "[CardTypeText] [CardNo] [ExpireDate] [ResearchNo] [AuthStatus] [AuthCode] [AccountCreditText]");
    EXPECT_EQ(CreditCardFieldLongNames[1], "CardNumberHotCopy");
    EXPECT_EQ(CreditCardPrefixes[16].Prefix, "4");
    EXPECT_EQ(CreditCardPrefixes[29].Name, "Irish laser");
    EXPECT_EQ(CreditCardProcessorNames[1], "Genidata");
}

TEST(CurrencyKL, PriceFormats) {
    TLocaleScope locale("da-DK");
    // Under da-DK, the price format groups with dots and uses a decimal comma; the no-decimals
    // form rounds 1234.5 up to 1.235.
    EXPECT_EQ(FormatCurr(PriceFormat, Currency::FromString("1234.5")), "1.234,50");
    EXPECT_EQ(FormatCurr(PriceFormatNoDecimals, Currency::FromString("1234.5")), "1.235");
    EXPECT_EQ(CurrencySourceNames[2], "Product");
}

} // namespace
