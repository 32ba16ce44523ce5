/*
 * An in-memory dataset. Its rows live in a TData held by shared_ptr, taken from a provider's
 * packet, from FFieldDefs, from another dataset's data, or from a master's current row through a
 * TDataSetField. FView holds the rows that pass the filter, in index order, and FCurrent indexes
 * it; SyncView rebuilds FView when the data's Version differs from FViewVersion, which keeps
 * datasets sharing the data in step. Edits are logged in row Status, Original and Deleted, and
 * ApplyUpdates sends that log to the provider. Calculated fields, from FCalcFirst on, are cached
 * per row and Stamp.
 */
#include "platform/db/ClientDataSet.h"

#include <algorithm>

#include "platform/db/DbText.h"
#include "platform/rtl/Exception.h"

namespace {

// A static Null lets CurrentValue return a reference even when there is no row to read from.
const Variant& NullValue() {
    static const Variant null = Null();
    return null;
}

// Both Null and Empty count as no value, for the typed getters and for CheckRequired.
bool IsNullValue(const Variant& AValue) {
    return AValue.IsNull() || AValue.IsEmpty();
}

} // namespace

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet() {
    // Ends the provider's free notification so the provider keeps no pointer to this dataset.
    SetProvider(nullptr);
    if (FDataSetField != nullptr)
        FDataSetField->FNestedDataSet = nullptr;
}

TDataSetField::~TDataSetField() {
    // Cleared before the members are destroyed: the owned nested dataset dies after this body, and
    // its destructor then finds no field to unlink.
    if (FNestedDataSet != nullptr)
        FNestedDataSet->FDataSetField = nullptr;
    FNestedDataSet = nullptr;
}

// The nested dataset is made on first request, by the owner's NestedDataSetClass factory when set,
// or else as a plain TClientDataSet. SetDataSetField links it and opens it when the master is
// active.
TClientDataSet* TDataSetField::NestedDataSet() {
    if (FNestedDataSet != nullptr)
        return FNestedDataSet;
    auto* owner = dynamic_cast<TClientDataSet*>(DataSet());
    if (owner == nullptr)
        throw EDatabaseError("The dataset field " + FieldName() + " is not a client dataset's");
    FOwnedNestedDataSet =
        owner->NestedDataSetClass ? owner->NestedDataSetClass() : std::make_unique<TClientDataSet>();
    FOwnedNestedDataSet->SetDataSetField(this);
    return FOwnedNestedDataSet.get();
}

// Linking is one to one: a field already serving another dataset is taken from it, which closes
// that dataset. This dataset is always closed first and opens again only when the new master is
// active.
void TClientDataSet::SetDataSetField(TDataSetField* Value) {
    if (Value == FDataSetField)
        return;
    Close();
    if (FDataSetField != nullptr)
        FDataSetField->FNestedDataSet = nullptr;
    FDataSetField = nullptr;
    if (Value == nullptr)
        return;
    if (Value->FNestedDataSet != nullptr)
        Value->FNestedDataSet->SetDataSetField(nullptr);
    FDataSetField = Value;
    Value->FNestedDataSet = this;
    if (Value->DataSet()->Active())
        Open();
}

// Data for a nested dataset comes from a slot in the master's current row, chosen by the field's
// index, so detail rows and their change log stay with that row across scrolling. Example: field
// index 3 on a row whose Nested is empty resizes Nested to four and fills slot 3. Without a
// current row, an unstored read-only empty set is made.
std::shared_ptr<TClientDataSet::TData> TClientDataSet::NestedData() {
    auto* master = dynamic_cast<TClientDataSet*>(FDataSetField->DataSet());
    if (master == nullptr)
        DatabaseError("The dataset field " + FDataSetField->FieldName() + " is not a client dataset's");
    master->SyncView();
    const int current = master->FCurrent;
    TRow* row = current >= 0 && current < static_cast<int>(master->FView.size())
                    ? master->FView[static_cast<size_t>(current)].get()
                    : nullptr;
    const auto index = static_cast<size_t>(FDataSetField->Index());
    if (row != nullptr && index < row->Nested.size() && row->Nested[index])
        return row->Nested[index];
    TDataPacket packet;
    for (const TFieldDef& def : FDataSetField->ChildDefs())
        if (def.FieldKind == TFieldKind::fkData)
            packet.Fields.push_back(
                {def.Name, def.DataType, def.Size, {TProviderFlag::pfInUpdate, TProviderFlag::pfInWhere}});
    packet.ReadOnly = row == nullptr;
    // FData must be replaced before LoadPacket, which fills the data that FData points to.
    FData = std::make_shared<TData>();
    LoadPacket(std::move(packet));
    if (row != nullptr) {
        if (row->Nested.size() <= index)
            row->Nested.resize(index + 1);
        row->Nested[index] = FData;
    }
    return FData;
}

// Only fields below FCalcFirst can be dataset fields; calculated and lookup fields come later.
void TClientDataSet::NestedDataSetsFollow() {
    for (int i = 0; i < FCalcFirst; ++i) {
        auto* field = dynamic_cast<TDataSetField*>(&Fields()[i]);
        if (field != nullptr && field->FNestedDataSet != nullptr)
            field->FNestedDataSet->FollowMaster();
    }
}

