/*
 * Implements TDateTime as a day count from 1899-12-30 with the time of day as the fraction.
 * Encoding and decoding go through integer day numbers relative to 1970-01-01 and a split into
 * whole days and milliseconds. DateTimeFormatter walks a format string token by token and recurses
 * into the settings' named formats. Parsing reads date and time numbers in the order the short
 * date format gives. The current time comes from a replaceable clock function and sleeping from a
 * replaceable sleeper, each guarded by its own mutex.
 */
#include "platform/rtl/DateTime.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/rtl/Exception.h"

namespace {

constexpr int64_t MSecsPerDayInt = 86400000;
// Days from 0001-01-01 (proleptic Gregorian) to 1899-12-30.
constexpr int64_t DateDelta = 693594;

// Gives the days of a proleptic Gregorian date relative to 1970-01-01, so DaysFromCivil(1970, 1,
// 1) is 0. The year is shifted to start in March so that the leap day falls last, and 400-year
// eras of 146097 days keep the division exact for negative years too.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468; // days since 1970-01-01
}

// Inverse of DaysFromCivil: splits days since 1970-01-01 into era, year of era and March-based day
// of year. It then maps back to January-based months, adding one to the year for January and
// February.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t EpochOffset = DaysFromCivil(1899, 12, 30);

// For a negative TDateTime, Days is negative and MSec is still the time of day as a positive
// amount; see ToTimeStamp.
struct TimeStamp {
    int64_t Days; // since 1899-12-30
    int64_t MSec; // within the day
};

TimeStamp ToTimeStamp(TDateTime dt) {
    // Rounding to the nearest millisecond first keeps a value a hair below 0.25 from decoding as
    // 05:59:59.999. Division truncates toward zero and MSec takes the magnitude of the remainder,
    // so -1.25 gives Days -1 and MSec 21600000, which is six hours.
    const auto total = static_cast<int64_t>(std::llround(dt * MSecsPerDay));
    return {total / MSecsPerDayInt, std::llabs(total) % MSecsPerDayInt};
}

TDateTime SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto msec = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(msec));
}

std::mutex ClockLock;
// A function-local static created on first use; it is only read or replaced while ClockLock is
// held.
std::function<TDateTime()>& Clock() {
    static std::function<TDateTime()> clock = SystemNow;
    return clock;
}

void SystemSleep(int AMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
}

std::mutex SleeperLock;
std::function<void(int)>& Sleeper() {
    static std::function<void(int)> sleeper = SystemSleep;
    return sleeper;
}

