#pragma once
// In-memory description of the database that the query layer works from: TAttribute (one column,
// lookup or relation, with its query-by-example condition), TTableDef (a table: its name and an
// owned list of attributes) and TDatabaseDef (an owned list of tables). Every lookup by column or
// table name ignores case.

#include "platform/db/DataSet.h"
#include "platform/db/FieldTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// How a column's NULL test joins its WHERE condition.
enum TNullInWhere { niwNone, niwOR, niwNAND, niwAND, niwNOR };

// The comparison of a column's WHERE condition.
enum TOperatorInWhere { oiwEquals, oiwNotEquals, oiwGreaterThan, oiwLessThan, oiwLIKE, oiwIN, oiwNotIN };

// A set of TOperatorInWhere.
class TOperatorInWhereSet {
public:
    constexpr TOperatorInWhereSet() = default;
    constexpr TOperatorInWhereSet(std::initializer_list<TOperatorInWhere> AMembers) {
        for (TOperatorInWhere member : AMembers) {
            Include(member);
        }
    }

    constexpr bool Contains(TOperatorInWhere AMember) const { return (FBits & Bit(AMember)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr void Include(TOperatorInWhere AMember) {
        FBits = static_cast<std::uint8_t>(FBits | Bit(AMember));
    }
    constexpr void Exclude(TOperatorInWhere AMember) {
        FBits = static_cast<std::uint8_t>(FBits & ~Bit(AMember));
    }

    friend constexpr bool operator==(TOperatorInWhereSet, TOperatorInWhereSet) = default;

private:
    static constexpr unsigned Bit(TOperatorInWhere AMember) { return 1u << static_cast<unsigned>(AMember); }

    std::uint8_t FBits = 0;
};

// One column, lookup or relation of a table definition, and the query-by-example condition on it.
class TAttribute : public TObject {
public:
    TAttribute() = default;
    TAttribute(const TAttribute&) = delete;
    TAttribute& operator=(const TAttribute&) = delete;

    std::string ClassName() const override { return "TAttribute"; }

    // Copies the description (not the value list, prefix or synchronisation) and resets the
    // condition: FieldValue Null, FieldNull niwNone, FieldOperator [oiwEquals], no BasicTab.
    void Assign(const TAttribute& AAttribute);
    // Resets the condition; AFullClear also drops the sort position.
    void Clear(bool AFullClear);

    bool Original = false;
    std::string FieldName;
    TFieldType DataType = ftUnknown;
    int FieldSize = 0;
    bool Required = false;
    bool Visible = false;
    bool KeyField = false;
    int SortNumber = 0;
    int GroupNumber = 0;
    Variant FieldValue;
    std::unique_ptr<TStringList> FieldValues; // values of an IN condition; null until needed
    TNullInWhere FieldNull = niwNone;
    TOperatorInWhereSet FieldOperator;
    std::string FieldNamePrefix;
    std::string KeyNames;
    std::string FKeyNames;
    std::string FTableName;
    std::string ResultField;
    TComponent* BasicTab = nullptr; // the related dataset or query; not owned
    bool IsSpecial = false;
    bool IsCurrency = false;
    int Precision = -1;
    bool Syncronized = false;
};

// A table definition: the table's name and its attributes, which it owns.
class TDataSet;

class TTableDef : public TObject {
public:
    TTableDef() = default;
    ~TTableDef() override;
    TTableDef(const TTableDef&) = delete;
    TTableDef& operator=(const TTableDef&) = delete;

    std::string ClassName() const override { return "TTableDef"; }

    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& AValue) { FTableName = AValue; }

    // The list of attributes; a bad index raises EListError.
    int Count() const { return static_cast<int>(FItems.size()); }
    TAttribute& Items(int AIndex);
    const TAttribute& Items(int AIndex) const;
    // Appends AAttribute as it stands and returns its index.
    int Append(std::unique_ptr<TAttribute> AAttribute);
    // Frees every attribute.
    void Clear() { FItems.clear(); }

    // The column form. A name already held only takes ADataType, AKeyNames and AFKeyNames.
    int Add(const std::string& AFieldName, TFieldType ADataType, int ASize, bool ARequired, bool AVisible,
            bool AKeyField, int ASortNumber, int AGroupNumber, const std::string& AKeyNames,
            const std::string& AFKeyNames, const std::string& AFTableName, const std::string& AResultField);
    // The numeric form: the column form, then IsSpecial, IsCurrency and Precision on that attribute.
    int Add(const std::string& AFieldName, bool AIsCurrency, int APrecision, TFieldType ADataType, int ASize,
            bool ARequired, bool AVisible, bool AKeyField, int ASortNumber, int AGroupNumber,
            const std::string& AKeyNames, const std::string& AFKeyNames, const std::string& AFTableName,
            const std::string& AResultField);
    // Sets the value of a column, appending a synchronised attribute for a new name.
    int Add(const std::string& AFieldName, const Variant& AValue);
    // Gives a column a copy of AValues as its value list, appending a synchronised attribute for a
    // new name.
    int Add(const std::string& AFieldName, const TStrings& AValues);
    // Adds a copy of AAttribute named NewFieldName (AAttribute's name when empty) that is not an
    // original column; a name already held only takes the type and keys and loses IsSpecial.
    int Add(const TAttribute& AAttribute, const std::string& NewFieldName = "");

    // A visible lookup column shown from LookupDataSet's ALookupResultFieldName (its type and
    // size), joined by the key names; FTableName "virtuel", not an original column.
    TAttribute& AddLookup(const std::string& AFieldName, TDataSet& LookupDataSet,
                          const std::string& AKeyFieldNames, const std::string& ALookupKeyFieldNames,
                          const std::string& ALookupResultFieldName);

    // The index of AFieldName, or -1.
    int Exist(const std::string& AFieldName) const;
    // The attribute named FieldName; raises Exception for a name the definition does not hold.
    TAttribute& Item(const std::string& FieldName);
    const TAttribute& Item(const std::string& FieldName) const;

    Variant Values(const std::string& FieldName) const { return Item(FieldName).FieldValue; }
    void SetValues(const std::string& FieldName, const Variant& AValue) {
        Item(FieldName).FieldValue = AValue;
    }
    Variant ValuesIdx(int AIndex) const { return Items(AIndex).FieldValue; }
    void SetValuesIdx(int AIndex, const Variant& AValue) { Items(AIndex).FieldValue = AValue; }
    TNullInWhere NullExt(const std::string& FieldName) const { return Item(FieldName).FieldNull; }
    void SetNullExt(const std::string& FieldName, TNullInWhere AValue) { Item(FieldName).FieldNull = AValue; }
    TOperatorInWhereSet OperatorExt(const std::string& FieldName) const {
        return Item(FieldName).FieldOperator;
    }
    void SetOperatorExt(const std::string& FieldName, TOperatorInWhereSet AValue) {
        Item(FieldName).FieldOperator = AValue;
    }

    // Clears every attribute's condition and empties every value list.
    void ClearValues(bool AFullClear);
    void ClearPrefixes();
    void PrefixAllAttr(const std::string& APrefix);
    void Convert(TAttribute& AAttribute, TFieldType AFieldType, int AFieldSize);
    // Frees the attribute named AFieldName and returns its former index, or -1.
    int DeleteAttribute(const std::string& AFieldName);

    // The key columns in definition order, joined by ";".
    std::string GetKeyFieldNames() const;
    // The table name, " params: ", then one line per attribute with a value or a value list; the
    // values of password and payment-card columns show as "***".
    std::string GetAssignedFieldValues() const;

private:
    // The index of AFieldName, appending an original, synchronised attribute for a new name.
    int IndexOrSynchronizedColumn(const std::string& AFieldName);
    int AddColumn(const std::string& AFieldName, TFieldType ADataType, int ASize, bool ARequired,
                  bool AVisible, bool AKeyField, int ASortNumber, int AGroupNumber,
                  const std::string& AKeyNames, const std::string& AFKeyNames, const std::string& AFTableName,
                  const std::string& AResultField);

    std::string FTableName;
    std::vector<std::unique_ptr<TAttribute>> FItems;
};

// A database definition: a list of table definitions, which it owns.
class TDatabaseDef : public TObject {
public:
    TDatabaseDef() = default;
    ~TDatabaseDef() override;
    TDatabaseDef(const TDatabaseDef&) = delete;
    TDatabaseDef& operator=(const TDatabaseDef&) = delete;

    std::string ClassName() const override { return "TDatabaseDef"; }

    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& AValue) { FDatabaseName = AValue; }

    // The list of tables; a bad index raises EListError.
    int Count() const { return static_cast<int>(FItems.size()); }
    const TTableDef& Items(int AIndex) const;
    // Appends ATableDef and returns its index.
    int Append(std::unique_ptr<TTableDef> ATableDef);

    // The first table whose name equals ATableName regardless of case; nullptr when there is none.
    const TTableDef* GetTableByName(const std::string& ATableName) const;

private:
    std::string FDatabaseName;
    std::vector<std::unique_ptr<TTableDef>> FItems;
};

// A string field kept with its row (internally calculated) that its callers may write while
// CanEdit is set, whatever the dataset's rule for such fields says.
class TEditStringField : public TStringField {
public:
    TEditStringField(TDataSet* ADataSet, int AIndex, const TFieldDef& ADef);
    std::string ClassName() const override { return "TEditStringField"; }

    bool CanEdit = true;
    bool CanModify() const override { return CanEdit || TStringField::CanModify(); }

    // The definition of such a field, for a client dataset's FieldDefs.
    static TFieldDef Def(const std::string& AFieldName, int ASize);
};