// Moves to the data of the master's new current row. A pending edit is posted first, and the index
// name is dropped when the new data has no index of that name, since indexes belong to each TData.
void TClientDataSet::FollowMaster() {
    if (!Active())
        return;
    CheckBrowseMode();
    FData = NestedData();
    if (!FIndexName.empty() &&
        std::none_of(FData->Indexes.begin(), FData->Indexes.end(),
                     [this](const TIndexDef& AIndex) { return dbtext::SameText(AIndex.Name, FIndexName); }))
        FIndexName.clear();
    FView.clear();
    FCurrent = -1;
    FCalcRow.reset();
    BuildView();
    MoveTo(FView.empty() ? -1 : 0);
    DoAfterScroll();
}

void TClientDataSet::SetProvider(TDataSetProvider* Value) {
    // With the free notification, Notification clears FProvider when the provider is destroyed.
    if (FProvider != nullptr)
        FProvider->RemoveFreeNotification(this);
    FProvider = Value;
    if (FProvider != nullptr)
        FProvider->FreeNotification(this);
}

void TClientDataSet::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove && AComponent != nullptr && AComponent == FProvider)
        FProvider = nullptr;
    TDataSet::Notification(AComponent, operation);
}

void TClientDataSet::CreateDataSet() {
    Close();
    // FCreating makes InternalOpen build an empty packet from the data field definitions instead
    // of asking the provider; it is reset even when Open fails.
    FCreating = true;
    try {
        Open();
    } catch (...) {
        FCreating = false;
        throw;
    }
    FCreating = false;
}

// The clone shares ASource's TData, so rows, change log and indexes are common and each side sees
// the other's edits through SyncView. Filter and order are its own and start cleared. FCloneOf is
// set only while Open runs.
void TClientDataSet::CloneCursor(TClientDataSet& ASource) {
    ASource.CheckActive();
    ASource.CheckBrowseMode();
    Close();
    FFieldDefs = ASource.FFieldDefs;
    FFilter.clear();
    FFiltered = false;
    FIndexName.clear();
    FIndexFieldNames.clear();
    FCloneOf = ASource.FData;
    try {
        Open();
    } catch (...) {
        FCloneOf.reset();
        throw;
    }
    FCloneOf.reset();
}

void TClientDataSet::LoadPacket(TDataPacket APacket) {
    FData->Descriptions = std::move(APacket.Fields);
    FData->ReadOnly = APacket.ReadOnly;
    // Each row holds the data values first and then one slot per internally calculated field.
    // Example: three descriptions and one internally calculated definition give Width 4, and a
    // three-value packet row gets Null as its fourth value.
    FData->Width =
        FData->Descriptions.size() +
        static_cast<size_t>(std::count_if(FFieldDefs.begin(), FFieldDefs.end(), [](const TFieldDef& ADef) {
            return ADef.FieldKind == TFieldKind::fkInternalCalc;
        }));
    FData->Rows.clear();
    FData->Rows.reserve(APacket.Rows.size());
    for (std::vector<Variant>& values : APacket.Rows) {
        values.resize(FData->Width, Null());
        FData->Rows.push_back(
            std::make_shared<TRow>(TRow{std::move(values), {}, TUpdateStatus::usUnmodified, 0}));
    }
    FData->Deleted.clear();
    Changed();
}

// True only while OnFilterRecord runs; field reads then come from the row being tested.
bool TClientDataSet::ReadsFilteredRow() const {
    return FFilterRow != nullptr;
}

// Replaces the whole definition list, calculated and lookup definitions included, with the
// provider's data fields.
void TClientDataSet::FetchFieldDefs() {
    if (FProvider == nullptr)
        DatabaseError("Missing data provider or data packet");
    FFieldDefs.clear();
    for (const TFieldDescription& field : FProvider->GetFieldDescriptions())
        FFieldDefs.push_back({field.Name, field.DataType, field.Size});
}

void TClientDataSet::InternalOpen() {
    // Sources in order of precedence: a clone's shared data, then the master row's nested data,
    // then a new packet built from definitions or read from the provider.
    if (FCloneOf) {
        FData = FCloneOf;
    } else if (FDataSetField != nullptr) {
        FData = NestedData();
    } else {
        TDataPacket packet;
        if (FCreating) {
            for (const TFieldDef& def : FFieldDefs)
                if (def.FieldKind == TFieldKind::fkData)
                    packet.Fields.push_back({def.Name,
                                             def.DataType,
                                             def.Size,
                                             {TProviderFlag::pfInUpdate, TProviderFlag::pfInWhere}});
        } else {
            if (FProvider == nullptr)
                DatabaseError("Missing data provider or data packet");
            packet = FProvider->GetRecords();
        }
        FData = std::make_shared<TData>();
        LoadPacket(std::move(packet));
    }
    // Fields are added before the filter is bound, since Bind resolves the filter's names against
    // Fields().
    AddFields();
    FFilterExpression.reset();
    if (FFiltered) {
        auto expression = std::make_unique<TFilterExpression>(FFilter);
        expression->Bind(Fields());
        FFilterExpression = std::move(expression);
    }
    FCurrent = -1;
    FState = TDataSetState::dsBrowse;
    FView.clear();
    BuildView();
    // Reset again because BuildView puts the cursor on row 0 of a non-empty view.
    FCurrent = -1;
}