// Zero-fills to at least width digits and never truncates: Pad(7, 2) gives "07" and Pad(123, 2)
// gives "123".
std::string Pad(int64_t value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// prefix must be in lower case; only the text is folded.
bool StartsWithNoCase(const std::string& text, size_t pos, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (pos + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[pos + i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

class DateTimeFormatter {
public:
    DateTimeFormatter(TDateTime dt, const TFormatSettings& settings) : FSettings(settings) {
        DecodeDate(dt, FYear, FMonth, FDay);
        DecodeTime(dt, FHour, FMinute, FSecond, FMSec);
        FDayOfWeek = DayOfWeek(dt);
        FTimeIsZero = FHour == 0 && FMinute == 0 && FSecond == 0 && FMSec == 0;
    }

    // An empty format behaves like "C": the short date, then the long time unless the time is
    // midnight.
    std::string Format(const std::string& format, int depth = 0) {
        std::string out;
        if (format.empty()) {
            Append(out, "C", depth);
            return out;
        }
        Append(out, format, depth);
        return out;
    }

private:
    void Append(std::string& out, const std::string& f, int depth) {
        // depth limits recursion through named formats such as "ddddd" or "t", so a settings
        // format that names itself cannot loop forever; at depth 3 nothing is added.
        if (depth > 2)
            return;
        bool lastWasHour = false;
        size_t i = 0;
        while (i < f.size()) {
            const char c = f[i];
            const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            size_t run = 1;
            // Tokens are runs of the same letter regardless of case, so "Mm" is one two-letter
            // month token.
            while (i + run < f.size() && std::toupper(static_cast<unsigned char>(f[i + run])) == u)
                ++run;
            bool hourToken = false;
            switch (u) {
            case '"':
            case '\'': {
                // Text in single or double quotes is copied without the quotes; an unclosed quote
                // takes the rest of the format.
                const size_t end = f.find(c, i + 1);
                out += f.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                i = end == std::string::npos ? f.size() : end + 1;
                continue;
            }
            case 'Y':
                // One or two Y give the last two digits; three or more give the four-digit year.
                out += run <= 2 ? Pad(FYear % 100, 2) : Pad(FYear, 4);
                break;
            case 'M':
                // An M run of one or two right after an hour token means minutes. In "hh:mm" the
                // ':' does not reset lastWasHour, so mm prints the minute.
                if (lastWasHour && run <= 2) {
                    out += run == 1 ? std::to_string(FMinute) : Pad(FMinute, 2);
                } else if (run == 1) {
                    out += std::to_string(FMonth);
                } else if (run == 2) {
                    out += Pad(FMonth, 2);
                } else if (run == 3) {
                    out += FSettings.ShortMonthNames[static_cast<size_t>(FMonth - 1)];
                } else {
                    // Runs longer than four consume only four letters, and the rest start a new
                    // token.
                    run = 4;
                    out += FSettings.LongMonthNames[static_cast<size_t>(FMonth - 1)];
                }
                break;
            case 'D':
                if (run == 1)
                    out += std::to_string(FDay);
                else if (run == 2)
                    out += Pad(FDay, 2);
                else if (run == 3)
                    out += FSettings.ShortDayNames[static_cast<size_t>(FDayOfWeek - 1)];
                else if (run == 4)
                    out += FSettings.LongDayNames[static_cast<size_t>(FDayOfWeek - 1)];
                else if (run == 5)
                    Append(out, FSettings.ShortDateFormat, depth + 1);
                else {
                    run = 6;
                    Append(out, FSettings.LongDateFormat, depth + 1);
                }
                break;
            case 'H': {
                run = std::min<size_t>(run, 2);
                int hour = FHour;
                // HasAmPm looks for a marker anywhere after the hour, so "h:nn am/pm" prints 15:00
                // with hour 3 and 00:00 with hour 12.
                if (HasAmPm(f, i)) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                out += run == 1 ? std::to_string(hour) : Pad(hour, 2);
                hourToken = true;
                break;
            }
            case 'N':
                run = std::min<size_t>(run, 2);
                out += run == 1 ? std::to_string(FMinute) : Pad(FMinute, 2);
                break;
            case 'S':
                run = std::min<size_t>(run, 2);
                out += run == 1 ? std::to_string(FSecond) : Pad(FSecond, 2);
                break;
            case 'Z':
                // Only "z" and "zzz" exist; "zz" is read as two single tokens.
                run = run >= 3 ? 3 : 1;
                out += run == 1 ? std::to_string(FMSec) : Pad(FMSec, 3);
                break;
            case 'T':
                run = std::min<size_t>(run, 2);
                Append(out, run == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth + 1);
                break;
            case 'C':
                run = 1;
                Append(out, FSettings.ShortDateFormat, depth + 1);
                if (!FTimeIsZero) {
                    out += ' ';
                    Append(out, FSettings.LongTimeFormat, depth + 1);
                }
                break;
            case 'A':
                run = 1;
                if (StartsWithNoCase(f, i, "am/pm")) {
                    // Shown in the format's own letter case.
                    out += f.substr(FHour < 12 ? i : i + 3, 2);
                    // The whole five-letter marker is consumed; at 15:00, "AM/pm" prints "pm".
                    run = 5;
                } else if (StartsWithNoCase(f, i, "a/p")) {
                    // The case of the first letter decides: "a/p" gives a or p, and "A/P" gives A
                    // or P.
                    const bool upper = f[i] == 'A';
                    out += FHour < 12 ? (upper ? 'A' : 'a') : (upper ? 'P' : 'p');
                    run = 3;
                } else if (StartsWithNoCase(f, i, "ampm")) {
                    out += FHour < 12 ? FSettings.TimeAMString : FSettings.TimePMString;
                    run = 4;
                } else {
                    // A lone 'a' that does not start a marker is copied as is.
                    out += c;
                }
                break;
            case '/':
                run = 1;
                out += FSettings.DateSeparator;
                break;
            case ':':
                run = 1;
                out += FSettings.TimeSeparator;
                break;
            default:
                // Any other character, including letters with no meaning, is copied one at a time.
                run = 1;
                out += c;
                break;
            }
            // Only letter tokens update lastWasHour, so separators and blanks between an hour and
            // its minutes leave it set.
            if (u >= 'A' && u <= 'Z')
                lastWasHour = hourToken;
            i += run;
        }
    }

    // Searches from the hour token to the end of the format, so a marker before the hour does not
    // count.
    static bool HasAmPm(const std::string& f, size_t from) {
        for (size_t j = from; j < f.size(); ++j) {
            if (StartsWithNoCase(f, j, "am/pm") || StartsWithNoCase(f, j, "a/p") ||
                StartsWithNoCase(f, j, "ampm"))
                return true;
        }
        return false;
    }

    const TFormatSettings& FSettings;
    int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMinute = 0, FSecond = 0, FMSec = 0, FDayOfWeek = 1;
    bool FTimeIsZero = true;
};

// Reads up to maxDigits digits at pos; false when none.
bool ReadNumber(const std::string& s, size_t& pos, int& value, size_t maxDigits = 9) {
    size_t start = pos;
    value = 0;
    // maxDigits keeps value within int: at most nine digits, or three for milliseconds.
    while (pos < s.size() && pos - start < maxDigits && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    return pos > start;
}

void SkipBlanks(const std::string& s, size_t& pos) {
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

enum class DateOrder { DMY, MDY, YMD };

// The first of D, M or Y in the short date format decides the order. "yyyy/mm/dd" gives YMD, and a
// format with none of them falls back to DMY.
DateOrder OrderOf(const std::string& shortDateFormat) {
    for (char ch : shortDateFormat) {
        switch (std::toupper(static_cast<unsigned char>(ch))) {
        case 'D':
            return DateOrder::DMY;
        case 'M':
            return DateOrder::MDY;
        case 'Y':
            return DateOrder::YMD;
        default:
            break;
        }
    }
    return DateOrder::DMY;
}

// A year of one or two digits is placed in the 100 years starting 50 years before the current one.
// If the current year were 2060, the base would be 2010, so 5 becomes 2105 and 30 becomes 2030.
// Three or more digits are kept as typed, so "0030" stays year 30.
int ExpandYear(int year, size_t digits) {
    if (digits > 2)
        return year;
    const int centuryBase = YearOf(Date()) - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase)
        year += 100;
    return year;
}

bool ScanDate(const std::string& s, size_t& pos, TDateTime& result, const TFormatSettings& settings) {
    int n[3] = {0, 0, 0};
    size_t digits[3] = {0, 0, 0};
    int count = 0;
    SkipBlanks(s, pos);
    // Reads up to three numbers joined by DateSeparator. A number not followed by the separator
    // ends the date and leaves pos on what follows, such as the blank before a time.
    while (count < 3) {
        const size_t start = pos;
        if (!ReadNumber(s, pos, n[count]))
            return false;
        digits[count] = pos - start;
        ++count;
        if (count < 3 && pos < s.size() && s[pos] == settings.DateSeparator)
            ++pos;
        else
            break;
    }
    // A single number is never a date. When ':' is not the date separator, this lets
    // TryStrToDateTime fall back to reading "12:30" as a time.
    if (count < 2)
        return false;
    int year = 0, month = 0, day = 0;
    const DateOrder order = OrderOf(settings.ShortDateFormat);
    if (count == 2) {
        // Two numbers are day and month in the format's order, in the current year.
        year = YearOf(Date());
        // "5/3" is 5 March under DMY, and 3 May under MDY or YMD.
        const bool dayFirst = order == DateOrder::DMY;
        day = dayFirst ? n[0] : n[1];
        month = dayFirst ? n[1] : n[0];
    } else {
        switch (order) {
        case DateOrder::DMY:
            day = n[0], month = n[1], year = ExpandYear(n[2], digits[2]);
            break;
        case DateOrder::MDY:
            month = n[0], day = n[1], year = ExpandYear(n[2], digits[2]);
            break;
        case DateOrder::YMD:
            year = ExpandYear(n[0], digits[0]), month = n[1], day = n[2];
            break;
        }
    }
    // Out-of-range parts such as 31/2 fail here rather than rolling over.
    return TryEncodeDate(year, month, day, result);
}

bool ScanTime(const std::string& s, size_t& pos, TDateTime& result, const TFormatSettings& settings) {
    int parts[3] = {0, 0, 0};
    int msec = 0;
    int count = 0;
    SkipBlanks(s, pos);
    // One, two or three numbers are accepted, so "9" alone is 09:00 and "9:30" has zero seconds.
    while (count < 3) {
        if (!ReadNumber(s, pos, parts[count]))
            return false;
        ++count;
        if (count < 3 && pos < s.size() && s[pos] == settings.TimeSeparator)
            ++pos;
        else
            break;
    }
    // Milliseconds follow only a full h:m:s and are read as a number of up to three digits, so
    // ".5" gives 5 ms and ".500" gives 500.
    if (count == 3 && pos < s.size() && (s[pos] == '.' || s[pos] == settings.DecimalSeparator)) {
        ++pos;
        if (!ReadNumber(s, pos, msec, 3))
            return false;
    }
    SkipBlanks(s, pos);
    int hour = parts[0];
    auto matches = [&](const std::string& word) {
        return !word.empty() && s.size() - pos >= word.size() &&
               std::equal(word.begin(), word.end(), s.begin() + static_cast<std::ptrdiff_t>(pos),
                          [](char a, char b) {
                              return std::toupper(static_cast<unsigned char>(a)) ==
                                     std::toupper(static_cast<unsigned char>(b));
                          });
    };
    bool pm = false, am = false;
    // The settings' strings and plain AM/PM are both matched ignoring case; an empty settings
    // string never matches.
    if (matches(settings.TimeAMString) || matches("AM")) {
        am = true;
        pos += matches(settings.TimeAMString) ? settings.TimeAMString.size() : 2;
    } else if (matches(settings.TimePMString) || matches("PM")) {
        pm = true;
        pos += matches(settings.TimePMString) ? settings.TimePMString.size() : 2;
    }
    if (am || pm) {
        // With a marker the hour must be 1..12: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes
        // 13.
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return TryEncodeTime(hour, parts[1], parts[2], msec, result);
}

// pos is a copy, so trailing blanks are allowed without moving the caller's position.
bool AtEnd(const std::string& s, size_t pos) {
    SkipBlanks(s, pos);
    return pos == s.size();
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

int DaysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month outside 1..12, which makes TryEncodeDate reject any day.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // EpochOffset is -25569, so 1899-12-30 encodes as 0 and 1900-01-01 as 2.
    result = static_cast<TDateTime>(DaysFromCivil(year, month, day) - EpochOffset);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    // Computed in double: 06:00:00.000 is 21600000 / 86400000 = 0.25.
    result = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        throw EConvertError("Invalid argument to time encode");
    return result;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    // Uses only the whole days, so for negative values the time part never moves the date.
    CivilFromDays(ToTimeStamp(dt).Days + EpochOffset, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
    // MSec is already in 0..86399999, so hour stays within 0..23.
    int64_t ms = ToTimeStamp(dt).MSec;
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

TDateTime DateOf(TDateTime dt) {
    return static_cast<TDateTime>(ToTimeStamp(dt).Days);
}

TDateTime TimeOf(TDateTime dt) {
    return static_cast<TDateTime>(ToTimeStamp(dt).MSec) / MSecsPerDay;
}

TDateTime IncDay(TDateTime dt, int days) {
    return dt + days;
}

int DayOfWeek(TDateTime dt) {
    // 1899-12-30 was a Saturday.
    const int64_t days = ToTimeStamp(dt).Days;
    // The offset aligns day 0 with the week: (0 + 693594) % 7 is 6, so Saturday gives 7 and Sunday
    // gives 1. The extra + 7 keeps the result positive for negative day counts.
    return static_cast<int>(((days + DateDelta) % 7 + 7) % 7) + 1;
}

int YearOf(TDateTime dt) {
    int y = 0, m = 0, d = 0;
    DecodeDate(dt, y, m, d);
    return y;
}

int MillisecondOfDay(TDateTime dt) {
    return static_cast<int>(ToTimeStamp(dt).MSec);
}

// Replaces the function Now calls. The clock runs while ClockLock is held, so it must not call
// Now, Date, SetClock or a parse that needs the current year.
void SetClock(std::function<TDateTime()> clock) {
    std::lock_guard<std::mutex> guard(ClockLock);
    Clock() = std::move(clock);
}

void ResetClock() {
    SetClock(SystemNow);
}

TDateTime Now() {
    std::lock_guard<std::mutex> guard(ClockLock);
    return Clock()();
}

void SetSleeper(std::function<void(int AMilliseconds)> sleeper) {
    std::lock_guard<std::mutex> guard(SleeperLock);
    Sleeper() = std::move(sleeper);
}

void ResetSleeper() {
    SetSleeper(SystemSleep);
}

void SleepFor(int AMilliseconds) {
    std::function<void(int)> sleeper;
    {
        std::lock_guard<std::mutex> guard(SleeperLock);
        sleeper = Sleeper();
    }
    // Not under the lock: another thread may sleep at the same time.
    sleeper(AMilliseconds);
}

TDateTime Date() {
    return DateOf(Now());
}

TDateTime Time() {
    return TimeOf(Now());
}

std::string FormatDateTime(const std::string& format, TDateTime dt) {
    // Uses the default settings from FormatSettings().
    return FormatDateTime(format, dt, FormatSettings());
}

std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& settings) {
    return DateTimeFormatter(dt, settings).Format(format);
}

std::string DateToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings().ShortDateFormat, dt);
}

std::string TimeToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings().LongTimeFormat, dt);
}

std::string DateTimeToStr(TDateTime dt) {
    // "c" gives the short date and, unless the time is midnight, the long time.
    return FormatDateTime("c", dt);
}

bool TryStrToDate(const std::string& text, TDateTime& result, const TFormatSettings& settings) {
    size_t pos = 0;
    TDateTime value = 0;
    // The whole text must be consumed, apart from blanks at either end.
    if (!ScanDate(text, pos, value, settings) || !AtEnd(text, pos))
        return false;
    result = value;
    return true;
}

bool TryStrToTime(const std::string& text, TDateTime& result, const TFormatSettings& settings) {
    size_t pos = 0;
    TDateTime value = 0;
    if (!ScanTime(text, pos, value, settings) || !AtEnd(text, pos))
        return false;
    result = value;
    return true;
}

bool TryStrToDateTime(const std::string& text, TDateTime& result, const TFormatSettings& settings) {
    size_t pos = 0;
    TDateTime date = 0, time = 0;
    // Accepts a date alone, a date followed by a time, or, when no date can be read, a time alone.
    if (ScanDate(text, pos, date, settings)) {
        if (AtEnd(text, pos)) {
            result = date;
            return true;
        }
        if (!ScanTime(text, pos, time, settings) || !AtEnd(text, pos))
            return false;
        // A negative date carries its time as a positive fraction after the minus sign, so the
        // time is subtracted. Date -1 with 06:00 gives -1.25, which ToTimeStamp splits back into
        // day -1 and six hours.
        result = date >= 0 ? date + time : date - time;
        return true;
    }
    // Rescans from the start, because ScanDate may have moved pos.
    return TryStrToTime(text, result, settings);
}

namespace {
TDateTime ConvertOrThrow(bool ok, TDateTime value, const std::string& text, const char* what) {
    // The message quotes the text and names what was expected, as in "'x' is not a valid date".
    if (!ok)
        throw EConvertError("'" + text + "' is not a valid " + what);
    return value;
}
} // namespace

TDateTime StrToDate(const std::string& text, const TFormatSettings& settings) {
    TDateTime value = 0;
    return ConvertOrThrow(TryStrToDate(text, value, settings), value, text, "date");
}

TDateTime StrToTime(const std::string& text, const TFormatSettings& settings) {
    TDateTime value = 0;
    return ConvertOrThrow(TryStrToTime(text, value, settings), value, text, "time");
}

TDateTime StrToDateTime(const std::string& text, const TFormatSettings& settings) {
    TDateTime value = 0;
    return ConvertOrThrow(TryStrToDateTime(text, value, settings), value, text, "date and time");
}
