/*
 * Implements Currency's conversions and checked arithmetic on the raw count of ten-thousandths.
 * Every path that could leave the int64 range goes through the compiler's overflow built-ins or an
 * explicit bound and raises EIntOverflow, while TryFromString returns false instead. Subtraction
 * is negation followed by checked addition.
 */
#include "platform/rtl/Currency.h"

#include <cmath>
#include <limits>

#include "platform/rtl/Exception.h"

namespace {
[[noreturn]] void Overflow() {
    throw EIntOverflow("Currency overflow");
}

int64_t CheckedAdd(int64_t a, int64_t b) {
    int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result))
        Overflow();
    return result;
}
} // namespace

Currency Currency::FromInt(int64_t value) {
    int64_t raw = 0;
    if (__builtin_mul_overflow(value, Scale, &raw))
        Overflow();
    return FromRaw(raw);
}

Currency Currency::FromDouble(double value) {
    const double scaled = std::round(value * static_cast<double>(Scale));
    // 9.2e18 stays just below the int64 maximum of about 9.22e18, so the cast cannot overflow; NaN
    // and infinities also fail here.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        Overflow();
    return FromRaw(static_cast<int64_t>(scaled));
}

bool Currency::TryFromString(const std::string& text, Currency& result, char decimalSeparator) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    int64_t whole = 0;
    int64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    bool anyDigit = false;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        anyDigit = true;
        if (__builtin_mul_overflow(whole, 10, &whole) ||
            __builtin_add_overflow(whole, text[pos] - '0', &whole))
            return false;
    }
    if (pos < text.size() && (text[pos] == decimalSeparator || text[pos] == '.')) {
        ++pos;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            anyDigit = true;
            // Digits after the fourth are looked at only once. The fifth decides the rounding and
            // any later ones are skipped: "12.34567" gives fraction 3456 with roundUp set, and raw
            // = 120000 + 3456 + 1 = 123457.
            if (fractionDigits < 4) {
                fraction = fraction * 10 + (text[pos] - '0');
                ++fractionDigits;
            } else if (fractionDigits == 4) {
                roundUp = text[pos] >= '5';
                ++fractionDigits;
            }
        }
    }
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // At least one digit on either side of the point is required, so "." and "-" fail while ".5"
    // is read as 0.5.
    if (!anyDigit || pos != text.size())
        return false;
    // Scales short fractions to four places: ".5" gives 5000.
    for (int i = std::min(fractionDigits, 4); i < 4; ++i)
        fraction *= 10;
    int64_t raw = 0;
    if (__builtin_mul_overflow(whole, Scale, &raw) ||
        __builtin_add_overflow(raw, fraction + (roundUp ? 1 : 0), &raw))
        return false;
    // The sign is applied last to a non-negative raw value, so rounding goes away from zero for
    // negative amounts too.
    result = FromRaw(negative ? -raw : raw);
    return true;
}

Currency Currency::FromString(const std::string& text, char decimalSeparator) {
    Currency result;
    if (!TryFromString(text, result, decimalSeparator))
        throw EConvertError("'" + text + "' is not a valid currency value");
    return result;
}

Currency Currency::RoundBankers(int decimals) const {
    if (decimals >= 4)
        return *this;
    int64_t unit = 1;
    // unit is 10^(4 - decimals); a negative decimals counts as 0.
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i)
        unit *= 10;
    const int64_t quotient = FRaw / unit;
    const int64_t remainder = FRaw % unit; // carries FRaw's sign
    const int64_t twice = std::llabs(remainder) * 2;
    int64_t rounded = quotient;
    // 12.345 to two places: raw 123450, unit 100, quotient 1234, remainder 50. twice equals unit
    // and 1234 is even, so the result stays 123400. For -12.355 the quotient -1235 is odd and the
    // result is -123600.
    if (twice > unit || (twice == unit && quotient % 2 != 0))
        rounded += FRaw < 0 ? -1 : 1;
    return FromRaw(rounded * unit);
}

std::string Currency::ToString(char decimalSeparator) const {
    const bool negative = FRaw < 0;
    // Work in unsigned so that the most negative value converts too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(FRaw) : static_cast<uint64_t>(FRaw);
    std::string text = std::to_string(magnitude / Scale);
    uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        // Adding Scale before printing keeps the leading zeros: fraction 5 gives "10005" and then
        // "0005", while fraction 5000 gives "5000", trimmed to "5".
        std::string digits = std::to_string(fraction + Scale).substr(1);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += decimalSeparator;
        text += digits;
    }
    return negative ? "-" + text : text;
}

Currency Currency::operator-() const {
    // The most negative value has no positive counterpart.
    if (FRaw == std::numeric_limits<int64_t>::min())
        Overflow();
    return FromRaw(-FRaw);
}

Currency Currency::operator+(Currency other) const {
    return FromRaw(CheckedAdd(FRaw, other.FRaw));
}

Currency Currency::operator-(Currency other) const {
    return *this + (-other);
}

Currency Currency::operator*(int64_t factor) const {
    int64_t raw = 0;
    if (__builtin_mul_overflow(FRaw, factor, &raw))
        Overflow();
    return FromRaw(raw);
}