void TClientDataSet::AddFields() {
    for (const TFieldDescription& description : FData->Descriptions) {
        const auto def =
            std::find_if(FFieldDefs.begin(), FFieldDefs.end(), [&description](const TFieldDef& ADef) {
                return ADef.FieldKind == TFieldKind::fkData && dbtext::SameText(ADef.Name, description.Name);
            });
        // A matching data definition, compared without regard to case, keeps its other attributes;
        // the packet's name, type and size override its own.
        TFieldDef field = def != FFieldDefs.end() ? *def : TFieldDef{};
        field.Name = description.Name;
        field.DataType = description.DataType;
        field.Size = description.Size;
        if (field.DataType == ftDataSet && !field.FieldClass)
            field.FieldClass = [](TDataSet* ADataSet, int AIndex,
                                  const TFieldDef& ADef) -> std::unique_ptr<TField> {
                return std::make_unique<TDataSetField>(ADataSet, AIndex, ADef);
            };
        AddField(field).ProviderFlags = description.ProviderFlags;
    }
    for (const TFieldDef& def : FFieldDefs) {
        if (def.FieldKind == TFieldKind::fkInternalCalc)
            AddField(def);
    }
    // LoadPacket counted the internally calculated definitions of FFieldDefs; if the definitions
    // changed since, the row width no longer matches the fields.
    if (static_cast<size_t>(FieldCount()) != FData->Width)
        DatabaseError("The internally calculated fields differ from those of the rows");
    // Example: three data fields, one internally calculated and two calculated give FCalcFirst 4
    // and two FCalcValues.
    FCalcFirst = FieldCount();
    for (const TFieldDef& def : FFieldDefs) {
        if (def.FieldKind == TFieldKind::fkCalculated || def.FieldKind == TFieldKind::fkLookup)
            AddField(def);
    }
    FCalcValues.assign(static_cast<size_t>(FieldCount() - FCalcFirst), Null());
    FCalcRow.reset();
}

void TClientDataSet::CalculateFields() {
    // The FCalculating guard stops recursion when OnCalcFields reads or writes fields.
    if (FCalcValues.empty() || FCalculating)
        return;
    const TRowPtr row = FCurrent >= 0 && FCurrent < static_cast<int>(FView.size())
                            ? FView[static_cast<size_t>(FCurrent)]
                            : nullptr;
    // The cache holds while the cursor is on the same row with the same Stamp; every edit and post
    // raises the Stamp. No row clears the values and stops.
    if (row == FCalcRow && (!row || row->Stamp == FCalcStamp))
        return;
    FCalcValues.assign(FCalcValues.size(), Null());
    FCalcRow = row;
    FCalcStamp = row ? row->Stamp : 0;
    if (!row)
        return;
    FCalculating = true;
    try {
        for (int i = FCalcFirst; i < FieldCount(); ++i) {
            const TField& field = Fields()[i];
            if (field.FieldKind() != TFieldKind::fkLookup || field.LookupDataSet == nullptr)
                continue;
            std::vector<Variant> keys;
            bool complete = true;
            // ExtractFieldName moves pos past each name; one null key value leaves the lookup
            // result Null.
            for (size_t pos = 0; pos < field.KeyFields.size();) {
                const TField& key = FieldByName(ExtractFieldName(field.KeyFields, pos));
                keys.push_back(key.AsVariant());
                complete = complete && !keys.back().IsNull();
            }
            // An inactive lookup dataset also leaves the result Null.
            if (complete && field.LookupDataSet->Active())
                FCalcValues[static_cast<size_t>(i - FCalcFirst)] =
                    field.LookupDataSet->Lookup(field.LookupKeyFields, keys, field.LookupResultField);
        }
        DoOnCalcFields();
    } catch (...) {
        FCalculating = false;
        throw;
    }
    FCalculating = false;
}

void TClientDataSet::DoOnCalcFields() {
    if (OnCalcFields)
        OnCalcFields(this);
}

void TClientDataSet::DoAfterOpen() {
    // Values are computed before the base class fires its AfterOpen handlers, which may read them.
    CalculateFields();
    TDataSet::DoAfterOpen();
}

void TClientDataSet::DoAfterScroll() {
    CalculateFields();
    NestedDataSetsFollow();
    TDataSet::DoAfterScroll();
}

void TClientDataSet::CheckRequired(const TRow& ARow) const {
    // Only data columns are checked; the internally calculated slots that follow them in the row
    // are skipped.
    for (size_t i = 0; i < FData->Descriptions.size(); ++i) {
        const TField& field = Fields()[static_cast<int>(i)];
        if (field.Required && IsNullValue(ARow.Values[i]))
            DatabaseError("Field '" + field.FieldName() + "' must have a value");
    }
}

void TClientDataSet::InternalClose() {
    // Nested datasets close first, while the fields that link to them still exist.
    for (int i = 0; i < FCalcFirst && i < FieldCount(); ++i) {
        auto* field = dynamic_cast<TDataSetField*>(&Fields()[i]);
        if (field != nullptr && field->FNestedDataSet != nullptr)
            field->FNestedDataSet->Close();
    }
    FCalcRow.reset();
    FView.clear();
    // Only this dataset's reference goes; the data lives on wherever a clone or a master row still
    // holds it.
    FData.reset();
    FEditBackup.clear();
    FFilterExpression.reset();
    FCurrent = -1;
    FState = TDataSetState::dsInactive;
}

bool TClientDataSet::InternalGoto(int recNo) {
    // recNo is zero-based here; out of range leaves the cursor where it was.
    SyncView();
    if (recNo < 0 || recNo >= static_cast<int>(FView.size()))
        return false;
    FCurrent = recNo;
    return true;
}

int TClientDataSet::InternalRecordCount() {
    SyncView();
    return static_cast<int>(FView.size());
}

void TClientDataSet::MoveTo(int AIndex) {
    // FCurrent is set before SetCurrentRecord, whose handlers may read fields.
    FCurrent = AIndex;
    SetCurrentRecord(AIndex);
}

void TClientDataSet::SyncView() {
    // Data changed by a clone or another holder carries a newer Version; rebuilding then reapplies
    // filter and order.
    if (FData && FViewVersion != FData->Version)
        BuildView();
}

