/*
 * Turns loosely typed dates and times into full values. QualifyDate and QualifyTime complete the
 * text by its length, against a reference date or the current format settings, and give back
 * formatted text; ToDateTime and ToTime parse that text back into TDateTime. Time completion
 * rebuilds short input into candidates with separators and reads them through ToTime, so
 * QualifyTime can re-enter itself. Each candidate is longer than its input, and the five- and
 * eight-character forms end in ReadClock, so the re-entry stops. QualifyDateTime splits its input
 * at the first blank and completes both halves.
 */
#include "framework/util/StringCL.h"

namespace {

// A number as the completion reads it: text that is no number counts as 0.
int NumberOrZero(const std::string& text) {
    return StrToIntDef(text, 0);
}

bool TryDate(int year, int month, int day, TDateTime& result) {
    return TryEncodeDate(year, month, day, result);
}

// The completions of a date by its length in characters.
bool CompleteDate(TDateTime reference, const std::string& text, TDateTime& result) {
    const TFormatSettings& settings = FormatSettings();
    // Text that the current format settings already read is taken as it is; the length rules below
    // apply only to the rest.
    if (TryStrToDate(text, result, settings))
        return true;
    int refYear = 0, refMonth = 0, refDay = 0;
    DecodeDate(reference, refYear, refMonth, refDay);
    auto part = [&](int index, int count) { return NumberOrZero(Copy(text, index, count)); };
    const std::string separator(1, settings.DateSeparator);
    switch (Length(text)) {
    case 1:
    case 2: {
        const int day = NumberOrZero(text);
        // A day alone lands in the reference month and year, and TryDate rejects a day the month
        // lacks, so "31" fails in a 30-day month.
        return day >= 1 && day <= 31 && TryDate(refYear, refMonth, day, result);
    }
    case 4:
        // Four characters get separators and the reference year and are read in the short date
        // format's order, so "2412" with separator "-" and year 2024 becomes "24-12-2024".
        return TryStrToDate(Copy(text, 1, 2) + separator + Copy(text, 3, 2) + separator +
                                Format("%.4d", {refYear}),
                            result, settings);
    case 6:
        // DDMMYY, always in the 2000s: "241224" gives 24 December 2024.
        return TryDate(2000 + part(5, 2), part(3, 2), part(1, 2), result);
    case 8:
        // YYYYMMDD, then DDMMYYYY; "dd-mm-yy" was read above.
        return TryDate(part(1, 4), part(5, 2), part(7, 2), result) ||
               TryDate(part(5, 4), part(3, 2), part(1, 2), result);
    case 10:
        // DD?MM?YYYY is tried first, then YYYY?MM?DD; the separator positions are skipped whatever
        // they hold.
        return TryDate(part(7, 4), part(4, 2), part(1, 2), result) ||
               TryDate(part(1, 4), part(6, 2), part(9, 2), result);
    default:
        return false;
    }
}

// Hours and minutes, or hours, minutes and seconds, separated by the separator.
bool ReadClock(const std::string& text, char separator, size_t parts, TDateTime& result) {
    std::vector<int> values;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        int value = 0;
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Each piece between separators must be a non-empty number, so "8::30" fails on its empty
        // middle.
        if (piece.empty() || !TString::IsNumeric(piece) || !TryStrToInt(piece, value))
            return false;
        values.push_back(value);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The count must match exactly, so "17:30:12" fails when read for two parts.
    if (values.size() != parts)
        return false;
    return TryEncodeTime(values[0], values[1], parts == 3 ? values[2] : 0, 0, result);
}

// Reads a completed candidate as ToTime does.
bool ReadAsToTime(const std::string& candidate, TDateTime& result) {
    result = TString::ToTime(candidate);
    // ToTime signals failure with -1, so any valid time passes, midnight as 0 included.
    return result >= 0;
}

bool CompleteTime(const std::string& text, char separator, TDateTime& result) {
    const std::string sep(1, separator);
    switch (Length(text)) {
    case 1:
    case 2: {
        const int hour = NumberOrZero(text);
        // One or two characters are a whole hour, so "8" gives 08:00.
        return hour >= 0 && hour <= 23 && TryEncodeTime(hour, 0, 0, 0, result);
    }
    case 3:
        // Three characters are read as H:MM: "830" becomes "8:30", which then goes through the
        // four-character case.
        return ReadAsToTime(Copy(text, 1, 1) + sep + Copy(text, 2, 2), result);
    case 4:
        return TryStrToTime(text, result, FormatSettings()) ||
               ReadAsToTime(Copy(text, 1, 2) + sep + Copy(text, 3, 2), result);
    case 5:
        return ReadClock(text, separator, 2, result);
    case 6:
        // HHMMSS: "173012" becomes "17:30:12", which ReadClock reads as three parts.
        return ReadAsToTime(Copy(text, 1, 2) + sep + Copy(text, 3, 2) + sep + Copy(text, 5, 2), result);
    case 8:
        return ReadClock(text, separator, 3, result);
    default:
        return false;
    }
}

std::string ReplaceChar(const std::string& text, char from, char to) {
    std::string out = text;
    for (char& ch : out) {
        if (ch == from)
            ch = to;
    }
    return out;
}

} // namespace

