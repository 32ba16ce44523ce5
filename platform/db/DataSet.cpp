/*
 * Gives fields that read and write the current row of a dataset, the field list, and the base
 * dataset's opening, closing, navigation and key search. A TField reads through the dataset's
 * Field* virtuals: integer and text types use the typed readers, and other types test for Null
 * first and then read FieldValue. The base keeps FRecNo, FBof and FEof and reaches the rows only
 * through InternalGoto and InternalRecordCount. On opening, the current field list goes to
 * FSpareFields before InternalOpen. While InternalOpen runs, AddField reuses the spare at the same
 * position when it matches the column.
 */
#include "platform/db/DataSet.h"

#include <typeinfo>

#include "platform/db/DbText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

TField::TField(TDataSet* dataSet, int index, std::string fieldName, TFieldType dataType, int size)
    : FDataSet(dataSet), FIndex(index), FFieldName(std::move(fieldName)), FDataType(dataType), FSize(size) {}

TField::TField(TDataSet* dataSet, int index, const TFieldDef& def)
    : Required(def.Required), Currency_(def.Currency_), Precision(def.Precision), KeyFields(def.KeyFields),
      LookupDataSet(def.LookupDataSet), LookupKeyFields(def.LookupKeyFields),
      LookupResultField(def.LookupResultField), FDataSet(dataSet), FIndex(index), FFieldName(def.Name),
      FDataType(def.DataType), FSize(def.Size), FFieldKind(def.FieldKind) {}

// A calculated or lookup field never passes this test; SetValue lets such fields through only
// while the dataset is calculating.
bool TField::CanModify() const {
    return FFieldKind == TFieldKind::fkData && FDataSet->Active();
}

namespace {

// ftBoolean counts as an integer type, so AsBoolean and AsFloat read booleans through
// FieldAsInt64.
bool IsIntegerType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftBoolean:
        return true;
    default:
        return false;
    }
}

bool IsTextType(TFieldType type) {
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
        return true;
    default:
        return false;
    }
}

} // namespace

// When there is no row, this gives true without asking the dataset. On a closed dataset, HasRow
// raises instead.
bool TField::IsNull() const {
    return !HasRow() || FDataSet->FieldIsNull(FIndex);
}

// The typed readers of a dataset give 0, the empty text and so on for Null, so the common
// types read without a separate Null test.
bool TField::HasRow() const {
    // A row that is being filtered is read even while the cursor has no current record, so the
    // active and empty checks are skipped.
    if (FDataSet->ReadsFilteredRow())
        return true;
    // Reading a field of a closed dataset raises the closed-dataset error rather than giving an
    // empty value.
    FDataSet->CheckActive();
    return !FDataSet->IsEmpty();
}

std::string TField::AsString() const {
    if (!HasRow())
        return {};
    // Text types take the text reader, which gives the empty text for Null, so no Null test is
    // needed here.
    if (IsTextType(FDataType))
        return std::string(FDataSet->FieldAsText(FIndex));
    return FDataSet->FieldIsNull(FIndex) ? std::string() : FDataSet->FieldValue(FIndex).AsString();
}

// Narrows the 64-bit value with static_cast, so a value outside the int32 range does not keep its
// value.
int32_t TField::AsInteger() const {
    return static_cast<int32_t>(AsLargeInt());
}

int64_t TField::AsLargeInt() const {
    if (!HasRow())
        return 0;
    // Integer types read directly; other types are converted from the Variant, and Null gives 0.
    if (IsIntegerType(FDataType))
        return FDataSet->FieldAsInt64(FIndex);
    return FDataSet->FieldIsNull(FIndex) ? 0 : FDataSet->FieldValue(FIndex).AsInt64();
}

Currency TField::AsCurrency() const {
    return HasRow() ? FDataSet->FieldAsCurrency(FIndex) : Currency();
}

TDateTime TField::AsDateTime() const {
    return HasRow() ? FDataSet->FieldAsDateTime(FIndex) : 0.0;
}

// Integer columns are widened from FieldAsInt64; every other type goes to FieldAsFloat, which
// gives 0.0 for Null.
double TField::AsFloat() const {
    if (!HasRow())
        return 0.0;
    if (IsIntegerType(FDataType))
        return static_cast<double>(FDataSet->FieldAsInt64(FIndex));
    return FDataSet->FieldAsFloat(FIndex);
}