bool TClientDataSet::Accepts(const TRowPtr& ARow) {
    if (!FFiltered)
        return true;
    // The filter expression is tested first; OnFilterRecord runs only for rows it accepts.
    if (FFilterExpression && !FFilterExpression->Matches([&ARow](int AIndex) {
            return ARow->Values.at(static_cast<size_t>(AIndex));
        }))
        return false;
    if (!OnFilterRecord)
        return true;
    bool accept = true;
    // The previous row is restored, also on exceptions, so filtering can nest.
    const TRow* previous = FFilterRow;
    FFilterRow = ARow.get();
    try {
        OnFilterRecord(this, accept);
    } catch (...) {
        FFilterRow = previous;
        throw;
    }
    FFilterRow = previous;
    return accept;
}

TClientDataSet::TIndexKey TClientDataSet::KeyOf(const std::string& AFields, bool ACaseInsensitive) const {
    TIndexKey key;
    key.CaseInsensitive = ACaseInsensitive;
    for (size_t pos = 0; pos < AFields.size();)
        key.Fields.push_back(FieldByName(ExtractFieldName(AFields, pos)).Index());
    return key;
}

// Compares field by field and returns the first difference, so the first field listed decides the
// order.
int TClientDataSet::CompareKeys(const TIndexKey& AKey, const TRow& A, const TRow& B) {
    for (int field : AKey.Fields) {
        const auto index = static_cast<size_t>(field);
        const int order = CompareValues(A.Values.at(index), B.Values.at(index), AKey.CaseInsensitive);
        if (order != 0)
            return order;
    }
    return 0;
}

TClientDataSet::TIndexKey TClientDataSet::ActiveKey() const {
    // A set IndexName wins over IndexFieldNames. An unknown name is an error; empty field names
    // give an empty key, and the view then keeps Rows order.
    if (!FIndexName.empty()) {
        for (const TIndexDef& index : FData->Indexes) {
            if (dbtext::SameText(index.Name, FIndexName))
                return KeyOf(index.Fields, index.Options.Contains(TIndexOption::ixCaseInsensitive));
        }
        DatabaseError("Index '" + FIndexName + "' not found");
    }
    return KeyOf(FIndexFieldNames, false);
}

void TClientDataSet::BuildView() {
    const TRowPtr current = FCurrent >= 0 && FCurrent < static_cast<int>(FView.size())
                                ? FView[static_cast<size_t>(FCurrent)]
                                : nullptr;
    const TIndexKey key = ActiveKey();
    std::vector<TRowPtr> view;
    view.reserve(FData->Rows.size());
    for (const TRowPtr& row : FData->Rows) {
        if (Accepts(row))
            view.push_back(row);
    }
    // A stable sort keeps rows with equal keys in their Rows order.
    if (!key.Fields.empty())
        std::stable_sort(view.begin(), view.end(),
                         [&key](const TRowPtr& A, const TRowPtr& B) { return CompareKeys(key, *A, *B) < 0; });
    const auto kept = std::find(view.begin(), view.end(), current);
    const bool stays = current && kept != view.end();
    // While editing or inserting, a current row that the filter or index would drop leaves the
    // view unchanged. FViewVersion is not updated, so the next SyncView tries again.
    if (current && !stays && FState != TDataSetState::dsBrowse)
        return;
    int position = -1;
    if (stays)
        position = static_cast<int>(kept - view.begin());
    FView = std::move(view);
    FViewVersion = FData->Version;
    // When the current row is gone, the old position is clamped. Example: cursor at 5 and a view
    // shrunk to three rows gives 2; an empty view gives -1.
    if (!stays && !FView.empty())
        position = std::clamp(FCurrent, 0, static_cast<int>(FView.size()) - 1);
    if (position != FCurrent && Active())
        MoveTo(position);
    else
        FCurrent = position;
}

TClientDataSet::TRow& TClientDataSet::CurrentRow() {
    SyncView();
    // at() throws when there is no current row.
    return *FView.at(static_cast<size_t>(FCurrent));
}

const Variant& TClientDataSet::CurrentValue(int AIndex) {
    // Calculated and lookup values come from the cache, but read as Null during filtering, where
    // they do not belong to the tested row.
    if (AIndex >= FCalcFirst) {
        if (FFilterRow == nullptr) {
            SyncView();
            CalculateFields();
        }
        return FFilterRow == nullptr ? FCalcValues.at(static_cast<size_t>(AIndex - FCalcFirst)) : NullValue();
    }
    if (FFilterRow != nullptr)
        return FFilterRow->Values.at(static_cast<size_t>(AIndex));
    SyncView();
    if (FCurrent < 0 || FCurrent >= static_cast<int>(FView.size()))
        return NullValue();
    return CurrentRow().Values.at(static_cast<size_t>(AIndex));
}

bool TClientDataSet::FieldIsNull(int index) {
    return IsNullValue(CurrentValue(index));
}

int64_t TClientDataSet::FieldAsInt64(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? 0 : value.AsInt64();
}

double TClientDataSet::FieldAsFloat(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? 0.0 : value.AsFloat();
}

// The view points into FTextBuffer and stays valid only until the next FieldAsText call.
std::string_view TClientDataSet::FieldAsText(int index) {
    const Variant& value = CurrentValue(index);
    FTextBuffer = IsNullValue(value) ? std::string() : value.AsString();
    return FTextBuffer;
}

Currency TClientDataSet::FieldAsCurrency(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? Currency() : value.AsCurrency();
}

TDateTime TClientDataSet::FieldAsDateTime(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? 0.0 : value.AsDateTime();
}