std::string TString::QualifyDate(TDateTime ASystemDate, const std::string& ADate,
                                 const std::string& ResultFormat) {
    TDateTime date = 0;
    if (!CompleteDate(ASystemDate, Trim(ADate), date))
        return {};
    return FormatDateTime(ResultFormat.empty() ? FormatSettings().ShortDateFormat : ResultFormat, date);
}

std::string TString::QualifyTime(const std::string& ATime) {
    const char separator = FormatSettings().TimeSeparator;
    // Comma, full stop and colon all count as the separator, so "17.45" and "17,45" both read as
    // "17:45".
    std::string text = Trim(ReplaceChar(ATime, ',', separator));
    text = ReplaceChar(ReplaceChar(text, '.', separator), ':', separator);
    TDateTime time = 0;
    if (!CompleteTime(text, separator, time))
        return {};
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(time, hour, minute, second, msec);
    // Seconds are dropped; a success always gives two-digit hours and minutes.
    return Format("%.2d%s%.2d", {hour, std::string(1, separator), minute});
}

std::string TString::QualifyYear(const std::string& AYear) {
    int year = 0;
    if (!TryStrToInt(AYear, year))
        return {};
    // Four-digit years stay as they are; 51 to 99 become 1951 to 1999 and 1 to 50 become 2001 to
    // 2050. Zero, negatives and 100 to 999 give the empty text.
    if (year >= 1000 && year <= 9999)
        return IntToStr(year);
    if (year >= 51 && year <= 99)
        return IntToStr(year + 1900);
    if (year >= 1 && year <= 50)
        return IntToStr(year + 2000);
    return {};
}

std::string TString::QualifyDateTime(const std::string& ADateTime) {
    const size_t blank = ADateTime.find(' ');
    const std::string datePart = Trim(blank == std::string::npos ? ADateTime : ADateTime.substr(0, blank));
    const std::string timePart = blank == std::string::npos ? std::string() : Trim(ADateTime.substr(blank));
    // A half that fails comes back empty and the trim drops the joining blank, so "2412 xx" gives
    // only the date.
    return Trim(QualifyDate(Now(), datePart, "") + " " + QualifyTime(timePart));
}

TDateTime TString::ToDateTime(const std::string& ADate) {
    if (ADate.empty())
        return 0;
    const std::string completed = QualifyDateTime(ADate);
    if (completed.empty())
        return 0;
    TDateTime result = 0;
    if (TryStrToDateTime(completed, result, FormatSettings()))
        return result;
    // When the completed text does not parse as a whole, the raw input gets one try of its own.
    return TryStrToDateTime(ADate, result, FormatSettings()) ? result : 0;
}

TDateTime TString::ToTime(const std::string& ADate) {
    if (ADate.empty())
        return -1;
    const std::string completed = QualifyTime(ADate);
    TDateTime result = 0;
    if (completed.empty() || !TryStrToTime(completed, result, FormatSettings()))
        return -1;
    return result;
}
