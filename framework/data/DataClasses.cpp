/*
 * Describes tables as ordered lists of column attributes and a database as a list of tables, and
 * formats a table's assigned values for diagnostics. TTableDef owns its attributes through
 * unique_ptr and finds them by case-insensitive name, so an add first looks up the name and
 * updates the attribute it finds instead of adding a duplicate. An attribute carries both a
 * definition (type, size, keys, lookup source) and per-query state (value, value list, null and
 * operator choices, prefix); Assign and Clear reset the per-query part. TDatabaseDef owns its
 * tables and finds them by name, and TEditStringField supplies an editable internally calculated
 * string field.
 */
#include "framework/data/DataClasses.h"

#include "platform/db/DataSet.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

bool SameName(const std::string& A, const std::string& B) {
    // The comparison is case-insensitive for ASCII and sensitive to length, because four-iterator
    // equal also compares lengths: "KeyID" equals "keyid" but not "KeyIDs". The unsigned char cast
    // keeps tolower defined for bytes above 127.
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

[[noreturn]] void RaiseListIndexError(int AIndex) {
    throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
}

// The line break of the diagnostic text, as the run-time's string lists use it.
constexpr const char* LineBreak = "\r\n";

// The database's password and payment-card columns (numbers, track data, verification values,
// tokens), whose values the diagnostic text leaves out.
bool IsSecretColumn(const std::string& AFieldName) {
    // Matched by SameName, so these names are masked in any casing.
    for (const char* name :
         {"PASSWD", "Password", "CustomerPassword", "CREDITCARDNUMBER", "CardNumber", "CardNumberCustCopy",
          "CardNumberHotCopy", "CardTrackTwo", "CardVerificationValue", "Token"}) {
        if (SameName(AFieldName, name)) {
            return true;
        }
    }
    return false;
}

bool HasValue(const Variant& AValue) {
    // Both Null and Empty count as no value.
    return !VarIsNull(AValue) && !VarIsEmpty(AValue);
}

} // namespace

// ---------------------------------------------------------------------------------------- TAttribute

void TAttribute::Assign(const TAttribute& AAttribute) {
    // Copies the definition only. The value, the null and operator choices and the lookup dataset
    // are reset, and FieldValues, FieldNamePrefix and Syncronized are not copied.
    Original = AAttribute.Original;
    FieldName = AAttribute.FieldName;
    DataType = AAttribute.DataType;
    FieldSize = AAttribute.FieldSize;
    Required = AAttribute.Required;
    Visible = AAttribute.Visible;
    KeyField = AAttribute.KeyField;
    SortNumber = AAttribute.SortNumber;
    GroupNumber = AAttribute.GroupNumber;
    KeyNames = AAttribute.KeyNames;
    FKeyNames = AAttribute.FKeyNames;
    FTableName = AAttribute.FTableName;
    ResultField = AAttribute.ResultField;
    IsSpecial = AAttribute.IsSpecial;
    IsCurrency = AAttribute.IsCurrency;
    Precision = AAttribute.Precision;
    FieldValue = Null();
    FieldNull = niwNone;
    FieldOperator = {oiwEquals};
    BasicTab = nullptr;
}

void TAttribute::Clear(bool AFullClear) {
    FieldValue = Null();
    FieldNull = niwNone;
    FieldOperator = {oiwEquals};
    // A full clear also drops the sort number; the definition stays.
    if (AFullClear) {
        SortNumber = 0;
    }
}

// ----------------------------------------------------------------------------------------- TTableDef

TTableDef::~TTableDef() = default;

TAttribute& TTableDef::Items(int AIndex) {
    // A negative or past-the-end index raises EListError naming the index.
    if (AIndex < 0 || AIndex >= Count()) {
        RaiseListIndexError(AIndex);
    }
    return *FItems[static_cast<std::size_t>(AIndex)];
}

const TAttribute& TTableDef::Items(int AIndex) const {
    // The const version shares the checked lookup; the cast only reaches the non-const overload,
    // which changes nothing.
    return const_cast<TTableDef*>(this)->Items(AIndex);
}

int TTableDef::Append(std::unique_ptr<TAttribute> AAttribute) {
    FItems.push_back(std::move(AAttribute));
    // The new attribute's index is the last one.
    return Count() - 1;
}

