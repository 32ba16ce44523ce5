#pragma once
// TDateTime: days since 30 December 1899 as a double; the fraction is the time of day.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/FormatSettings.h"

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// Raise EConvertError for an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);

TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
TDateTime IncDay(TDateTime dt, int days);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);
int YearOf(TDateTime dt);
// Whole milliseconds since midnight.
int MillisecondOfDay(TDateTime dt);

// The clock behind Now, Date and Time: the system's local time unless a test replaces it.
void SetClock(std::function<TDateTime()> clock);
void ResetClock();
TDateTime Now();
TDateTime Date();
TDateTime Time();

// The pause behind SleepFor: a real sleep of the calling thread unless a test replaces it.
void SetSleeper(std::function<void(int AMilliseconds)> sleeper);
void ResetSleeper();
void SleepFor(int AMilliseconds);

// Formats with the run-time's letters: y yy yyyy, m mm mmm mmmm, d dd ddd dddd ddddd dddddd,
// h hh, n nn, s ss, z zzz, t tt, am/pm a/p ampm, c, "/" and ":" as the settings' separators,
// "..." and '...' literals. An "m" right after an hour means minutes.
std::string FormatDateTime(const std::string& format, TDateTime dt);
std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& settings);

std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);

// Parse by the settings' ShortDateFormat order (d, m, y) and separators; a date of two numbers
// takes the current year. A year below 100 lies within the 100 years from 50 years before the
// current year (in 2026: 76..99 -> 1976..1999, 0..75 -> 2000..2075).
bool TryStrToDate(const std::string& text, TDateTime& result,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToTime(const std::string& text, TDateTime& result,
                  const TFormatSettings& settings = FormatSettings());
bool TryStrToDateTime(const std::string& text, TDateTime& result,
                      const TFormatSettings& settings = FormatSettings());
TDateTime StrToDate(const std::string& text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToTime(const std::string& text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToDateTime(const std::string& text, const TFormatSettings& settings = FormatSettings());
