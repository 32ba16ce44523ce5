/*
 * Builds the locale profiles as TFormatSettings values and holds the process's current set.
 * English() fills the separators and names the two English profiles share, and BritishEnglish and
 * AmericanEnglish add their dates and currency on top. FormatSettings() creates its static current
 * set on the first call from Configured(), so CORVANE_LOCALE is read only once and later changes
 * to the variable have no effect.
 */
#include "platform/rtl/FormatSettings.h"

#include <cstdlib>

#include "platform/rtl/Exception.h"

namespace {

const std::array<std::string, 12> EnglishShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<std::string, 12> EnglishLongMonths{"January",   "February", "March",    "April",
                                                    "May",       "June",     "July",     "August",
                                                    "September", "October",  "November", "December"};
const std::array<std::string, 7> EnglishShortDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::array<std::string, 7> EnglishLongDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};

// Fields not set here keep the Danish member defaults, such as DateSeparator '-' and LocaleName
// "da-DK", until the calling profile overrides them.
TFormatSettings English() {
    TFormatSettings s;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    s.ListSeparator = ',';
    s.ShortMonthNames = EnglishShortMonths;
    s.LongMonthNames = EnglishLongMonths;
    s.ShortDayNames = EnglishShortDays;
    s.LongDayNames = EnglishLongDays;
    return s;
}

TFormatSettings BritishEnglish() {
    TFormatSettings s = English();
    s.LocaleName = "en-GB";
    s.DateSeparator = '/';
    s.ShortDateFormat = "dd/mm/yyyy";
    s.LongDateFormat = "dd mmmm yyyy";
    s.CurrencyString = "\xC2\xA3"; // pound sign
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 1;
    return s;
}

TFormatSettings AmericanEnglish() {
    TFormatSettings s = English();
    s.LocaleName = "en-US";
    s.DateSeparator = '/';
    s.ShortDateFormat = "m/d/yyyy";
    s.LongDateFormat = "dddd, mmmm d, yyyy";
    s.ShortTimeFormat = "h:nn AMPM";
    s.LongTimeFormat = "h:nn:ss AMPM";
    s.CurrencyString = "$";
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    return s;
}

TFormatSettings Configured() {
    // An unset variable gives nullptr, and an unknown name falls back to the defaults instead of
    // reaching the throw in LoadFormatSettingsProfile.
    const char* name = std::getenv("CORVANE_LOCALE");
    if (name != nullptr && IsFormatSettingsProfile(name))
        return LoadFormatSettingsProfile(name);
    return DefaultFormatSettings();
}

} // namespace

const TFormatSettings& DefaultFormatSettings() {
    // A function-local static built on the first call, so the returned reference stays valid for
    // the rest of the process.
    static const TFormatSettings defaults{};
    return defaults;
}

TFormatSettings& FormatSettings() {
    // Initialised once, on the first call; every caller shares and may change this one object.
    static TFormatSettings current = Configured();
    return current;
}

// These names must match the branches of LoadFormatSettingsProfile, or Configured could reach its
// throw.
bool IsFormatSettingsProfile(const std::string& name) {
    return name == "da-DK" || name == "en-GB" || name == "en-US";
}

TFormatSettings LoadFormatSettingsProfile(const std::string& name) {
    // Returns a copy of the defaults, so changing the result leaves DefaultFormatSettings
    // untouched.
    if (name == "da-DK")
        return DefaultFormatSettings();
    if (name == "en-GB")
        return BritishEnglish();
    if (name == "en-US")
        return AmericanEnglish();
    throw EArgumentException("Unknown locale profile '" + name + "'");
}