int TTableDef::AddColumn(const std::string& AFieldName, TFieldType ADataType, int ASize, bool ARequired,
                         bool AVisible, bool AKeyField, int ASortNumber, int AGroupNumber,
                         const std::string& AKeyNames, const std::string& AFKeyNames,
                         const std::string& AFTableName, const std::string& AResultField) {
    // A name already held, in any casing, is not added again. Only DataType, KeyNames and
    // FKeyNames are taken over, and the other arguments are ignored.
    const int index = Exist(AFieldName);
    if (index >= 0) {
        TAttribute& held = Items(index);
        held.DataType = ADataType;
        held.KeyNames = AKeyNames;
        held.FKeyNames = AFKeyNames;
        return index;
    }
    auto attribute = std::make_unique<TAttribute>();
    // A new column is an original one with no value, no null choice, an equals operator and
    // precision 0.
    attribute->Original = true;
    attribute->FieldName = AFieldName;
    attribute->DataType = ADataType;
    attribute->FieldSize = ASize;
    attribute->Required = ARequired;
    attribute->Visible = AVisible;
    attribute->KeyField = AKeyField;
    attribute->SortNumber = ASortNumber;
    attribute->GroupNumber = AGroupNumber;
    attribute->KeyNames = AKeyNames;
    attribute->FKeyNames = AFKeyNames;
    attribute->FTableName = AFTableName;
    attribute->ResultField = AResultField;
    attribute->FieldValue = Null();
    attribute->FieldNull = niwNone;
    attribute->FieldOperator = {oiwEquals};
    attribute->Precision = 0;
    return Append(std::move(attribute));
}

int TTableDef::Add(const std::string& AFieldName, TFieldType ADataType, int ASize, bool ARequired,
                   bool AVisible, bool AKeyField, int ASortNumber, int AGroupNumber,
                   const std::string& AKeyNames, const std::string& AFKeyNames,
                   const std::string& AFTableName, const std::string& AResultField) {
    return AddColumn(AFieldName, ADataType, ASize, ARequired, AVisible, AKeyField, ASortNumber, AGroupNumber,
                     AKeyNames, AFKeyNames, AFTableName, AResultField);
}

int TTableDef::Add(const std::string& AFieldName, bool AIsCurrency, int APrecision, TFieldType ADataType,
                   int ASize, bool ARequired, bool AVisible, bool AKeyField, int ASortNumber,
                   int AGroupNumber, const std::string& AKeyNames, const std::string& AFKeyNames,
                   const std::string& AFTableName, const std::string& AResultField) {
    const int index = AddColumn(AFieldName, ADataType, ASize, ARequired, AVisible, AKeyField, ASortNumber,
                                AGroupNumber, AKeyNames, AFKeyNames, AFTableName, AResultField);
    TAttribute& attribute = Items(index);
    // IsSpecial is set even when AddColumn found an existing column. Currency and precision are
    // set afterwards, so they override the 0 that AddColumn gives.
    attribute.IsSpecial = true;
    attribute.IsCurrency = AIsCurrency;
    attribute.Precision = APrecision;
    return index;
}

TAttribute& TTableDef::AddLookup(const std::string& AFieldName, TDataSet& LookupDataSet,
                                 const std::string& AKeyFieldNames, const std::string& ALookupKeyFieldNames,
                                 const std::string& ALookupResultFieldName) {
    // A new column takes its type and size from the lookup's result field, which FieldByName must
    // find. The key names become KeyNames and FKeyNames, and "virtuel" becomes the table name.
    const TField& result = LookupDataSet.FieldByName(ALookupResultFieldName);
    TAttribute& attribute =
        Items(AddColumn(AFieldName, result.DataType(), result.Size(), false, true, false, 0, 0,
                        AKeyFieldNames, ALookupKeyFieldNames, "virtuel", ALookupResultFieldName));
    // The attribute keeps the dataset's address, so LookupDataSet must outlive it. An existing
    // column found by name is turned into a lookup as well.
    attribute.BasicTab = &LookupDataSet;
    attribute.Original = false;
    return attribute;
}

int TTableDef::IndexOrSynchronizedColumn(const std::string& AFieldName) {
    const int index = Exist(AFieldName);
    if (index >= 0)
        return index;
    // A missing column is created with only its name and flagged Syncronized, so a value can be
    // set on a name the definition never had.
    auto attribute = std::make_unique<TAttribute>();
    attribute->Original = true;
    attribute->FieldName = AFieldName;
    attribute->Syncronized = true;
    return Append(std::move(attribute));
}

int TTableDef::Add(const std::string& AFieldName, const Variant& AValue) {
    const int index = IndexOrSynchronizedColumn(AFieldName);
    Items(index).FieldValue = AValue;
    return index;
}

int TTableDef::Add(const std::string& AFieldName, const TStrings& AValues) {
    const int index = IndexOrSynchronizedColumn(AFieldName);
    TAttribute& attribute = Items(index);
    if (!attribute.FieldValues) {
        // The list is created once; each later call replaces its contents.
        attribute.FieldValues = std::make_unique<TStringList>();
    }
    attribute.FieldValues->Assign(AValues);
    return index;
}

int TTableDef::Add(const TAttribute& AAttribute, const std::string& NewFieldName) {
    // An empty NewFieldName keeps the source's name.
    const std::string& name = NewFieldName.empty() ? AAttribute.FieldName : NewFieldName;
    const int index = Exist(name);
    // An existing column takes over type and keys and loses IsSpecial. A new one is a copy whose
    // values Assign resets, with Original false.
    if (index >= 0) {
        TAttribute& held = Items(index);
        held.DataType = AAttribute.DataType;
        held.KeyNames = AAttribute.KeyNames;
        held.FKeyNames = AAttribute.FKeyNames;
        held.IsSpecial = false;
        return index;
    }
    auto attribute = std::make_unique<TAttribute>();
    attribute->Assign(AAttribute);
    attribute->Original = false;
    attribute->FieldName = name;
    return Append(std::move(attribute));
}

