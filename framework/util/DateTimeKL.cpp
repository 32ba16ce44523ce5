/*
 * Fills the date and time globals at unit start-up: month names come from resource strings, the
 * formats are derived from the current locale settings, and the default locale number is fixed.
 * Shut-down empties the strings and month names but leaves DefaultLocaleId as set.
 */
#include "framework/util/DateTimeKL.h"

#include "framework/util/UnitController.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/SysUtils.h"

std::string DateFormatShort;
std::string DateFormatDayMonth;
std::string DateFormatDayMonthYear;
std::string DateTimeFormatLong;
std::string DateTimeFormatShort;
std::string TimeFormatShort;
std::array<std::string, 12> MonthNames;
uint16_t DefaultLocaleId = 0;

namespace {

const std::array<TResourceString, 12> MonthNameResources{{
    {"SJanuary", "January"},
    {"SFebruary", "February"},
    {"SMarch", "March"},
    {"SApril", "April"},
    {"SMay", "May"},
    {"SJune", "June"},
    {"SJuly", "July"},
    {"SAugust", "August"},
    {"SSeptember", "September"},
    {"SOctober", "October"},
    {"SNovember", "November"},
    {"SDecember", "December"},
}};

} // namespace

void TDateTimeKLUnit::Initialization() {
    // MonthNameResources is in calendar order, so index 0 holds January.
    for (size_t i = 0; i < MonthNames.size(); ++i)
        MonthNames[i] = LoadResString(MonthNameResources[i]);
    DefaultLocaleId = 1030;
    const TFormatSettings& settings = FormatSettings();
    const std::string separator(1, settings.DateSeparator);
    DateFormatShort = settings.ShortDateFormat;
    // Example: separator '.' gives "dd.mm" here and "dd.mm.yy" for DateFormatDayMonthYear. Day
    // always comes first, whatever order the locale uses.
    DateFormatDayMonth = Format("dd%smm", {separator});
    DateFormatDayMonthYear = DateFormatDayMonth + separator + "yy";
    // Built from the short date format, not the long one, joined with the long time format.
    DateTimeFormatLong = settings.ShortDateFormat + " " + settings.LongTimeFormat;
    TimeFormatShort = settings.ShortTimeFormat;
    DateTimeFormatShort = settings.ShortDateFormat + " " + settings.ShortTimeFormat;
}

void TDateTimeKLUnit::Finalization() {
    for (std::string* text : {&DateFormatShort, &DateFormatDayMonth, &DateFormatDayMonthYear,
                              &DateTimeFormatLong, &DateTimeFormatShort, &TimeFormatShort})
        text->clear();
    MonthNames = {};
}

TUnitInfo DateTimeKLUnit() {
    return {"DateTimeKL", TDateTimeKLUnit::Initialization, TDateTimeKLUnit::Finalization};
}