Variant TClientDataSet::FieldValue(int index) {
    return CurrentValue(index);
}

void TClientDataSet::SetFieldValue(int index, const Variant& value) {
    // During calculation, OnCalcFields writes non-data fields: calculated and lookup values into
    // FCalcValues, internally calculated ones into the cached row.
    if (FCalculating && Fields()[index].FieldKind() != TFieldKind::fkData) {
        // Computed values never make the row's calculation stale.
        const Variant stored = value.IsEmpty() ? Null() : value;
        if (index >= FCalcFirst)
            FCalcValues.at(static_cast<size_t>(index - FCalcFirst)) = stored;
        else
            FCalcRow->Values.at(static_cast<size_t>(index)) = stored;
        return;
    }
    CheckCanModify();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        DatabaseError("Dataset not in edit or insert mode");
    TRow& row = CurrentRow();
    // Empty is stored as Null, and the Stamp rise makes CalculateFields redo the row.
    row.Values.at(static_cast<size_t>(index)) = value.IsEmpty() ? Null() : value;
    ++row.Stamp;
}

void TClientDataSet::CheckCanModify() const {
    CheckActive();
    // Nested data made without a master row is read-only.
    if (FData->ReadOnly)
        DatabaseError("Cannot modify a read-only dataset");
}

void TClientDataSet::CheckBrowseMode() {
    CheckActive();
    // Posting a pending edit here makes scrolling, filter and order changes commit it first.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        Post();
}

void TClientDataSet::DoBeforeScroll() {
    CheckBrowseMode();
    TDataSet::DoBeforeScroll();
}

void TClientDataSet::SetFilter(const std::string& Value) {
    // The new text is stored only after it has been compiled and bound, so a failure there leaves
    // the old filter in force.
    if (Active() && FFiltered) {
        CheckBrowseMode();
        auto expression = std::make_unique<TFilterExpression>(Value);
        expression->Bind(Fields());
        FFilterExpression = std::move(expression);
        FFilter = Value;
        BuildView();
        return;
    }
    FFilter = Value;
}

void TClientDataSet::SetFiltered(bool Value) {
    if (Value == FFiltered)
        return;
    if (!Active()) {
        FFiltered = Value;
        return;
    }
    CheckBrowseMode();
    std::unique_ptr<TFilterExpression> expression;
    if (Value) {
        expression = std::make_unique<TFilterExpression>(FFilter);
        expression->Bind(Fields());
    }
    FFilterExpression = std::move(expression);
    FFiltered = Value;
    BuildView();
}

void TClientDataSet::AddIndex(const std::string& Name, const std::string& Fields, TIndexOptions Options) {
    // The index goes into the shared TData, so clones see it too; it does not become the active
    // order.
    CheckBrowseMode();
    for (const TIndexDef& index : FData->Indexes) {
        if (dbtext::SameText(index.Name, Name))
            DatabaseError("Index '" + Name + "' already exists");
    }
    const TIndexKey key = KeyOf(Fields, Options.Contains(TIndexOption::ixCaseInsensitive));
    if (Options.Contains(TIndexOption::ixUnique)) {
        std::vector<const TRow*> rows;
        for (const TRowPtr& row : FData->Rows)
            rows.push_back(row.get());
        // After sorting, equal keys stand next to each other, so checking neighbours finds every
        // duplicate. Example: keys 3, 1, 3 sort to 1, 3, 3, and the last pair fails.
        std::sort(rows.begin(), rows.end(),
                  [&key](const TRow* A, const TRow* B) { return CompareKeys(key, *A, *B) < 0; });
        for (size_t i = 1; i < rows.size(); ++i) {
            if (CompareKeys(key, *rows[i - 1], *rows[i]) == 0)
                DatabaseError("Key violation.");
        }
    }
    FData->Indexes.push_back({Name, Fields, Options});
}

const std::vector<TIndexDef>& TClientDataSet::IndexDefs() const {
    static const std::vector<TIndexDef> none;
    return FData ? FData->Indexes : none;
}

void TClientDataSet::SetIndexName(const std::string& Value) {
    SetOrder(Value, "");
}

void TClientDataSet::SetIndexFieldNames(const std::string& Value) {
    SetOrder("", Value);
}

void TClientDataSet::SetOrder(const std::string& AIndexName, const std::string& AIndexFieldNames) {
    if (Active())
        CheckBrowseMode();
    const std::string previousName = FIndexName;
    const std::string previousFields = FIndexFieldNames;
    FIndexName = AIndexName;
    FIndexFieldNames = AIndexFieldNames;
    if (!Active())
        return;
    // On failure, for example an unknown index name in ActiveKey, the previous order is restored
    // before the exception passes on.
    try {
        BuildView();
    } catch (...) {
        FIndexName = previousName;
        FIndexFieldNames = previousFields;
        throw;
    }
}

void TClientDataSet::CheckUnique(const TRow& ARow) const {
    for (const TIndexDef& index : FData->Indexes) {
        if (!index.Options.Contains(TIndexOption::ixUnique))
            continue;
        const TIndexKey key = KeyOf(index.Fields, index.Options.Contains(TIndexOption::ixCaseInsensitive));
        for (const TRowPtr& row : FData->Rows) {
            // The row being posted is skipped by address, so it never collides with itself.
            if (row.get() != &ARow && CompareKeys(key, *row, ARow) == 0)
                DatabaseError("Key violation.");
        }
    }
}

