#pragma once
// TDataSet: a set of rows with a current row, navigation and fields. Descendants supply the rows
// (records numbered from 0) and the values of the current one; the base keeps BOF/EOF.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DbValues.h"
#include "platform/db/FieldTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Variant.h"

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet*)>;

// How a field takes part when a provider turns changes into statements: written by updates and
// inserts, used to find the row, part of the key, left out of the data sent to clients.
enum class TProviderFlag { pfInUpdate, pfInWhere, pfInKey, pfHidden };
using TProviderFlags = TEnumSet<TProviderFlag, 4>;

// Where a field's value comes from: the row's data, a computation on every row
// (OnCalcFields), a row of another dataset, or a computation kept with the row.
enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

class TField;
struct TFieldDef;
// Makes the field of a definition; a plain TField when none is given.
using TFieldClass =
    std::function<std::unique_ptr<TField>(TDataSet* DataSet, int Index, const TFieldDef& Def)>;

// A field a dataset creates when it opens.
struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    // Post refuses a row whose data field is Null.
    bool Required = false;
    TFieldKind FieldKind = TFieldKind::fkData;
    // Numeric fields: shown as currency (Currency_, named apart from the type); the digits shown
    // (-1: the type's own).
    bool Currency_ = false;
    int Precision = -1;
    // Lookup fields: the value of LookupResultField in the row of LookupDataSet whose
    // LookupKeyFields equal this row's KeyFields (";"-separated, paired in order); Null while a key
    // is Null or LookupDataSet is closed. LookupDataSet must outlive the dataset's being open.
    std::string KeyFields;
    TDataSet* LookupDataSet = nullptr;
    std::string LookupKeyFields;
    std::string LookupResultField;
    TFieldClass FieldClass;
    // A dataset field's own fields.
    std::vector<TFieldDef> ChildDefs;
};

// A column of a dataset; reads and writes the dataset's current row.
class TField : public TObject {
public:
    TField(TDataSet* dataSet, int index, std::string fieldName, TFieldType dataType, int size);
    TField(TDataSet* dataSet, int index, const TFieldDef& def);
    std::string ClassName() const override { return "TField"; }

    TDataSet* DataSet() const { return FDataSet; }
    int Index() const { return FIndex; }
    const std::string& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    TFieldKind FieldKind() const { return FFieldKind; }
    // Only data fields of an open dataset take values from their callers; the other kinds take
    // them while the dataset calculates.
    virtual bool CanModify() const;

    bool Required = false;
    bool Currency_ = false;
    int Precision = -1;
    std::string KeyFields;
    TDataSet* LookupDataSet = nullptr;
    std::string LookupKeyFields;
    std::string LookupResultField;

    bool IsNull() const;
    // Texts of numbers use the current decimal separator; dates the current date-time format;
    // Null gives the empty text, 0, False or 0.0.
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // Null for a Null column.
    Variant AsVariant() const;
    Variant Value() const { return AsVariant(); }

    // Writing needs a dataset that accepts changes; raises "Field '<name>' cannot be modified"
    // unless CanModify.
    void SetValue(const Variant& value);
    void SetAsString(const std::string& value) { SetValue(Variant(value)); }
    void SetAsInteger(int32_t value) { SetValue(Variant(value)); }
    void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
    void SetAsDateTime(TDateTime value) { SetValue(Variant::FromDate(value)); }
    void SetAsFloat(double value) { SetValue(Variant(value)); }
    void SetAsBoolean(bool value) { SetValue(Variant(value)); }
    void Clear() { SetValue(Null()); }

    // [pfInUpdate, pfInWhere] for a new field.
    TProviderFlags ProviderFlags{TProviderFlag::pfInUpdate, TProviderFlag::pfInWhere};

protected:
    void SetFieldKind(TFieldKind AKind) { FFieldKind = AKind; }

private:
    friend class TDataSet;

    bool HasRow() const;
    // Binds the field to another dataset with everything a new field of its column starts with.
    void Adopt(TDataSet* dataSet);

    TDataSet* FDataSet;
    int FIndex;
    std::string FFieldName;
    TFieldType FDataType;
    int FSize;
    TFieldKind FFieldKind = TFieldKind::fkData;
};

// A field of text.
class TStringField : public TField {
public:
    TStringField(TDataSet* dataSet, int index, const TFieldDef& def) : TField(dataSet, index, def) {}
    std::string ClassName() const override { return "TStringField"; }
};