int TTableDef::Exist(const std::string& AFieldName) const {
    // Linear search: the first name that matches in any casing wins, and -1 is returned otherwise.
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameName(FItems[i]->FieldName, AFieldName)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TAttribute& TTableDef::Item(const std::string& FieldName) {
    const int index = Exist(FieldName);
    // Unlike Exist, a missing name raises, with the table name in the message.
    if (index < 0) {
        throw Exception("TTableDef.GetItem: TableDef '" + FTableName + "' does not contain an item named '" +
                        FieldName + "'!");
    }
    return Items(index);
}

const TAttribute& TTableDef::Item(const std::string& FieldName) const {
    return const_cast<TTableDef*>(this)->Item(FieldName);
}

void TTableDef::ClearValues(bool AFullClear) {
    for (auto& attribute : FItems) {
        attribute->Clear(AFullClear);
        // Value lists are emptied but kept for reuse.
        if (attribute->FieldValues) {
            attribute->FieldValues->Clear();
        }
    }
}

void TTableDef::ClearPrefixes() {
    PrefixAllAttr("");
}

void TTableDef::PrefixAllAttr(const std::string& APrefix) {
    for (auto& attribute : FItems) {
        attribute->FieldNamePrefix = APrefix;
    }
}

void TTableDef::Convert(TAttribute& AAttribute, TFieldType AFieldType, int AFieldSize) {
    // Only type and size change; precision and the other settings stay.
    AAttribute.DataType = AFieldType;
    AAttribute.FieldSize = AFieldSize;
}

int TTableDef::DeleteAttribute(const std::string& AFieldName) {
    const int index = Exist(AFieldName);
    // Gives the former index, or -1 when the name is absent. Attributes after it move down one
    // place, so indices held elsewhere shift.
    if (index >= 0) {
        FItems.erase(FItems.begin() + index);
    }
    return index;
}

std::string TTableDef::GetKeyFieldNames() const {
    // Key fields are joined in list order with semicolons; for example RoomID and Date give
    // "RoomID;Date". The result is empty without keys.
    std::string names;
    for (const auto& attribute : FItems) {
        if (attribute->KeyField) {
            if (!names.empty()) {
                names += ';';
            }
            names += attribute->FieldName;
        }
    }
    return names;
}

std::string TTableDef::GetAssignedFieldValues() const {
    // One entry per attribute with a value, for example "Guests params:
    // Name=A;\r\nPassword=***;\r\n". Attributes with neither a value nor listed values are left
    // out.
    std::string text = FTableName + " params: ";
    for (const auto& attribute : FItems) {
        std::string value;
        // A single value takes precedence over the value list, which is written as comma text.
        if (HasValue(attribute->FieldValue)) {
            value = VarToStr(attribute->FieldValue);
        } else if (attribute->FieldValues && attribute->FieldValues->Count() > 0) {
            value = attribute->FieldValues->CommaText();
        } else {
            continue;
        }
        // Secret columns show *** in place of their value.
        text += attribute->FieldName + "=" + (IsSecretColumn(attribute->FieldName) ? "***" : value) + ";" +
                LineBreak;
    }
    return text;
}

// -------------------------------------------------------------------------------------- TDatabaseDef

TDatabaseDef::~TDatabaseDef() = default;

const TTableDef& TDatabaseDef::Items(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) {
        RaiseListIndexError(AIndex);
    }
    return *FItems[static_cast<std::size_t>(AIndex)];
}

int TDatabaseDef::Append(std::unique_ptr<TTableDef> ATableDef) {
    FItems.push_back(std::move(ATableDef));
    return Count() - 1;
}

const TTableDef* TDatabaseDef::GetTableByName(const std::string& ATableName) const {
    for (const auto& table : FItems) {
        // Case-insensitive; the first match wins, and nullptr is returned when no table has the
        // name.
        if (SameName(table->TableName(), ATableName)) {
            return table.get();
        }
    }
    return nullptr;
}

TEditStringField::TEditStringField(TDataSet* ADataSet, int AIndex, const TFieldDef& ADef)
    : TStringField(ADataSet, AIndex, ADef) {
    // The field is of kind fkInternalCalc rather than a data field, matching the definition that
    // Def builds.
    SetFieldKind(TFieldKind::fkInternalCalc);
}

TFieldDef TEditStringField::Def(const std::string& AFieldName, int ASize) {
    TFieldDef def{AFieldName, ftString, ASize};
    def.FieldKind = TFieldKind::fkInternalCalc;
    // The factory makes the dataset create a TEditStringField for this definition instead of a
    // plain string field.
    def.FieldClass = [](TDataSet* ADataSet, int AIndex, const TFieldDef& ADef) -> std::unique_ptr<TField> {
        return std::make_unique<TEditStringField>(ADataSet, AIndex, ADef);
    };
    return def;
}