void TClientDataSet::RemoveRow(const TRowPtr& ARow) {
    auto& rows = FData->Rows;
    rows.erase(std::find(rows.begin(), rows.end(), ARow));
    // ARow must be the current view row; the view entry is erased at FCurrent, not looked up.
    FView.erase(FView.begin() + FCurrent);
    Changed();
    // The view was changed by hand, so it is marked current to avoid a rebuild.
    FViewVersion = FData->Version;
    // Example: removing the last of four rows, at position 3, leaves three and moves to 2;
    // removing the only row moves to -1.
    MoveTo(std::min(FCurrent, static_cast<int>(FView.size()) - 1));
}

void TClientDataSet::BeginInsert(size_t AViewPosition, size_t ARowPosition) {
    CheckCanModify();
    CheckBrowseMode();
    DoBeforeInsert();
    DoBeforeScroll();
    auto row = std::make_shared<TRow>();
    row->Values.assign(FData->Width, Null());
    row->Status = TUpdateStatus::usInserted;
    // The new row goes straight into Rows and view at the given places without filter or sort;
    // Post rebuilds the view when a filter or index is active.
    FData->Rows.insert(FData->Rows.begin() + static_cast<std::ptrdiff_t>(ARowPosition), row);
    FView.insert(FView.begin() + static_cast<std::ptrdiff_t>(AViewPosition), row);
    Changed();
    FViewVersion = FData->Version;
    MoveTo(static_cast<int>(AViewPosition));
    FState = TDataSetState::dsInsert;
    DoOnNewRecord();
    DoAfterInsert();
    DoAfterScroll();
}

void TClientDataSet::Insert() {
    CheckCanModify();
    CheckBrowseMode();
    SyncView();
    // With no current row, the new row goes to the end of Rows and the start of the view.
    if (FCurrent < 0) {
        BeginInsert(0, FData->Rows.size());
        return;
    }
    const TRowPtr& current = FView[static_cast<size_t>(FCurrent)];
    // In Rows the new row goes before the current row, which may stand elsewhere than its view
    // position when an index is active.
    const auto at = std::find(FData->Rows.begin(), FData->Rows.end(), current) - FData->Rows.begin();
    BeginInsert(static_cast<size_t>(FCurrent), static_cast<size_t>(at));
}

void TClientDataSet::Append() {
    CheckCanModify();
    CheckBrowseMode();
    SyncView();
    BeginInsert(FView.size(), FData->Rows.size());
}

void TClientDataSet::Edit() {
    CheckCanModify();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    SyncView();
    // Editing an empty dataset starts an insert instead.
    if (FView.empty()) {
        Insert();
        return;
    }
    DoBeforeEdit();
    // The copy serves Cancel and lets Post tell whether anything changed.
    FEditBackup = CurrentRow().Values;
    FState = TDataSetState::dsEdit;
    DoAfterEdit();
}

void TClientDataSet::Post() {
    CheckActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        DatabaseError("Dataset not in edit or insert mode");
    DoBeforePost();
    TRow& row = CurrentRow();
    CheckRequired(row);
    CheckUnique(row);
    // Only an unmodified row that really changed gets an Original, so a row edited twice keeps the
    // values it was loaded with; an inserted row stays inserted.
    if (FState == TDataSetState::dsEdit && row.Status == TUpdateStatus::usUnmodified &&
        row.Values != FEditBackup) {
        row.Original = std::move(FEditBackup);
        row.Status = TUpdateStatus::usModified;
    }
    FEditBackup.clear();
    FState = TDataSetState::dsBrowse;
    ++row.Stamp;
    Changed();
    // A posted row moves or leaves the view only through a filter or an index.
    if (FFiltered || !ActiveKey().Fields.empty())
        BuildView();
    else
        FViewVersion = FData->Version;
    // Called after Post's own Stamp rise, so the cached values are computed again for the posted
    // row.
    CalculateFields();
    DoAfterPost();
}

void TClientDataSet::Cancel() {
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    DoBeforeCancel();
    if (FState == TDataSetState::dsInsert) {
        // The state returns to browse before RemoveRow, whose MoveTo handlers may otherwise see an
        // insert in progress.
        FState = TDataSetState::dsBrowse;
        RemoveRow(FView.at(static_cast<size_t>(FCurrent)));
        // The removed row's nested data may have been shown; nested datasets move to the new
        // current row.
        NestedDataSetsFollow();
    } else {
        TRow& row = CurrentRow();
        row.Values = std::move(FEditBackup);
        ++row.Stamp;
        FState = TDataSetState::dsBrowse;
    }
    FEditBackup.clear();
    DoAfterCancel();
}

void TClientDataSet::Delete() {
    CheckCanModify();
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    SyncView();
    if (FView.empty())
        DatabaseError("Cannot perform this operation on an empty dataset");
    if (FState == TDataSetState::dsEdit) {
        // Pending edits are undone first, so the logged deletion carries the values from before
        // the edit.
        CurrentRow().Values = std::move(FEditBackup);
        FEditBackup.clear();
        FState = TDataSetState::dsBrowse;
    }
    DoBeforeDelete();
    DoBeforeScroll();
    const TRowPtr row = FView.at(static_cast<size_t>(FCurrent));
    // An inserted row never reached the provider, so it is dropped without a log entry; other rows
    // are logged with their loaded values and their nested data.
    if (row->Status != TUpdateStatus::usInserted) {
        auto deleted = std::make_shared<TRow>();
        deleted->Values = row->Status == TUpdateStatus::usModified ? row->Original : row->Values;
        deleted->Nested = row->Nested;
        deleted->Status = TUpdateStatus::usDeleted;
        FData->Deleted.push_back(std::move(deleted));
    }
    RemoveRow(row);
    DoAfterDelete();
    DoAfterScroll();
}