// A nonzero integer, including a boolean column stored as an integer, reads as true.
bool TField::AsBoolean() const {
    if (!HasRow())
        return false;
    if (IsIntegerType(FDataType))
        return FDataSet->FieldAsInt64(FIndex) != 0;
    return FDataSet->FieldIsNull(FIndex) ? false : FDataSet->FieldValue(FIndex).AsBoolean();
}

// IsNull also covers the no-row case, so an empty dataset gives Null here rather than raising from
// FieldValue.
Variant TField::AsVariant() const {
    return IsNull() ? Null() : FDataSet->FieldValue(FIndex);
}

// CheckActive runs first, so a closed dataset reports that it is closed and not that the field
// cannot be modified.
void TField::SetValue(const Variant& value) {
    FDataSet->CheckActive();
    // Non-data fields bypass CanModify only while the dataset is calculating. The write then still
    // goes through SetFieldValue, which in the base raises the read-only error.
    const bool calculating = FFieldKind != TFieldKind::fkData && FDataSet->CalculatingFields();
    if (!calculating && !CanModify())
        throw EDatabaseError("Field '" + FFieldName + "' cannot be modified");
    FDataSet->SetFieldValue(FIndex, value);
}

// Raises EListError for an index outside 0..Count()-1; for example, index 3 of 3 fields fails.
TField& TFields::Fields(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *FItems[static_cast<size_t>(index)];
}

// A linear, case-insensitive scan: with two fields whose names differ only in case, the first one
// is returned.
TField* TFields::FindField(const std::string& name) const {
    for (const auto& field : FItems) {
        if (dbtext::SameText(field->FieldName(), name))
            return field.get();
    }
    return nullptr;
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() = default;

// Setting the current state again does nothing, so no events fire.
void TDataSet::SetActive(bool value) {
    if (value == FActive)
        return;
    if (value) {
        DoBeforeOpen();
        // Fields left in the list are taken as spares for AddField to reuse while InternalOpen
        // runs.
        FSpareFields = FFields.TakeAll();
        try {
            InternalOpen();
            // Spares that InternalOpen did not reuse are dropped once it succeeds.
            FSpareFields.clear();
            // The dataset is marked open before the first InternalGoto; if that call throws, the
            // catch below marks it closed again.
            FActive = true;
            FRecNo = -1;
            FBof = true;
            FEof = !InternalGoto(0);
            if (!FEof)
                FRecNo = 0;
        } catch (...) {
            FActive = false;
            FFields.Clear();
            InternalClose();
            throw;
        }
        DoAfterOpen();
    } else {
        // The dataset counts as closed before InternalClose runs. The fields then become spares,
        // so FieldCount is 0 while it is closed.
        DoBeforeClose();
        FActive = false;
        FRecNo = -1;
        FBof = FEof = true;
        InternalClose();
        FSpareFields = FFields.TakeAll();
        DoAfterClose();
    }
}

// Bof is set even when records exist. On an empty result FRecNo is -1, so IsEmpty and RecNo report
// no record.
void TDataSet::First() {
    CheckActive();
    DoBeforeScroll();
    FBof = true;
    FEof = !InternalGoto(0);
    FRecNo = FEof ? -1 : 0;
    DoAfterScroll();
}

void TDataSet::Next() {
    CheckActive();
    if (FEof)
        return;
    DoBeforeScroll();
    // Going past the last record leaves FRecNo on it, so fields still read that record. For
    // example, with 3 records at record 2, InternalGoto(3) fails and only Eof is set.
    if (InternalGoto(FRecNo + 1)) {
        ++FRecNo;
        FBof = false;
    } else {
        FEof = true;
    }
    DoAfterScroll();
}

void TDataSet::Prior() {
    CheckActive();
    if (FBof)
        return;
    DoBeforeScroll();
    // At record 0, InternalGoto is not called at all; only Bof is set and FRecNo stays 0.
    if (FRecNo > 0 && InternalGoto(FRecNo - 1)) {
        --FRecNo;
        FEof = false;
    } else {
        FBof = true;
    }
    DoAfterScroll();
}

// InternalGoto's result is not checked; the position is taken from InternalRecordCount. With one
// record both Bof and Eof end up true, and with 5 records FRecNo is 4 and Bof is false.
void TDataSet::Last() {
    CheckActive();
    DoBeforeScroll();
    const int count = InternalRecordCount();
    FEof = true;
    if (count == 0) {
        FBof = true;
        FRecNo = -1;
    } else {
        InternalGoto(count - 1);
        FRecNo = count - 1;
        FBof = count == 1;
    }
    DoAfterScroll();
}

// There is no current record when the cursor is at -1, which happens after any move on an empty
// result and while the dataset is closed.
bool TDataSet::IsEmpty() const {
    return FRecNo < 0;
}

int TDataSet::RecordCount() {
    CheckActive();
    return InternalRecordCount();
}

// The 0-based FRecNo shown from 1: -1 becomes 0, so an empty dataset also reports 0.
int TDataSet::RecNo() const {
    return FActive ? FRecNo + 1 : 0;
}

TField& TDataSet::FieldByName(const std::string& name) const {
    TField* field = FindField(name);
    if (field == nullptr)
        DatabaseError("Field '" + name + "' not found");
    return *field;
}

// Every name must be a field, or FieldByName raises. "Id; Name" gives two indexes and so needs
// exactly two values. An empty KeyFields with no values matches the first record.
int TDataSet::FindRecord(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                         TLocateOptions Options) {
    std::vector<int> indexes;
    for (size_t pos = 0; pos < KeyFields.size();)
        indexes.push_back(FieldByName(ExtractFieldName(KeyFields, pos)).Index());
    if (indexes.size() != KeyValues.size())
        DatabaseError("Locate needs one value for each of the fields " + KeyFields);
    const int start = FRecNo;
    int found = -1;
    try {
        // The scan runs from record 0 until InternalGoto fails or a match is found. Null columns
        // are passed to MatchesKey as Null.
        for (int recNo = 0; found < 0 && InternalGoto(recNo); ++recNo) {
            bool matches = true;
            for (size_t i = 0; matches && i < indexes.size(); ++i) {
                const Variant value = FieldIsNull(indexes[i]) ? Null() : FieldValue(indexes[i]);
                matches = MatchesKey(value, KeyValues[i], Options);
            }
            if (matches)
                found = recNo;
        }
    } catch (...) {
        InternalGoto(start);
        throw;
    }
    InternalGoto(start);
    return found;
}

bool TDataSet::Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                      TLocateOptions Options) {
    // Pending changes are handled before the search, because the scan moves the cursor.
    CheckBrowseMode();
    const int found = FindRecord(KeyFields, KeyValues, Options);
    if (found < 0)
        return false;
    // Scroll events fire only when the cursor actually moves to a match. Bof and Eof are both
    // cleared, even when the match is record 0.
    DoBeforeScroll();
    InternalGoto(found);
    FRecNo = found;
    FBof = FEof = false;
    DoAfterScroll();
    return true;
}

