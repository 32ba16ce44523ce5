/*
 * Turns numbers into text through a decimal digit string: FromDouble and FromCurrency build a
 * TFloatDigits, the rounding methods cut it in place by the first dropped digit, and
 * FloatDigitsToText or FloatDigitsToPicture lay it out. Both formatters take the value by value,
 * round their own copy, then use SplitFixed to cut the digits into integer and fraction parts at
 * Exponent. FloatDigitsToText covers the FloatToStrF kinds, with grouping and currency placement
 * taken from TFormatSettings. FloatDigitsToPicture splits a picture format into sections, picks
 * one by the value's sign and whether it rounds to zero, analyses its placeholders and renders it
 * character by character.
 */
#include "platform/rtl/SysUtilsFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Keeps the TFloatDigits rule that Digits has no trailing zeros; an all-zero string becomes empty,
// which is how zero is held.
void StripTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

std::string GroupThousands(const std::string& intDigits, char separator) {
    std::string out;
    const size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        out += intDigits[i];
        // left counts the digits still to come, so a separator follows each digit that has a
        // multiple of three after it: "1234567" gives "1,234,567". A NUL separator turns grouping
        // off.
        const size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0 && separator != '\0')
            out += separator;
    }
    return out;
}

// The integer digits ("0" when there are none) and `decimals` fraction digits of a value
// already rounded to that many decimals.
void SplitFixed(const TFloatDigits& v, int decimals, std::string& intPart, std::string& fraction) {
    const int exponent = v.Exponent;
    intPart.clear();
    fraction.clear();
    // Positions 0 to Exponent-1 are integer digits, padded with '0' where Digits runs out: Digits
    // "12" with Exponent 4 gives "1200". An Exponent of 0 or below gives none, hence the "0".
    for (int i = 0; i < exponent; ++i)
        intPart += static_cast<size_t>(i) < v.Digits.size() ? v.Digits[static_cast<size_t>(i)] : '0';
    if (intPart.empty())
        intPart = "0";
    for (int i = 0; i < decimals; ++i) {
        // Fraction position i is digit Exponent+i, and a negative index is a leading zero: Digits
        // "5", Exponent -1 and 3 decimals give "050".
        const int index = exponent + i;
        fraction += index >= 0 && static_cast<size_t>(index) < v.Digits.size()
                        ? v.Digits[static_cast<size_t>(index)]
                        : '0';
    }
}

std::string ExponentText(int exponent, bool forceSign, int minDigits) {
    std::string out = "E";
    if (exponent < 0)
        out += '-';
    else if (forceSign)
        out += '+';
    // Exponent -3 with minDigits 2 gives "E-03"; zero counts as non-negative, and a plus sign
    // appears only with forceSign.
    std::string number = std::to_string(std::abs(exponent));
    while (static_cast<int>(number.size()) < minDigits)
        number.insert(number.begin(), '0');
    return out + number;
}

// number already holds digits and separators but no sign. CurrencyFormat 0 to 2 have their own
// layout and any other value takes the layout of 3; for NegCurrFormat, 8 and any value outside 0
// to 15 fall to the default layout.
std::string CurrencyText(const std::string& number, bool negative, const TFormatSettings& settings) {
    const std::string& c = settings.CurrencyString;
    if (!negative) {
        switch (settings.CurrencyFormat) {
        case 0:
            return c + number;
        case 1:
            return number + c;
        case 2:
            return c + " " + number;
        default:
            return number + " " + c;
        }
    }
    switch (settings.NegCurrFormat) {
    case 0:
        return "(" + c + number + ")";
    case 1:
        return "-" + c + number;
    case 2:
        return c + "-" + number;
    case 3:
        return c + number + "-";
    case 4:
        return "(" + number + c + ")";
    case 5:
        return "-" + number + c;
    case 6:
        return number + "-" + c;
    case 7:
        return number + c + "-";
    case 9:
        return "-" + c + " " + number;
    case 10:
        return number + " " + c + "-";
    case 11:
        return c + " " + number + "-";
    case 12:
        return c + " -" + number;
    case 13:
        return number + "- " + c;
    case 14:
        return "(" + c + " " + number + ")";
    case 15:
        return "(" + number + " " + c + ")";
    default:
        return "-" + number + " " + c;
    }
}

