#pragma once
// Parameters of a statement: typed values by name, in the order they appear in the text.

#include <memory>
#include <string>
#include <vector>

#include "platform/db/FieldTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TObject {
public:
    TParam(std::string name, TFieldType dataType = ftUnknown, TParamType paramType = ptInput);
    std::string ClassName() const override { return "TParam"; }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType value) { FDataType = value; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType value) { FParamType = value; }

    const Variant& Value() const { return FValue; }
    // Sets the value; the data type follows the value's unless one was set.
    void SetValue(const Variant& value);
    bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
    // Sets the value to Null and keeps the data type.
    void Clear() { FValue = Null(); }
    // Whether a value (Null included) was given since creation.
    bool Bound() const { return !FValue.IsEmpty(); }

    std::string AsString() const { return FValue.AsString(); }
    int32_t AsInteger() const { return FValue.AsInteger(); }
    int64_t AsLargeInt() const { return FValue.AsInt64(); }
    Currency AsCurrency() const { return FValue.AsCurrency(); }
    TDateTime AsDateTime() const { return FValue.AsDateTime(); }
    double AsFloat() const { return FValue.AsFloat(); }
    bool AsBoolean() const { return FValue.AsBoolean(); }

    void SetAsString(const std::string& value);
    void SetAsInteger(int32_t value);
    void SetAsLargeInt(int64_t value);
    void SetAsCurrency(Currency value);
    void SetAsDateTime(TDateTime value);
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    void SetAsSQLTimeStamp(TDateTime value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsByte(uint8_t value);
    void SetAsBCD(Currency value);
    void SetAsFMTBCD(Currency value);

private:
    std::string FName;
    TFieldType FDataType;
    TParamType FParamType;
    Variant FValue;
};

// A list of parameters; names compare case-insensitively. A query holds one entry per distinct
// name and binds it wherever its text uses that name.
class TParams : public TObject {
public:
    TParams() = default;
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);
    std::string ClassName() const override { return "TParams"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TParam& Items(int index) const;
    TParam& operator[](int index) const { return Items(index); }
    TParam* FindParam(const std::string& name) const;
    // Raises EDatabaseError "Parameter 'Name' not found".
    TParam& ParamByName(const std::string& name) const;
    TParam& CreateParam(TFieldType dataType, const std::string& name, TParamType paramType);
    void Clear() { FItems.clear(); }
    // Copies names, types and values.
    void Assign(const TParams& other);
    // Takes over the types and values of the entries of `other` that have the same name.
    void AssignValues(const TParams& other);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

// A text with its ":Name" parameters replaced by '?' and their names in order of appearance.
// Parameters are not looked for in quoted texts, quoted names or comments; "::" stands for ':'.
struct TParsedSQL {
    std::string Text;
    std::vector<std::string> ParamNames;
};
TParsedSQL ParseSQLParams(const std::string& sql);
