#pragma once
// The locale-dependent formats of the run-time: separators, date and time patterns, names.
// FormatSettings() is the process's current set; locale profiles replace it as a whole.

#include <array>
#include <string>

struct TFormatSettings {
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