std::string SpecialText(const TFloatDigits& v) {
    // Gives "INF", "-INF" or "NAN"; NaN is never negative, because FromDouble returns before it
    // reads the sign.
    return v.Negative ? "-" + v.Digits : v.Digits;
}

} // namespace

TFloatDigits TFloatDigits::FromDouble(double value) {
    TFloatDigits result;
    if (std::isnan(value)) {
        result.Special = true;
        result.Digits = "NAN";
        return result;
    }
    // Negative zero counts as zero, so it prints without a sign.
    result.Negative = std::signbit(value) && value != 0;
    if (std::isinf(value)) {
        result.Special = true;
        result.Digits = "INF";
        return result;
    }
    if (value == 0)
        return result;
    char buffer[40];
    // "%.17e" gives 18 significant digits, the most the digit string carries.
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    // "d.ddddddddddddddddde+XX"
    result.Digits += buffer[0];
    // buffer[1] is the decimal point, so the digits resume at buffer[2], and the loop stops at
    // 'e'.
    const char* p = buffer + 2;
    while (*p >= '0' && *p <= '9')
        result.Digits += *p++;
    // p points at 'e'. The printed exponent is for the d.ddd form, and one is added for the 0.ddd
    // form: 1234.5 prints as "1.23450000000000000e+03", giving Digits "12345" and Exponent 4.
    result.Exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10)) + 1;
    StripTrailingZeros(result.Digits);
    return result;
}

TFloatDigits TFloatDigits::FromCurrency(Currency value) {
    TFloatDigits result;
    const int64_t raw = value.Raw();
    if (raw == 0)
        return result;
    result.Negative = raw < 0;
    // Negating in unsigned arithmetic keeps the most negative raw value in range, where negating
    // the signed value would overflow.
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    std::string digits = std::to_string(magnitude);
    // Raw is read as an integer with four implied decimals: raw 12345 gives Digits "12345" and
    // Exponent 1, that is 1.2345. Raw 50 gives Digits "5" and Exponent -2, that is 0.005.
    result.Exponent = static_cast<int>(digits.size()) - 4;
    StripTrailingZeros(digits);
    result.Digits = digits;
    return result;
}

void TFloatDigits::RoundToSignificant(int count) {
    // A special value, a negative count or a value that already fits is left alone.
    if (Special || count < 0 || Digits.size() <= static_cast<size_t>(count))
        return;
    // The first dropped digit decides: '5' or more rounds up, and since the sign is held apart
    // this is half away from zero.
    const bool up = Digits[static_cast<size_t>(count)] >= '5';
    Digits.resize(static_cast<size_t>(count));
    if (up) {
        size_t i = Digits.size();
        // The carry turns trailing 9s into 0s, so "1995" to 3 digits becomes "200" and then "2".
        // When every kept digit is 9 a leading 1 is added and Exponent rises, so "999" to 2 digits
        // becomes "1" one place higher.
        while (i > 0 && Digits[i - 1] == '9') {
            Digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            Digits.insert(Digits.begin(), '1');
            ++Exponent;
        } else {
            ++Digits[i - 1];
        }
    }
    StripTrailingZeros(Digits);
    // Count 0 with a first digit below 5 leaves nothing. The result is then a plain zero with its
    // sign cleared, so no "-0" is printed.
    if (Digits.empty()) {
        Exponent = 0;
        Negative = false;
    }
}

void TFloatDigits::RoundToDecimals(int decimals) {
    if (Special || Digits.empty())
        return;
    // keep is the number of significant digits in front of the cut: 1234.5 (Exponent 4) to 1
    // decimal keeps 5.
    const long keep = static_cast<long>(Exponent) + decimals;
    // The first digit lies more than one place past the cut, so the value is below half a unit and
    // becomes zero with its sign cleared, as 0.001 does at 1 decimal.
    if (keep < 0) {
        *this = TFloatDigits{};
        return;
    }
    // The first digit sits just past the cut, so it alone decides: 0.5 at 0 decimals becomes 1
    // (Digits "1", Exponent 1), while 0.4 becomes zero.
    if (keep == 0) {
        if (Digits[0] >= '5') {
            Digits = "1";
            ++Exponent;
        } else {
            *this = TFloatDigits{};
        }
        return;
    }
    RoundToSignificant(static_cast<int>(keep));
}