bool TDataSet::Locate(const std::string& KeyFields, const Variant& KeyValue, TLocateOptions Options) {
    return Locate(KeyFields, std::vector<Variant>{KeyValue}, Options);
}

Variant TDataSet::Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                         const std::string& ResultField) {
    CheckBrowseMode();
    // The result field is resolved before the scan, so an unknown ResultField raises without
    // moving the cursor.
    const int result = FieldByName(ResultField).Index();
    const int found = FindRecord(KeyFields, KeyValues, {});
    if (found < 0)
        return Null();
    // The move to the match and the move back fire no scroll events and leave FRecNo unchanged.
    const int start = FRecNo;
    InternalGoto(found);
    const Variant value = FieldIsNull(result) ? Null() : FieldValue(result);
    InternalGoto(start);
    return value;
}

Variant TDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValue,
                         const std::string& ResultField) {
    return Lookup(KeyFields, std::vector<Variant>{KeyValue}, ResultField);
}

void TDataSet::SetFieldValue(int, const Variant&) {
    DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::Insert() {
    DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::Append() {
    DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::Edit() {
    DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::Delete() {
    DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::Post() {
    DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::AddField(const std::string& fieldName, TFieldType dataType, int size) {
    const auto index = static_cast<size_t>(FFields.Count());
    // Space for as many fields as there are spares is reserved when the first field is added.
    if (index == 0)
        FFields.Reserve(static_cast<int>(FSpareFields.size()));
    // A spare is reused only at its own position and only when its name (case-sensitive), type and
    // size are the same. The move leaves a null in its slot, so it cannot be taken twice.
    if (index < FSpareFields.size()) {
        std::unique_ptr<TField>& spare = FSpareFields[index];
        if (spare && spare->FieldName() == fieldName && spare->DataType() == dataType &&
            spare->Size() == size) {
            FFields.Add(std::move(spare));
            return;
        }
    }
    FFields.Add(std::make_unique<TField>(this, FFields.Count(), fieldName, dataType, size));
}

TField& TDataSet::AddField(const TFieldDef& def) {
    const auto index = static_cast<size_t>(FFields.Count());
    if (index < FSpareFields.size()) {
        std::unique_ptr<TField>& spare = FSpareFields[index];
        if (spare && spare->FieldName() == def.Name && spare->DataType() == def.DataType &&
            spare->Size() == def.Size && spare->FieldKind() == def.FieldKind) {
            // A field is built from the definition only to compare its class with the spare. The
            // spare is kept only if both are of the same class; otherwise a new field is made
            // below.
            std::unique_ptr<TField> fresh =
                def.FieldClass ? def.FieldClass(this, static_cast<int>(index), def)
                               : std::make_unique<TField>(this, static_cast<int>(index), def);
            if (fresh->ClassName() == spare->ClassName()) {
                // Settings from the definition overwrite the reused field's. ProviderFlags is not
                // among them, so the reused field keeps its own flags.
                spare->Required = def.Required;
                spare->Currency_ = def.Currency_;
                spare->Precision = def.Precision;
                spare->KeyFields = def.KeyFields;
                spare->LookupDataSet = def.LookupDataSet;
                spare->LookupKeyFields = def.LookupKeyFields;
                spare->LookupResultField = def.LookupResultField;
                FFields.Add(std::move(spare));
                return FFields[static_cast<int>(index)];
            }
        }
    }
    FFields.Add(def.FieldClass ? def.FieldClass(this, static_cast<int>(index), def)
                               : std::make_unique<TField>(this, static_cast<int>(index), def));
    return FFields[static_cast<int>(index)];
}

void TField::Adopt(TDataSet* dataSet) {
    // Built once, this field supplies the member defaults, so Adopt resets to the same values a
    // new field starts with.
    static const TField fresh(nullptr, 0, {}, ftUnknown, 0);
    FDataSet = dataSet;
    ProviderFlags = fresh.ProviderFlags;
    Required = fresh.Required;
    Currency_ = fresh.Currency_;
    Precision = fresh.Precision;
    LookupDataSet = fresh.LookupDataSet;
    KeyFields.clear();
    LookupKeyFields.clear();
    LookupResultField.clear();
}

void TDataSet::OfferFields(std::vector<std::unique_ptr<TField>> fields) {
    // Spares of this dataset's own take precedence; offered fields are then dropped.
    if (!FSpareFields.empty())
        return;
    for (std::unique_ptr<TField>& field : fields) {
        const TField* plain = field.get();
        // Only exact TField data fields are kept; subclasses and other kinds become null. Their
        // slots stay in place, so every other field keeps its position for AddField.
        if (plain != nullptr && typeid(*plain) == typeid(TField) && plain->FieldKind() == TFieldKind::fkData)
            field->Adopt(this);
        else
            field.reset();
    }
    FSpareFields = std::move(fields);
}

// With Name "Orders", the message "Field 'X' not found" becomes "Orders: Field 'X' not found".
void TDataSet::DatabaseError(const std::string& message) const {
    throw EDatabaseError(Name().empty() ? message : Name() + ": " + message);
}

void TDataSet::CheckActive() const {
    if (!FActive)
        DatabaseError("Cannot perform this operation on a closed dataset");
}

// For example, recNo 0 gives Bof with no Eof, -1 gives both, and 3 gives neither. No scroll events
// fire.
void TDataSet::SetCurrentRecord(int recNo) {
    FRecNo = recNo;
    FBof = recNo <= 0;
    FEof = recNo < 0;
}

void TDataSet::DoBeforeOpen() {
    if (BeforeOpen)
        BeforeOpen(this);
}

void TDataSet::DoAfterOpen() {
    if (AfterOpen)
        AfterOpen(this);
}

void TDataSet::DoBeforeClose() {
    if (BeforeClose)
        BeforeClose(this);
}

void TDataSet::DoAfterClose() {
    if (AfterClose)
        AfterClose(this);
}

void TDataSet::DoBeforeScroll() {
    if (BeforeScroll)
        BeforeScroll(this);
}

void TDataSet::DoAfterScroll() {
    if (AfterScroll)
        AfterScroll(this);
}

// "Id; Name" from Pos 0 gives "Id" with Pos 3, then "Name" with Pos 8, which is the end of the
// text. "Id;;Name" gives an empty name in the middle.
std::string ExtractFieldName(const std::string& Fields, size_t& Pos) {
    size_t end = Fields.find(';', Pos);
    if (end == std::string::npos)
        end = Fields.size();
    std::string name = Pos < end ? Trim(Fields.substr(Pos, end - Pos)) : std::string();
    // Pos moves past a ';' but never past the end, so the callers' loop ends after the last name.
    Pos = end < Fields.size() ? end + 1 : end;
    return name;
}
