#pragma once
// Date and time vocabulary: format strings taken from the locale at start-up, day and month
// names, the default locale number. The six locale formats are empty until the unit has
// started and keep their start-up values when the locale settings change later.

#include <array>
#include <cstdint>
#include <string>

extern std::string DateFormatShort;
extern std::string DateFormatDayMonth;     // "dd" + date separator + "mm"
extern std::string DateFormatDayMonthYear; // DateFormatDayMonth + date separator + "yy"
extern std::string DateTimeFormatLong;     // short date, blank, long time
extern std::string DateTimeFormatShort;    // short date, blank, short time
extern std::string TimeFormatShort;
inline const std::string DateFormatYYYYMMDD = "yyyymmdd";
inline const std::string DateFormatDDMMYYYY = "ddmmyyyy";

// Monday first.
inline const std::array<std::string, 7> DayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                 "Friday", "Saturday", "Sunday"};
inline const std::array<std::string, 7> ShortDayNames{"Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat.", "Sun."};
// Translatable; loaded at start-up.
extern std::array<std::string, 12> MonthNames;

extern uint16_t DefaultLocaleId;

// The unit's start-up and shut-down, run by the unit sequence (urUtility).
struct TDateTimeKLUnit {
    // Loads the month names and takes the six formats from the current locale settings.
    static void Initialization();
    // Empties the formats and the month names.
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo DateTimeKLUnit();
