/*
 * Converts the value a Variant holds into each target type by switching on VarType, which is the
 * index of the active std::variant alternative. Double, Currency and Date values reach the integer
 * conversions through AsFloat, and AsInteger narrows AsInt64. Text is read and written with the
 * current FormatSettings decimal separator through the two local helpers. Every case that cannot
 * convert ends in CannotConvert, which throws EVariantError naming both types.
 */
#include "platform/rtl/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Formats with 15 significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20", and then replaces
// the '.' with the current decimal separator.
std::string FloatText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    const char separator = FormatSettings().DecimalSeparator;
    for (char& ch : text) {
        if (ch == '.')
            ch = separator;
    }
    return text;
}

// Takes the text by value so it can rewrite it. The separator is turned back into '.', which means
// a '.' already in the text is accepted whatever the separator is.
bool ParseFloat(std::string text, double& result) {
    const char separator = FormatSettings().DecimalSeparator;
    for (char& ch : text) {
        if (ch == separator)
            ch = '.';
    }
    // Only trailing spaces are stripped here; strtod skips leading whitespace itself.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    result = std::strtod(text.c_str(), &end);
    // errno rejects out-of-range values and *end == '\0' rejects leftovers such as "1.5x".
    // isfinite rejects "inf" and "nan", which strtod would accept.
    return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(result);
}

} // namespace

// The message reads, for example, "Could not convert variant of type (Null) into type (Int64)".
void Variant::CannotConvert(const char* to) const {
    throw EVariantError(std::string("Could not convert variant of type (") + VarTypeAsText(VarType()) +
                        ") into type (" + to + ")");
}

std::string Variant::AsString() const {
    switch (VarType()) {
    case TVarType::varEmpty:
    case TVarType::varNull:
        return {};
    case TVarType::varBoolean:
        return std::get<bool>(FValue) ? "True" : "False";
    case TVarType::varInteger:
        return std::to_string(std::get<int32_t>(FValue));
    case TVarType::varInt64:
        return std::to_string(std::get<int64_t>(FValue));
    case TVarType::varDouble:
        return FloatText(std::get<double>(FValue));
    case TVarType::varCurrency:
        return std::get<Currency>(FValue).ToString(FormatSettings().DecimalSeparator);
    case TVarType::varDate:
        return DateTimeToStr(std::get<DateValue>(FValue).Value);
    case TVarType::varString:
        return std::get<std::string>(FValue);
    }
    return {};
}

// A True Boolean maps to -1, not 1. Null and unparseable text raise.
int64_t Variant::AsInt64() const {
    switch (VarType()) {
    case TVarType::varEmpty:
        return 0;
    case TVarType::varBoolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case TVarType::varInteger:
        return std::get<int32_t>(FValue);
    case TVarType::varInt64:
        return std::get<int64_t>(FValue);
    case TVarType::varDouble:
    case TVarType::varCurrency:
    case TVarType::varDate: {
        // Rounds under the current rounding mode; with the default round-to-nearest-even, 2.5
        // gives 2.
        const double value = std::nearbyint(AsFloat());
        // The 9.2e18 bound lies just inside the int64 range of about 9.22e18, so the cast cannot
        // overflow. The negated comparison also sends NaN to CannotConvert.
        if (!(value >= -9.2e18 && value <= 9.2e18))
            CannotConvert("Int64");
        return static_cast<int64_t>(value);
    }
    case TVarType::varString: {
        const std::string& text = std::get<std::string>(FValue);
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // Empty text is rejected here because strtoll consumes nothing from "" and still leaves
        // end on the terminator.
        if (errno == 0 && !text.empty() && end != nullptr && *end == '\0')
            return value;
        // This fallback accepts text that strtoll refused: "12.6" gives 13, and "42 " gives 42
        // because ParseFloat drops the trailing space.
        double number = 0;
        if (ParseFloat(text, number) && std::fabs(number) < 9.2e18)
            return static_cast<int64_t>(std::nearbyint(number));
        CannotConvert("Int64");
    }
    // Null breaks out to the CannotConvert after the switch.
    case TVarType::varNull:
        break;
    }
    CannotConvert("Int64");
}

