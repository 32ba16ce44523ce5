#pragma once
// Variant: the run-time's dynamically typed value as the data layer and the framework use it.
// Unassigned (empty) and Null are distinct; conversions follow the run-time's rules and raise
// EVariantError when a value cannot be converted.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

enum class TVarType {
    varEmpty,
    varNull,
    varBoolean,
    varInteger,
    varInt64,
    varDouble,
    varCurrency,
    varDate,
    varString
};

class Variant {
public:
    struct DateValue {
        TDateTime Value;
        bool operator==(const DateValue&) const = default;
    };

    Variant() = default;
    Variant(bool value) : FValue(value) {}
    Variant(int value) : FValue(static_cast<int32_t>(value)) {}
    Variant(int64_t value) : FValue(value) {}
    Variant(double value) : FValue(value) {}
    Variant(Currency value) : FValue(value) {}
    Variant(std::string value) : FValue(std::move(value)) {}
    Variant(const char* value) : FValue(std::string(value)) {}
    static Variant FromDate(TDateTime value) { return Variant(DateValue{value}); }
    static Variant MakeNull() {
        Variant v;
        v.FValue = NullValue{};
        return v;
    }

    TVarType VarType() const { return static_cast<TVarType>(FValue.index()); }
    bool IsEmpty() const { return VarType() == TVarType::varEmpty; }
    bool IsNull() const { return VarType() == TVarType::varNull; }

    // Text form: empty for Unassigned and Null; numbers with the current decimal separator;
    // dates as DateTimeToStr; Booleans as "True"/"False".
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Same type and value; Null equals Null, Empty equals Empty.
    bool operator==(const Variant& other) const { return FValue == other.FValue; }

private:
    struct EmptyValue {
        bool operator==(const EmptyValue&) const = default;
    };
    struct NullValue {
        bool operator==(const NullValue&) const = default;
    };
    explicit Variant(DateValue value) : FValue(value) {}
    [[noreturn]] void CannotConvert(const char* to) const;

    std::variant<EmptyValue, NullValue, bool, int32_t, int64_t, double, Currency, DateValue, std::string>
        FValue;
};

inline Variant Null() {
    return Variant::MakeNull();
}
inline Variant Unassigned() {
    return Variant();
}
inline bool VarIsNull(const Variant& v) {
    return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) {
    return v.IsEmpty();
}
inline bool VarIsClear(const Variant& v) {
    return v.IsEmpty();
}
// The variant's text; the empty text for Null and Unassigned.
inline std::string VarToStr(const Variant& v) {
    return v.AsString();
}

// The run-time's name of a variant type: "Empty", "Null", "Boolean", "Integer", "Int64", "Double",
// "Currency", "Date", "UnicodeString".
const char* VarTypeAsText(TVarType AType);