void TClientDataSet::Refresh() {
    CheckBrowseMode();
    // A reload would discard the change log, so pending changes block it.
    if (ChangeCount() > 0)
        DatabaseError("Must apply updates before refreshing data");
    if (FProvider == nullptr)
        DatabaseError("Missing data provider or data packet");
    DoBeforeRefresh();
    LoadPacket(FProvider->GetRecords());
    // Indexes survive the reload, since LoadPacket leaves them in place; the position is kept,
    // clamped to the new size.
    const int position = FCurrent;
    BuildView();
    if (!FView.empty())
        MoveTo(std::clamp(position, 0, static_cast<int>(FView.size()) - 1));
    DoAfterRefresh();
}

void TClientDataSet::SetRecNo(int ARecNo) {
    CheckActive();
    SyncView();
    // ARecNo is one-based: 1 selects view position 0.
    if (ARecNo < 1 || ARecNo > static_cast<int>(FView.size()))
        DatabaseError("Record " + std::to_string(ARecNo) + " not found");
    DoBeforeScroll();
    MoveTo(ARecNo - 1);
    DoAfterScroll();
}

int TClientDataSet::ChangeCount() const {
    if (!FData)
        return 0;
    const auto changed = std::count_if(FData->Rows.begin(), FData->Rows.end(), [](const TRowPtr& row) {
        return row->Status != TUpdateStatus::usUnmodified;
    });
    // Each changed or inserted row counts once, and each deleted row once.
    return static_cast<int>(changed) + static_cast<int>(FData->Deleted.size());
}

TUpdateStatus TClientDataSet::UpdateStatus() const {
    if (FCurrent < 0 || FCurrent >= static_cast<int>(FView.size()))
        return TUpdateStatus::usUnmodified;
    return FView[static_cast<size_t>(FCurrent)]->Status;
}

Variant TClientDataSet::OldValue(int AIndex) const {
    CheckActive();
    if (FCurrent < 0 || FCurrent >= static_cast<int>(FView.size()))
        return Null();
    const TRow& row = *FView[static_cast<size_t>(FCurrent)];
    const auto index = static_cast<size_t>(AIndex);
    // Inserted rows have no old value. Modified rows give Original. An unmodified row in edit
    // gives the backup from Edit; otherwise its current value.
    switch (row.Status) {
    case TUpdateStatus::usInserted:
        return Null();
    case TUpdateStatus::usModified:
        return row.Original.at(index);
    default:
        return FState == TDataSetState::dsEdit ? FEditBackup.at(index) : row.Values.at(index);
    }
}

void TClientDataSet::MergeChangeLog() {
    CheckBrowseMode();
    for (const TRowPtr& row : FData->Rows) {
        // Accepts every change locally: no Original, no deleted rows, nothing left for
        // ApplyUpdates.
        row->Status = TUpdateStatus::usUnmodified;
        row->Original.clear();
    }
    FData->Deleted.clear();
}

void TClientDataSet::CancelUpdates() {
    CheckActive();
    // A pending edit or insert is cancelled before the log is read.
    Cancel();
    const std::vector<TLogged> log = ChangeLog();
    std::vector<bool> rowsToDrop(FData->Rows.size(), false);
    std::vector<bool> deletedToDrop(FData->Deleted.size(), false);
    for (const TLogged& entry : log)
        Revert(entry, rowsToDrop, deletedToDrop);
    DropMarked(rowsToDrop, deletedToDrop);
}

// Order: deletions, then modifications, then insertions. Index is a position in Deleted or Rows
// when the log is made, and the delta's records follow the same order, so outcome i belongs to
// entry i.
std::vector<TClientDataSet::TLogged> TClientDataSet::ChangeLog() const {
    std::vector<TLogged> log;
    const auto& rows = FData->Rows;
    for (size_t i = 0; i < FData->Deleted.size(); ++i)
        log.push_back({TUpdateKind::ukDelete, i});
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->Status == TUpdateStatus::usModified)
            log.push_back({TUpdateKind::ukModify, i});
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->Status == TUpdateStatus::usInserted)
            log.push_back({TUpdateKind::ukInsert, i});
    }
    return log;
}

TDelta TClientDataSet::BuildDelta(const std::vector<TLogged>& ALog) const {
    TDelta delta;
    delta.Fields = FData->Descriptions;
    // Keeps only the data columns; the internally calculated slots at the end of each row are not
    // sent.
    const auto dataValues = [this](const std::vector<Variant>& AValues) {
        return std::vector<Variant>(
            AValues.begin(), AValues.begin() + static_cast<std::ptrdiff_t>(FData->Descriptions.size()));
    };
    for (size_t i = 0; i < delta.Fields.size(); ++i)
        delta.Fields[i].ProviderFlags = Fields()[static_cast<int>(i)].ProviderFlags;
    for (const TLogged& entry : ALog) {
        TDeltaRecord record;
        record.UpdateKind = entry.Kind;
        switch (entry.Kind) {
        case TUpdateKind::ukDelete:
            record.OldValues = dataValues(FData->Deleted[entry.Index]->Values);
            break;
        case TUpdateKind::ukModify:
            record.OldValues = dataValues(FData->Rows[entry.Index]->Original);
            record.NewValues = dataValues(FData->Rows[entry.Index]->Values);
            break;
        case TUpdateKind::ukInsert:
            // Insertions get an all-Null OldValues of the data width.
            record.NewValues = dataValues(FData->Rows[entry.Index]->Values);
            record.OldValues.assign(FData->Descriptions.size(), Null());
            break;
        }
        delta.Records.push_back(std::move(record));
    }
    return delta;
}