std::string FloatDigitsToText(TFloatDigits v, TFloatFormat format, int precision, int digits,
                              const TFormatSettings& settings) {
    if (v.Special)
        return SpecialText(v);
    // precision is held to 1 to 18, the 18 digits FromDouble produces.
    if (precision < 1)
        precision = 1;
    if (precision > 18)
        precision = 18;
    const std::string sign = v.Negative ? "-" : "";
    switch (format) {
    case TFloatFormat::ffGeneral: {
        v.RoundToSignificant(precision);
        if (v.IsZero())
            return "0";
        const std::string s = v.Negative ? "-" : "";
        // Scientific form is used when the integer part needs more digits than precision or the
        // value is below 0.0001. At precision 3, 1234.5 becomes "1.23E3"; 0.000001 (Exponent -5)
        // becomes "1E-6", while 0.00001 stays "0.00001". Here digits is only the minimum exponent
        // width.
        if (v.Exponent > precision || v.Exponent < -4) {
            std::string out = s + v.Digits.substr(0, 1);
            if (v.Digits.size() > 1)
                out += settings.DecimalSeparator + v.Digits.substr(1);
            return out + ExponentText(v.Exponent - 1, false, digits);
        }
        std::string intPart, fraction;
        // Fixed form shows exactly the remaining digits: 1234.5 at precision 15 has 5 digits and
        // Exponent 4, so one decimal, giving "1234.5". A whole number gets no decimals and no
        // separator.
        const int decimals = static_cast<int>(v.Digits.size()) - v.Exponent;
        SplitFixed(v, decimals > 0 ? decimals : 0, intPart, fraction);
        return s + intPart + (fraction.empty() ? "" : settings.DecimalSeparator + fraction);
    }
    case TFloatFormat::ffExponent: {
        v.RoundToSignificant(precision);
        std::string mantissa = v.IsZero() ? std::string("0") : v.Digits;
        // The mantissa always has precision digits, padded with zeros, and the exponent always has
        // a sign. At precision 4 and digits 2, 1234.5 rounds to "1235" and prints "1.235E+03";
        // zero prints "0.000E+00".
        mantissa.resize(static_cast<size_t>(precision), '0');
        std::string out = (v.Negative ? "-" : "") + mantissa.substr(0, 1);
        if (precision > 1)
            out += settings.DecimalSeparator + mantissa.substr(1);
        return out + ExponentText(v.IsZero() ? 0 : v.Exponent - 1, true, digits);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
        // digits is held to 0 to 18 decimals. Rounding a negative value to zero clears its sign,
        // so -0.001 with 2 decimals prints "0.00".
        if (digits < 0)
            digits = 0;
        if (digits > 18)
            digits = 18;
        v.RoundToDecimals(digits);
        std::string intPart, fraction;
        SplitFixed(v, digits, intPart, fraction);
        // ffNumber and ffCurrency group the integer digits, and ffCurrency then lets CurrencyText
        // place the sign.
        if (format != TFloatFormat::ffFixed)
            intPart = GroupThousands(intPart, settings.ThousandSeparator);
        std::string number = intPart + (fraction.empty() ? "" : settings.DecimalSeparator + fraction);
        if (format == TFloatFormat::ffCurrency)
            return CurrencyText(number, v.Negative, settings);
        return (v.Negative ? "-" : "") + number;
    }
    }
    return sign;
}