int32_t Variant::AsInteger() const {
    const int64_t value = AsInt64();
    // Values outside the int32 range, such as 3000000000, raise this overflow message rather than
    // the CannotConvert one.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EVariantError("Overflow while converting variant of type (" +
                            std::string(VarTypeAsText(VarType())) + ") into type (Integer)");
    return static_cast<int32_t>(value);
}

// A Date returns its raw TDateTime number. Text that ParseFloat rejects, and Null, raise with
// target "Double".
double Variant::AsFloat() const {
    switch (VarType()) {
    case TVarType::varEmpty:
        return 0;
    case TVarType::varBoolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case TVarType::varInteger:
        return std::get<int32_t>(FValue);
    case TVarType::varInt64:
        return static_cast<double>(std::get<int64_t>(FValue));
    case TVarType::varDouble:
        return std::get<double>(FValue);
    case TVarType::varCurrency:
        return std::get<Currency>(FValue).ToDouble();
    case TVarType::varDate:
        return std::get<DateValue>(FValue).Value;
    case TVarType::varString: {
        double value = 0;
        if (ParseFloat(std::get<std::string>(FValue), value))
            return value;
        break;
    }
    case TVarType::varNull:
        break;
    }
    CannotConvert("Double");
}

Currency Variant::AsCurrency() const {
    switch (VarType()) {
    case TVarType::varCurrency:
        return std::get<Currency>(FValue);
    case TVarType::varInteger:
    case TVarType::varInt64:
        // Integer types go through FromInt so large Int64 values avoid the precision loss of a
        // double.
        return Currency::FromInt(AsInt64());
    case TVarType::varString: {
        Currency value;
        if (Currency::TryFromString(std::get<std::string>(FValue), value, FormatSettings().DecimalSeparator))
            return value;
        CannotConvert("Currency");
    }
    case TVarType::varNull:
        CannotConvert("Currency");
    // Empty, Boolean, Double and Date convert through AsFloat here, so Empty gives 0 and True
    // gives -1.
    default:
        return Currency::FromDouble(AsFloat());
    }
}

TDateTime Variant::AsDateTime() const {
    switch (VarType()) {
    case TVarType::varDate:
        return std::get<DateValue>(FValue).Value;
    case TVarType::varString: {
        TDateTime value = 0;
        // Text must be accepted by TryStrToDateTime; numeric text is not tried.
        if (TryStrToDateTime(std::get<std::string>(FValue), value))
            return value;
        CannotConvert("Date");
    }
    case TVarType::varNull:
        CannotConvert("Date");
    // Every other type uses its AsFloat number, so Empty gives 0 and True gives -1.
    default:
        return AsFloat();
    }
}

bool Variant::AsBoolean() const {
    switch (VarType()) {
    case TVarType::varBoolean:
        return std::get<bool>(FValue);
    case TVarType::varString: {
        const std::string& text = std::get<std::string>(FValue);
        // OR-ing each byte with 0x20 lowercases ASCII letters, so "TRUE" and "True" both match.
        if (text.size() == 4 && (text[0] | 0x20) == 't' && (text[1] | 0x20) == 'r' &&
            (text[2] | 0x20) == 'u' && (text[3] | 0x20) == 'e')
            return true;
        if (text.size() == 5 && (text[0] | 0x20) == 'f' && (text[1] | 0x20) == 'a' &&
            (text[2] | 0x20) == 'l' && (text[3] | 0x20) == 's' && (text[4] | 0x20) == 'e')
            return false;
        // Any other text must be numeric and is true when nonzero; text such as "yes" raises from
        // AsFloat with target "Double".
        return AsFloat() != 0;
    }
    case TVarType::varNull:
        CannotConvert("Boolean");
    default:
        // Empty converts to 0 and so to false.
        return AsFloat() != 0;
    }
}

const char* VarTypeAsText(TVarType AType) {
    switch (AType) {
    case TVarType::varEmpty:
        return "Empty";
    case TVarType::varNull:
        return "Null";
    case TVarType::varBoolean:
        return "Boolean";
    case TVarType::varInteger:
        return "Integer";
    case TVarType::varInt64:
        return "Int64";
    case TVarType::varDouble:
        return "Double";
    case TVarType::varCurrency:
        return "Currency";
    case TVarType::varDate:
        return "Date";
    case TVarType::varString:
        return "UnicodeString";
    }
    // Reached only for a value outside the enumerators.
    return "Unknown";
}
