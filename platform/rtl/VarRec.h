#pragma once
// TVarRec: one element of an "array of const", the run-time's list of typed values that a call
// receives as it stands (objects and pointers included). Strings are held by value.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Variant.h"

// The value kinds, in the run-time's order.
enum TVarRecKind {
    vtInteger,
    vtBoolean,
    vtChar,
    vtExtended,
    vtString,
    vtPointer,
    vtPChar,
    vtObject,
    vtClass,
    vtWideChar,
    vtPWideChar,
    vtAnsiString,
    vtCurrency,
    vtVariant,
    vtInterface,
    vtWideString,
    vtInt64,
    vtUnicodeString
};

class TVarRec {
public:
    TVarRec(int32_t value) : FKind(vtInteger), FValue(value) {}
    TVarRec(bool value) : FKind(vtBoolean), FValue(value) {}
    TVarRec(char value) : FKind(vtChar), FValue(value) {}
    TVarRec(double value) : FKind(vtExtended), FValue(value) {}
    TVarRec(int64_t value) : FKind(vtInt64), FValue(value) {}
    TVarRec(Currency value) : FKind(vtCurrency), FValue(value) {}
    TVarRec(Variant value) : FKind(vtVariant), FValue(std::move(value)) {}
    TVarRec(std::string value) : FKind(vtUnicodeString), FValue(std::move(value)) {}
    TVarRec(const char* value) : FKind(vtUnicodeString), FValue(std::string(value)) {}
    TVarRec(TObject* value) : FKind(vtObject), FValue(value) {}
    TVarRec(const void* value) : FKind(vtPointer), FValue(value) {}
    // A short string (at most 255 bytes; longer text is cut).
    static TVarRec ShortString(std::string value);

    TVarRecKind VType() const { return FKind; }
    int32_t VInteger() const { return std::get<int32_t>(FValue); }
    bool VBoolean() const { return std::get<bool>(FValue); }
    char VChar() const { return std::get<char>(FValue); }
    double VExtended() const { return std::get<double>(FValue); }
    int64_t VInt64() const { return std::get<int64_t>(FValue); }
    Currency VCurrency() const { return std::get<Currency>(FValue); }
    const Variant& VVariant() const { return std::get<Variant>(FValue); }
    // The text of vtString and vtUnicodeString.
    const std::string& VString() const { return std::get<std::string>(FValue); }
    TObject* VObject() const { return std::get<TObject*>(FValue); }
    const void* VPointer() const { return std::get<const void*>(FValue); }

private:
    TVarRec(TVarRecKind kind, std::string value) : FKind(kind), FValue(std::move(value)) {}

    TVarRecKind FKind;
    std::variant<int32_t, bool, char, double, int64_t, Currency, Variant, std::string, TObject*, const void*>
        FValue;
};

using TConstArray = std::vector<TVarRec>;
