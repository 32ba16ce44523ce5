#pragma once
// The locale-dependent formats of the run-time: separators, date and time patterns, names.
// FormatSettings() is the process's current set; locale profiles replace it as a whole.
//
// Profiles: "da-DK" (the default: the member defaults below), "en-GB" and "en-US". The process
// starts with the profile named by the environment variable CORVANE_LOCALE, and with "da-DK"
// when the variable is unset or names no profile.

#include <array>
#include <string>

struct TFormatSettings {
    // The locale whose rules the locale-aware case and comparison functions follow.
    std::string LocaleName = "da-DK";
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '-';
    char TimeSeparator = ':';
    char ListSeparator = ';';
    std::string ShortDateFormat = "dd-mm-yyyy";
    std::string LongDateFormat = "d. mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string CurrencyString = "kr.";
    unsigned char CurrencyFormat = 3; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    unsigned char NegCurrFormat = 8;  // "-1 $"
    unsigned char CurrencyDecimals = 2;
    std::array<std::string, 12> ShortMonthNames{"jan", "feb", "mar", "apr", "maj", "jun",
                                                "jul", "aug", "sep", "okt", "nov", "dec"};
    std::array<std::string, 12> LongMonthNames{"januar",    "februar", "marts",    "april",
                                               "maj",       "juni",    "juli",     "august",
                                               "september", "oktober", "november", "december"};
    // Index 0 is Sunday, as DayOfWeek counts from 1 = Sunday.
    std::array<std::string, 7> ShortDayNames{"sø", "ma", "ti", "on", "to", "fr", "lø"};
    std::array<std::string, 7> LongDayNames{"søndag",  "mandag", "tirsdag", "onsdag",
                                            "torsdag", "fredag", "lørdag"};
};

// The built-in default: the Danish profile, the formats of the installations this system serves.
const TFormatSettings& DefaultFormatSettings();

// The process's current settings; code that changes them affects every later conversion.
TFormatSettings& FormatSettings();

// The settings of a named profile; EArgumentException for a name that is not one.
TFormatSettings LoadFormatSettingsProfile(const std::string& name);
bool IsFormatSettingsProfile(const std::string& name);