// The fields of a dataset in column order; names compare case-insensitively.
class TFields {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TField& Fields(int index) const;
    TField& operator[](int index) const { return Fields(index); }
    TField* FindField(const std::string& name) const;
    void Add(std::unique_ptr<TField> field) { FItems.push_back(std::move(field)); }
    void Reserve(int count) { FItems.reserve(static_cast<size_t>(count)); }
    void Clear() { FItems.clear(); }
    std::vector<std::unique_ptr<TField>> TakeAll() { return std::move(FItems); }

private:
    std::vector<std::unique_ptr<TField>> FItems;
};

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* AOwner = nullptr);
    ~TDataSet() override;
    std::string ClassName() const override { return "TDataSet"; }

    bool Active() const { return FActive; }
    virtual void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const;
    // May read the whole result.
    virtual int RecordCount();
    // The current record counted from 1; 0 on an empty or closed dataset.
    int RecNo() const;

    TFields& Fields() { return FFields; }
    const TFields& Fields() const { return FFields; }
    int FieldCount() const { return FFields.Count(); }
    TField* FindField(const std::string& name) const { return FFields.FindField(name); }
    // Raises EDatabaseError "<Name>: Field '<name>' not found".
    TField& FieldByName(const std::string& name) const;

    // Makes the first row (from the first) whose KeyFields (";"-separated) match KeyValues, one
    // value per field, current, and answers whether there was one; without one the current row
    // stays. A pending change is posted first; the scroll events run only for the move.
    bool Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                TLocateOptions Options = {});
    bool Locate(const std::string& KeyFields, const Variant& KeyValue, TLocateOptions Options = {});
    // The value of ResultField in the first row whose KeyFields equal KeyValues (as Locate
    // without options); Null when there is none. The current row does not move.
    Variant Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                   const std::string& ResultField);
    Variant Lookup(const std::string& KeyFields, const Variant& KeyValue, const std::string& ResultField);

    // Controls that show the dataset stop following it until as many EnableControls as
    // DisableControls were called; the dataset itself works on.
    void DisableControls() { ++FDisableCount; }
    void EnableControls() {
        if (FDisableCount > 0)
            --FDisableCount;
    }
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // Posts a pending change; the base only checks that the dataset is open.
    virtual void CheckBrowseMode() { CheckActive(); }

    TDataSetNotifyEvent BeforeOpen;
    TDataSetNotifyEvent AfterOpen;
    TDataSetNotifyEvent BeforeClose;
    TDataSetNotifyEvent AfterClose;
    TDataSetNotifyEvent BeforeScroll;
    TDataSetNotifyEvent AfterScroll;

    // Values of the current record, for TField. Only called on an open, non-empty dataset; a Null
    // value reads as 0, the empty text, zero or the zero date.
    virtual bool FieldIsNull(int index) = 0;
    virtual int64_t FieldAsInt64(int index) = 0;
    virtual double FieldAsFloat(int index) = 0;
    // A view valid until the dataset moves.
    virtual std::string_view FieldAsText(int index) = 0;
    virtual Currency FieldAsCurrency(int index) = 0;
    virtual TDateTime FieldAsDateTime(int index) = 0;
    virtual Variant FieldValue(int index) = 0;
    // Raises "Cannot modify a read-only dataset" unless a descendant takes changes.
    virtual void SetFieldValue(int index, const Variant& value);

    // Row changes; each raises "Cannot modify a read-only dataset" unless a descendant takes
    // changes.
    virtual void Insert();
    virtual void Append();
    virtual void Edit();
    virtual void Delete();
    virtual void Post();

    // True while the dataset computes the calculated fields of a row.
    virtual bool CalculatingFields() const { return false; }

protected:
    // Opens the rows and adds the fields (AddField); the dataset is then before the first record.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Makes record `recNo` (from 0) current; false when there is no such record.
    virtual bool InternalGoto(int recNo) = 0;
    // The number of records; may read them all.
    virtual int InternalRecordCount() = 0;

    void AddField(const std::string& fieldName, TFieldType dataType, int size);
    TField& AddField(const TFieldDef& def);
    // True while the fields read a row that is being filtered rather than the current one.
    virtual bool ReadsFilteredRow() const { return false; }
    // Fields another dataset made for the same result, for AddField to reuse where they match;
    // taken only when this dataset has no spare fields of its own. Plain data fields are taken,
    // as a new field of their column starts.
    void OfferFields(std::vector<std::unique_ptr<TField>> fields);
    // The fields of the last open, which this dataset no longer needs.
    std::vector<std::unique_ptr<TField>> TakeSpareFields() { return std::move(FSpareFields); }
    // Makes record `recNo` (from 0; -1 for none) current without scrolling: for descendants whose
    // rows change under the cursor.
    void SetCurrentRecord(int recNo);
    // The dataset's events; each calls its handler when one is set. Descendants that announce
    // events call them as inherited.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    // Raises EDatabaseError with "<Name>: " in front when the dataset has a name.
    [[noreturn]] void DatabaseError(const std::string& message) const;
    void CheckActive() const;

private:
    friend class TField;

    // The record (from 0) whose KeyFields match, or -1; the current record is restored.
    int FindRecord(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                   TLocateOptions Options);

    TFields FFields;
    // The fields of the last open, reused by the next when they match.
    std::vector<std::unique_ptr<TField>> FSpareFields;
    bool FActive = false;
    bool FEof = true;
    bool FBof = true;
    int FRecNo = -1;
    int FDisableCount = 0;
};

// The next name of a ";"-separated list of field names, from position Pos (0-based) on, trimmed;
// Pos moves past the name and its separator.
std::string ExtractFieldName(const std::string& Fields, size_t& Pos);