namespace {

// One section of a picture format, analysed.
struct TPicture {
    // The section's own characters, quotes included; Render walks them again.
    std::string Text;
    int IntPlaceholders = 0; // 0 and # before the decimal point
    int IntZeros = 0;        // placeholders from the first 0 before the point on
    int DecPlaceholders = 0; // 0 and # after the point
    int DecZeros = 0;        // position of the last 0 after the point
    bool Thousands = false;
    bool Scientific = false;
    bool ExponentSign = false; // E+ rather than E-
    // The count of 0s after E+ or E-, used as the minimum exponent width.
    int ExponentDigits = 0;
};

// Splits at ";" outside quotes.
std::vector<std::string> Sections(const std::string& format) {
    // Starts with one empty section, so any format, even an empty one, yields at least one. Quote
    // characters stay in the text for Analyse and Render, and an unclosed quote runs to the end,
    // semicolons included.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char ch : format) {
        if (quote) {
            if (ch == quote)
                quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += ch;
    }
    return sections;
}

// "#,##0.0#" gives 4 integer placeholders, IntZeros 1, 2 decimal placeholders, DecZeros 1 and
// Thousands.
TPicture Analyse(const std::string& text) {
    TPicture p;
    p.Text = text;
    bool afterPoint = false;
    bool firstZeroSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"' || ch == '\'') {
            const size_t end = text.find(ch, i + 1);
            // Quoted text is skipped to its closing quote, or to the end when there is none, so
            // its characters never count as placeholders.
            i = end == std::string::npos ? text.size() : end;
        } else if ((ch == 'E' || ch == 'e') && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            p.Scientific = true;
            p.ExponentSign = text[i + 1] == '+';
            size_t j = i + 2;
            while (j < text.size() && text[j] == '0') {
                ++p.ExponentDigits;
                ++j;
            }
            i = j - 1;
        } else if (ch == '.') {
            afterPoint = true;
        } else if (ch == ',') {
            // A comma before the point turns on grouping wherever it stands; after the point it
            // does nothing.
            if (!afterPoint)
                p.Thousands = true;
        } else if (ch == '0' || ch == '#') {
            if (afterPoint) {
                ++p.DecPlaceholders;
                if (ch == '0')
                    p.DecZeros = p.DecPlaceholders;
            } else {
                ++p.IntPlaceholders;
                if (ch == '0')
                    firstZeroSeen = true;
                if (firstZeroSeen)
                    ++p.IntZeros;
            }
        }
    }
    return p;
}

// intDigits holds every integer digit to print, already padded to IntZeros, and may be longer than
// the placeholders; fraction holds DecPlaceholders digits; exponent is ExponentText's output.
std::string Render(const TPicture& p, const std::string& intDigits, const std::string& fraction,
                   const std::string& exponent, const TFormatSettings& settings) {
    std::string out;
    const int len = static_cast<int>(intDigits.size());
    int intIndex = 0; // placeholders passed
    int decIndex = 0;
    bool afterPoint = false;
    bool exponentDone = false;
    // Decimal digits shown: all up to the last non-zero one, at least the zero placeholders.
    int shownDecimals = static_cast<int>(fraction.size());
    // Fraction "50" shows "5" with DecZeros 1 and "50" with DecZeros 2.
    while (shownDecimals > p.DecZeros && fraction[static_cast<size_t>(shownDecimals - 1)] == '0')
        --shownDecimals;
    auto emitDigit = [&](int j) {
        out += intDigits[static_cast<size_t>(j)];
        // Grouping counts from the end of intDigits, as in GroupThousands.
        const int left = len - 1 - j;
        if (p.Thousands && left > 0 && left % 3 == 0)
            out += settings.ThousandSeparator;
    };
    const std::string& t = p.Text;
    for (size_t i = 0; i < t.size(); ++i) {
        const char ch = t[i];
        if (ch == '"' || ch == '\'') {
            const size_t end = t.find(ch, i + 1);
            out += t.substr(i + 1, (end == std::string::npos ? t.size() : end) - i - 1);
            i = end == std::string::npos ? t.size() : end;
        } else if ((ch == 'E' || ch == 'e') && i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-')) {
            // Only the first exponent marker prints, and the picture's own E or e replaces the E
            // at the start of exponent.
            if (!exponentDone)
                out += ch + exponent.substr(1);
            exponentDone = true;
            size_t j = i + 2;
            while (j < t.size() && t[j] == '0')
                ++j;
            i = j - 1;
        } else if (ch == '.') {
            // The separator appears only when some decimal digit is shown, and only once.
            if (!afterPoint && shownDecimals > 0)
                out += settings.DecimalSeparator;
            afterPoint = true;
        } else if (ch == ',') {
            // Commas print nothing, since emitDigit does the grouping.
            continue;
        } else if (ch == '0' || ch == '#') {
            if (afterPoint) {
                if (decIndex < shownDecimals)
                    out += fraction[static_cast<size_t>(decIndex)];
                ++decIndex;
            } else {
                // first is the digit this placeholder stands for, counting placeholders from the
                // right. Under four placeholders, "12345" sends "1" and "2" at the first one and
                // one digit at each of the rest, giving "12,345" with grouping. A negative first
                // prints nothing for the placeholder.
                const int first = len - (p.IntPlaceholders - intIndex);
                if (intIndex == 0) {
                    for (int j = 0; j < first; ++j)
                        emitDigit(j);
                }
                if (first >= 0)
                    emitDigit(first);
                ++intIndex;
            }
        } else {
            // Any other character prints as it stands.
            out += ch;
        }
    }
    return out;
}

} // namespace

