#pragma once
// Decimal digits of a number, rounded as the run-time rounds when it turns numbers into text:
// half away from zero on the decimal value of up to 18 significant digits.

#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/FormatSettings.h"

// Value = sign 0.Digits x 10^Exponent; Digits has no trailing zeros; zero has no digits.
struct TFloatDigits {
    bool Negative = false;
    bool Special = false; // infinity or not a number; Digits then holds "INF" or "NAN"
    int Exponent = 0;
    std::string Digits;

    static TFloatDigits FromDouble(double value);
    static TFloatDigits FromCurrency(Currency value);
    bool IsZero() const { return !Special && Digits.empty(); }
    // Keep `count` significant digits.
    void RoundToSignificant(int count);
    // Keep `decimals` digits after the decimal point.
    void RoundToDecimals(int decimals);
};

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The run-time's FloatToStrF: ffGeneral and ffExponent take `precision` significant digits
// and at least `digits` exponent digits; ffFixed, ffNumber and ffCurrency take `digits` decimals.
std::string FloatDigitsToText(TFloatDigits value, TFloatFormat format, int precision, int digits,
                              const TFormatSettings& settings);
// The picture formats of FormatFloat.
std::string FloatDigitsToPicture(const std::string& format, TFloatDigits value,
                                 const TFormatSettings& settings);
