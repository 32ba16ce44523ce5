#pragma once
// Currency: an exact fixed-point amount with four decimals, stored as a 64-bit count of
// ten-thousandths. Arithmetic raises EIntOverflow instead of wrapping.

#include <compare>
#include <cstdint>
#include <string>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(int64_t raw) {
        Currency c;
        c.FRaw = raw;
        return c;
    }
    static Currency FromInt(int64_t value);
    // Rounds to the nearest ten-thousandth, half away from zero.
    static Currency FromDouble(double value);
    // Plain decimal text: optional sign, digits, optional decimal point ("." or the given separator)
    // and up to four decimals (more are rounded half away from zero). Raises EConvertError.
    static Currency FromString(const std::string& text, char decimalSeparator = '.');
    static bool TryFromString(const std::string& text, Currency& result, char decimalSeparator = '.');

    constexpr int64_t Raw() const { return FRaw; }
    double ToDouble() const { return static_cast<double>(FRaw) / Scale; }
    // Rounds to `decimals` (0..4) decimals, a value exactly half-way going to the even neighbour.
    Currency RoundBankers(int decimals) const;
    // The amount in hundredths, rounded half-even (12.345 -> 1234, 12.355 -> 1236).
    int64_t ToHundredthsBankers() const { return RoundBankers(2).FRaw / 100; }
    // Shortest decimal text: "12.5", "-0.0001", "3".
    std::string ToString(char decimalSeparator = '.') const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator*(int64_t factor) const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t FRaw = 0;
};