int TClientDataSet::ApplyUpdates(int MaxErrors) {
    CheckBrowseMode();
    // With nothing to apply, 0 is returned and no provider is needed.
    if (ChangeCount() == 0)
        return 0;
    if (FProvider == nullptr)
        DatabaseError("Missing data provider or data packet");
    const std::vector<TLogged> log = ChangeLog();
    const TResolveResult result = FProvider->ApplyUpdates(BuildDelta(log), MaxErrors);
    SettleLog(log, result);
    return result.ErrorCount;
}

void TClientDataSet::SettleLog(const std::vector<TLogged>& ALog, const TResolveResult& AResult) {
    std::vector<bool> rowsToDrop(FData->Rows.size(), false);
    std::vector<bool> deletedToDrop(FData->Deleted.size(), false);
    bool reconciling = true;
    for (size_t i = 0; i < ALog.size(); ++i) {
        const TLogged& entry = ALog[i];
        // Applied entries count only when the provider did not roll back; after a rollback they
        // stay in the log.
        if (AResult.Outcomes[i] == TResolveOutcome::roApplied && !AResult.RolledBack) {
            if (entry.Kind == TUpdateKind::ukDelete) {
                deletedToDrop[entry.Index] = true;
            } else {
                FData->Rows[entry.Index]->Status = TUpdateStatus::usUnmodified;
                FData->Rows[entry.Index]->Original.clear();
            }
        } else if (AResult.Outcomes[i] == TResolveOutcome::roFailed && reconciling) {
            // raSkip keeps the change in the log, raCancel reverts it, and raAbort stops
            // reconciling, so later failures stay unchanged without a handler call.
            TReconcileAction action = TReconcileAction::raSkip;
            if (OnReconcileError)
                OnReconcileError(this, EDatabaseError(AResult.Errors[i]), entry.Kind, action);
            if (action == TReconcileAction::raCancel)
                Revert(entry, rowsToDrop, deletedToDrop);
            reconciling = action != TReconcileAction::raAbort;
        }
    }
    DropMarked(rowsToDrop, deletedToDrop);
}

void TClientDataSet::Revert(const TLogged& AEntry, std::vector<bool>& ARowsToDrop,
                            std::vector<bool>& ADeletedToDrop) {
    switch (AEntry.Kind) {
    case TUpdateKind::ukDelete: {
        const TRow& deleted = *FData->Deleted[AEntry.Index];
        // A restored deletion goes to the end of Rows as an unmodified row with its nested data.
        // The drop marks grow with it, so positions stay in step.
        FData->Rows.push_back(
            std::make_shared<TRow>(TRow{deleted.Values, {}, TUpdateStatus::usUnmodified, 0, deleted.Nested}));
        ARowsToDrop.push_back(false);
        ADeletedToDrop[AEntry.Index] = true;
        break;
    }
    case TUpdateKind::ukModify: {
        TRow& row = *FData->Rows[AEntry.Index];
        // The row's loaded values come back, and the Stamp rise forces recalculation.
        row.Values = std::move(row.Original);
        row.Original.clear();
        row.Status = TUpdateStatus::usUnmodified;
        ++row.Stamp;
        break;
    }
    case TUpdateKind::ukInsert:
        ARowsToDrop[AEntry.Index] = true;
        break;
    }
}

// The marks refer to positions from log time, which still hold because Revert only appends to
// Rows. The view is rebuilt afterwards, since rows may have left or joined.
void TClientDataSet::DropMarked(const std::vector<bool>& ARowsToDrop,
                                const std::vector<bool>& ADeletedToDrop) {
    std::vector<TRowPtr> rows;
    for (size_t i = 0; i < FData->Rows.size(); ++i) {
        if (!ARowsToDrop[i])
            rows.push_back(std::move(FData->Rows[i]));
    }
    FData->Rows = std::move(rows);
    std::vector<TRowPtr> deleted;
    for (size_t i = 0; i < FData->Deleted.size(); ++i) {
        if (!ADeletedToDrop[i])
            deleted.push_back(std::move(FData->Deleted[i]));
    }
    FData->Deleted = std::move(deleted);
    Changed();
    BuildView();
}

// Each generated method calls its handler only when one is assigned.
#define CORVANE_CLIENT_EVENT(Method, Handler)                                                                \
    void TClientDataSet::Method() {                                                                          \
        if (Handler)                                                                                         \
            Handler(this);                                                                                   \
    }
CORVANE_CLIENT_EVENT(DoBeforeInsert, BeforeInsert)
CORVANE_CLIENT_EVENT(DoAfterInsert, AfterInsert)
CORVANE_CLIENT_EVENT(DoBeforeEdit, BeforeEdit)
CORVANE_CLIENT_EVENT(DoAfterEdit, AfterEdit)
CORVANE_CLIENT_EVENT(DoBeforePost, BeforePost)
CORVANE_CLIENT_EVENT(DoAfterPost, AfterPost)
CORVANE_CLIENT_EVENT(DoBeforeCancel, BeforeCancel)
CORVANE_CLIENT_EVENT(DoAfterCancel, AfterCancel)
CORVANE_CLIENT_EVENT(DoBeforeDelete, BeforeDelete)
CORVANE_CLIENT_EVENT(DoAfterDelete, AfterDelete)
CORVANE_CLIENT_EVENT(DoBeforeRefresh, BeforeRefresh)
CORVANE_CLIENT_EVENT(DoAfterRefresh, AfterRefresh)
CORVANE_CLIENT_EVENT(DoOnNewRecord, OnNewRecord)
#undef CORVANE_CLIENT_EVENT