std::string FloatDigitsToPicture(const std::string& format, TFloatDigits value,
                                 const TFormatSettings& settings) {
    if (value.Special)
        return SpecialText(value);
    // An empty format falls back to general format with 15 digits.
    if (format.empty())
        return FloatDigitsToText(value, TFloatFormat::ffGeneral, 15, 0, settings);
    const std::vector<std::string> sections = Sections(format);
    const bool negative = value.Negative;
    // The zero section applies to a value that rounds to zero in the first section.
    const TPicture first = Analyse(sections[0]);
    // The probe rounds a copy as the first section would, so 0.004 under "0.00;-0.00;zero" takes
    // the third section.
    TFloatDigits probe = value;
    if (!first.Scientific)
        probe.RoundToDecimals(first.DecPlaceholders);
    size_t index = 0;
    // An absent or empty zero or negative section falls back to the first. The zero test comes
    // first, so a negative value that rounds to zero also takes the zero section.
    if (probe.IsZero() && sections.size() >= 3 && !sections[2].empty())
        index = 2;
    else if (negative && sections.size() >= 2 && !sections[1].empty())
        index = 1;
    const TPicture p = index == 0 ? first : Analyse(sections[index]);
    // From here the value is a magnitude. Only the first section gets a "-" in front, because a
    // negative section writes its own sign text, if any.
    value.Negative = false;

    std::string intDigits, fraction, exponent;
    if (p.Scientific) {
        // The integer placeholders set how many digits stand before the point, at least one. Under
        // "0.00E+00", 1234.5 rounds to 3 digits "123", the exponent is 4 - 1 = 3, and it renders
        // "1.23E+03".
        const int intCount = p.IntPlaceholders > 0 ? p.IntPlaceholders : 1;
        value.RoundToSignificant(intCount + p.DecPlaceholders);
        const int exp10 = value.IsZero() ? 0 : value.Exponent - intCount;
        TFloatDigits mantissa = value;
        mantissa.Exponent = intCount;
        SplitFixed(mantissa, p.DecPlaceholders, intDigits, fraction);
        exponent = ExponentText(exp10, p.ExponentSign, p.ExponentDigits);
    } else {
        value.RoundToDecimals(p.DecPlaceholders);
        SplitFixed(value, p.DecPlaceholders, intDigits, fraction);
        // An integer part of zero becomes empty, so a '#' before the point shows nothing for 0.5;
        // only 0 placeholders bring zeros back through IntZeros.
        if (intDigits == "0")
            intDigits.clear();
        while (static_cast<int>(intDigits.size()) < p.IntZeros)
            intDigits.insert(intDigits.begin(), '0');
    }
    // negative is the sign before rounding, so a fixed value that rounds to zero is caught here
    // and shown without a minus.
    const bool showSign = index == 0 && negative && !(value.IsZero() && !p.Scientific);
    return (showSign ? "-" : "") + Render(p, intDigits, fraction, exponent, settings);
}
