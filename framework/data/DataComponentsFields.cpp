// The table query's typed access by column name, its relations to related queries and the client
// fields it creates from its definition (unit DataComponents).

#include "framework/data/DataComponents.h"

#include "framework/data/CorvaneSchema.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> SplitFieldNames(const std::string& ANames) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < ANames.size()) {
        std::string name = ExtractFieldName(ANames, pos);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

// Moves ADataSet back to record ARecNo (from 1) after a walk over its rows.
void ReturnToRecord(TDataSet& ADataSet, int ARecNo) {
    // Rewinds to the first row and steps forward until RecNo reaches ARecNo or the end is hit. For
    // ARecNo 3 that is First and then two Next calls. A number past the last row leaves the
    // dataset at Eof.
    ADataSet.First();
    while (ADataSet.RecNo() < ARecNo && !ADataSet.Eof())
        ADataSet.Next();
}

// Turns a query's AutoSync off for the life of the guard, so walks over its rows leave its
// relations alone.
class TAutoSyncPause {
public:
    // Saves the flag's current value and clears it. The destructor puts the saved value back, even
    // when the walk raises.
    explicit TAutoSyncPause(bool& AFlag) : FFlag(AFlag), FSaved(AFlag) { FFlag = false; }
    ~TAutoSyncPause() { FFlag = FSaved; }
    TAutoSyncPause(const TAutoSyncPause&) = delete;
    TAutoSyncPause& operator=(const TAutoSyncPause&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

// The client field type and size of a definition column; raises for a type no field exists for.
TFieldDef ClientFieldDef(const TAttribute& AColumn) {
    // An ftAutoInc column maps by its size: size 4 becomes ftInteger, size 2 becomes ftSmallint,
    // and any other size raises. Fixed-size types get Size 0, the listed variable types keep the
    // column's size, and any unlisted type raises.
    TFieldDef def{AColumn.FieldName, AColumn.DataType, AColumn.FieldSize};
    def.Required = AColumn.Required;
    switch (AColumn.DataType) {
    case ftAutoInc:
        if (AColumn.FieldSize == 4)
            def.DataType = ftInteger;
        else if (AColumn.FieldSize == 2)
            def.DataType = ftSmallint;
        else
            throw Exception("DataComponents.CreateField: ftAutoInc. Unknown size (" +
                            std::to_string(AColumn.FieldSize) + "!");
        def.Size = 0;
        break;
    case ftSmallint:
    case ftInteger:
    case ftBoolean:
    case ftFloat:
    case ftTimeStamp:
    case ftByte:
        def.Size = 0;
        break;
    case ftString:
    case ftWord:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftWideString:
    case ftLargeint:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftVariant:
    case ftInterface:
    case ftIDispatch:
    case ftGuid:
    case ftFMTBcd:
        break;
    default:
        throw Exception("DataComponents.CreateField: Unknown DataType (" +
                        std::to_string(static_cast<int>(AColumn.DataType)) + "!");
    }
    // Only an IsSpecial column of one of these numeric types copies IsCurrency, and it copies
    // Precision only when Precision is not negative.
    const bool numeric = def.DataType == ftBCD || def.DataType == ftFMTBcd || def.DataType == ftFloat ||
                         def.DataType == ftCurrency || def.DataType == ftSingle || def.DataType == ftExtended;
    if (AColumn.IsSpecial && numeric) {
        def.Currency_ = AColumn.IsCurrency;
        if (AColumn.Precision >= 0)
            def.Precision = AColumn.Precision;
    }
    return def;
}

// The kinds of typed access: the C++ type, how an open field and a definition's value read as it
// (a Null value reading as the type's neutral value unless said otherwise), and the value it
// stores.
struct TStringColumn {
    using Type = std::string;
    // True means a Null or Empty definition value reads as the value-initialised Type (empty
    // string, false or 0) instead of being converted.
    static constexpr bool NullIsNeutral = true;
    static Type Of(const TField& AField) { return AField.AsString(); }
    static Type Of(const Variant& AValue) { return AValue.AsString(); }
    static Variant ToVariant(const Type& AValue) { return Variant(AValue); }
};

struct TBooleanColumn {
    using Type = bool;
    static constexpr bool NullIsNeutral = true;
    static Type Of(const TField& AField) { return AField.AsBoolean(); }
    static Type Of(const Variant& AValue) { return AValue.AsBoolean(); }
    static Variant ToVariant(Type AValue) { return Variant(AValue); }
};

struct TIntegerColumn {
    using Type = int;
    static constexpr bool NullIsNeutral = true;
    static Type Of(const TField& AField) { return AField.AsInteger(); }
    static Type Of(const Variant& AValue) { return AValue.AsInteger(); }
    static Variant ToVariant(Type AValue) { return Variant(AValue); }
};

struct TCurrencyColumn {
    using Type = Currency;
    static constexpr bool NullIsNeutral = true;
    static Type Of(const TField& AField) { return AField.AsCurrency(); }
    static Type Of(const Variant& AValue) { return AValue.AsCurrency(); }
    static Variant ToVariant(Type AValue) { return Variant(AValue); }
};

struct TFloatColumn {
    using Type = double;
    static constexpr bool NullIsNeutral = true;
    static Type Of(const TField& AField) { return AField.AsFloat(); }
    static Type Of(const Variant& AValue) { return AValue.AsFloat(); }
    static Variant ToVariant(Type AValue) { return Variant(AValue); }
};

// A closed read converts without a Null test: a Null value raises the conversion error.
struct TDateTimeColumn {
    using Type = TDateTime;
    static constexpr bool NullIsNeutral = false;
    static Type Of(const TField& AField) { return AField.AsDateTime(); }
    static Type Of(const Variant& AValue) { return AValue.AsDateTime(); }
    static Variant ToVariant(Type AValue) { return Variant::FromDate(AValue); }
};

} // namespace

// ---- typed access

TDataSet* TExtQuery::OpenDataset() {
    // Returns ActiveDataset only while it is open. Callers read a null result as "use the closed
    // definition's values instead".
    TDataSet* dataset = ActiveDataset();
    return dataset->Active() ? dataset : nullptr;
}

// There are three sources, in order: the open field; then, with no definition, a value-initialised
// result; then the definition's FieldValue. A Null or Empty definition value becomes the neutral
// value only for kinds whose NullIsNeutral is true, so TDateTimeColumn converts it and raises.
template <typename TKind> typename TKind::Type TExtQuery::ReadColumn(const std::string& N) {
    if (OpenDataset() != nullptr)
        return TKind::Of(OpenField(N));
    if (!FTableDef)
        return {};
    const Variant& value = FTableDef->Item(N).FieldValue;
    if (TKind::NullIsNeutral && (value.IsNull() || value.IsEmpty()))
        return {};
    return TKind::Of(value);
}

// An open dataset takes the value straight into its field, and AOperator is not used. A closed
// query stores it in the definition through StoreValue. There, a null AOperator leaves the
// column's current operator as it was.
template <typename TKind>
void TExtQuery::WriteColumn(const std::string& N, const typename TKind::Type& Value,
                            const TOperatorInWhereSet* AOperator) {
    const Variant value = TKind::ToVariant(Value);
    if (OpenDataset() != nullptr)
        OpenField(N).SetValue(value);
    else
        StoreValue(N, value, AOperator);
}

std::string TExtQuery::AsString(const std::string& N) {
    return ReadColumn<TStringColumn>(N);
}

void TExtQuery::SetAsString(const std::string& N, const std::string& Value) {
    // Setting a string on a closed query also resets the column's operator to equals.
    const TOperatorInWhereSet equals{oiwEquals};
    WriteColumn<TStringColumn>(N, Value, &equals);
}

bool TExtQuery::AsBoolean(const std::string& N) {
    return ReadColumn<TBooleanColumn>(N);
}

void TExtQuery::SetAsBoolean(const std::string& N, bool Value) {
    // Passes no operator, so the column keeps whatever operator it had.
    WriteColumn<TBooleanColumn>(N, Value, nullptr);
}

int TExtQuery::AsInteger(const std::string& N) {
    return ReadColumn<TIntegerColumn>(N);
}

void TExtQuery::SetAsInteger(const std::string& N, int Value) {
    WriteColumn<TIntegerColumn>(N, Value, nullptr);
}

Currency TExtQuery::AsCurrency(const std::string& N) {
    return ReadColumn<TCurrencyColumn>(N);
}

void TExtQuery::SetAsCurrency(const std::string& N, Currency Value) {
    WriteColumn<TCurrencyColumn>(N, Value, nullptr);
}

double TExtQuery::AsFloat(const std::string& N) {
    return ReadColumn<TFloatColumn>(N);
}

void TExtQuery::SetAsFloat(const std::string& N, double Value) {
    WriteColumn<TFloatColumn>(N, Value, nullptr);
}

TDateTime TExtQuery::AsDateTime(const std::string& N) {
    return ReadColumn<TDateTimeColumn>(N);
}

void TExtQuery::SetAsDateTime(const std::string& N, TDateTime Value) {
    WriteColumn<TDateTimeColumn>(N, Value, nullptr);
}

void TExtQuery::SetAsCSV(const std::string& N, const std::string& Value) {
    // The same string write as SetAsString, except that a closed query stores the column with the
    // IN operator. A list such as "1,2,3" then becomes an IN condition. An open dataset just
    // receives the string in its field.
    const TOperatorInWhereSet in{oiwIN};
    WriteColumn<TStringColumn>(N, Value, &in);
}

TField* TExtQuery::AsBlob(const std::string& N) {
    // Has no definition fallback: a closed query gives null.
    return OpenDataset() != nullptr ? &OpenField(N) : nullptr;
}

void TExtQuery::SetAsBlob(const std::string& N, const TField& AValue) {
    // On a closed query the call does nothing.
    if (OpenDataset() != nullptr)
        OpenField(N).SetValue(AValue.AsVariant());
}

bool TExtQuery::IsNull(const std::string& N) {
    if (OpenDataset() != nullptr)
        return OpenField(N).IsNull();
    // With no definition and no open dataset, every column counts as Null.
    if (!FTableDef)
        return true;
    const Variant& value = FTableDef->Item(N).FieldValue;
    return value.IsNull() || value.IsEmpty();
}

TNullInWhere TExtQuery::AsNULL(const std::string& N) {
    // Null conditions exist only in the closed definition, so an open dataset or a missing
    // definition gives niwNone.
    if (OpenDataset() != nullptr || !FTableDef)
        return niwNone;
    return FTableDef->Item(N).FieldNull;
}

void TExtQuery::SetAsNULL(const std::string& N, TNullInWhere Value) {
    // A missing definition returns silently, before the open-dataset check can raise.
    if (!FTableDef)
        return;
    if (OpenDataset() != nullptr)
        throw Exception(Format("%s.SetAsNULL (%s table, %s field does not exist.",
                               {ClassName(), FTableDef->TableName(), N}));
    FTableDef->Item(N).FieldNull = Value;
}

TOperatorInWhereSet TExtQuery::Operation(const std::string& N) {
    // An open dataset always reports equals, whatever the definition holds.
    if (OpenDataset() != nullptr)
        return {oiwEquals};
    return FTableDef ? FTableDef->Item(N).FieldOperator : TOperatorInWhereSet();
}

void TExtQuery::SetOperation(const std::string& N, TOperatorInWhereSet Value) {
    if (!FTableDef)
        return;
    if (OpenDataset() != nullptr)
        throw Exception(Format("%s.SetOperator (%s table, %s field does not exist.",
                               {ClassName(), FTableDef->TableName(), N}));
    FTableDef->Item(N).FieldOperator = Value;
}

Variant TExtQuery::Values(const std::string& N) {
    if (OpenDataset() != nullptr)
        return OpenField(N).Value();
    return FTableDef ? FTableDef->Item(N).FieldValue : Variant();
}

void TExtQuery::SetValues(const std::string& N, const Variant& Value) {
    // The open branch goes through FieldByName, and the closed branch passes no operator, so the
    // column's operator is kept.
    if (OpenDataset() != nullptr)
        FieldByName(N).SetValue(Value);
    else
        StoreValue(N, Value, nullptr);
}

void TExtQuery::StoreValue(const std::string& N, const Variant& Value, const TOperatorInWhereSet* AOperator) {
    // Without a definition the value is dropped. Inside the try block, any std::exception, whether
    // from the Item lookup or the SQL rebuild, is reported as a missing attribute with the value's
    // text.
    if (!FTableDef)
        return;
    try {
        TAttribute& column = FTableDef->Item(N);
        if (AOperator != nullptr)
            column.FieldOperator = *AOperator;
        column.FieldValue = Value;
        // A prepared statement is kept only when it already takes this column's value.
        if (Prepared() && Params().FindParam(N) != nullptr)
            CreateParamSQL(column, N);
        else
            SQLChanged();
    } catch (const std::exception&) {
        throw Exception(Format("%s.SetValues: Attribute '%s' doesn't exist! (Value = %s)",
                               {ClassName(), N, Value.AsString()}));
    }
}

int TExtQuery::MaxInt(const std::string& N) {
    TDataSet* dataset = OpenDataset();
    // Gives -1 when nothing is open, or when the client is in any state other than browsing. The
    // maximum starts at 0, so an empty dataset or all-negative values give 0. Values 3, 7 and 5
    // give 7.
    if (dataset == nullptr || (dataset == FClient && FClient->State() != TDataSetState::dsBrowse))
        return -1;
    // With AutoSync paused, the scrolling below does not resynchronise related queries on each
    // row. The starting record is restored afterwards.
    const TAutoSyncPause pause(FAutoSync);
    const int recNo = dataset->RecNo();
    int result = 0;
    TField& field = dataset->FieldByName(N);
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        result = std::max(result, static_cast<int>(field.AsInteger()));
    ReturnToRecord(*dataset, recNo);
    return result;
}

bool TExtQuery::FieldExist(const std::string& AFieldName) {
    return ActiveDataset()->FindField(AFieldName) != nullptr;
}

bool TExtQuery::GetDSFieldCSV(const std::string& AFieldName, std::string& ACSV) {
    TDataSet* dataset = OpenDataset();
    // Gives false and leaves ACSV alone when closed or empty. Otherwise it appends rather than
    // replaces: rows 1 and 2 add "(1,2)". The dataset is left at its end.
    if (dataset == nullptr || dataset->IsEmpty())
        return false;
    TField& field = dataset->FieldByName(AFieldName);
    std::string values;
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        values += (values.empty() ? "" : ",") + field.AsString();
    ACSV += "(" + values + ")";
    return true;
}

// ---- the definition and its relations

TExtQuery* TExtQuery::LookupDataset(const std::string& ATableName) const {
    if (!FTableDef)
        return nullptr;
    // Returns the first related query, in column order, whose definition's table name matches
    // ATableName ignoring case.
    for (int i = 0; i < FTableDef->Count(); ++i) {
        auto* related = dynamic_cast<TExtQuery*>(FTableDef->Items(i).BasicTab);
        if (related != nullptr && related->TableDef() != nullptr &&
            SameText(related->TableDef()->TableName(), ATableName))
            return related;
    }
    return nullptr;
}

void TExtQuery::DeleteAttributes(const std::string& AFields) {
    if (!FTableDef)
        return;
    // AFields lists the columns to keep. Every non-key column whose name is not in it, compared
    // exactly, is removed.
    const std::vector<std::string> kept = SplitFieldNames(AFields);
    // Walks backwards so each deletion shifts only indexes already visited.
    for (int i = FTableDef->Count() - 1; i >= 0; --i) {
        const TAttribute& column = FTableDef->Items(i);
        if (!column.KeyField && std::find(kept.begin(), kept.end(), column.FieldName) == kept.end())
            FTableDef->DeleteAttribute(column.FieldName);
    }
    SQLChanged();
}

void TExtQuery::BindRelated(TExtQuery& ARelated) {
    // A related query shares this query's state. Without a state, it loses any state of its own
    // and uses this query's connection instead.
    if (State() != nullptr) {
        ARelated.SetState(State());
    } else {
        ARelated.SetState(nullptr);
        ARelated.SetSQLConnection(SQLConnection());
    }
}

// On first use the related query is created, owned by this query, with the schema table named by
// the column's FTableName as its definition, and then synchronised. Later calls synchronise again
// only while the column is not marked Syncronized.
TExtQuery* TExtQuery::Relation(const std::string& AFieldName) {
    if (!FTableDef) {
        ShowMessage("Relation: TableDef not assigned!");
        return nullptr;
    }
    TAttribute& column = FTableDef->Item(AFieldName);
    if (column.BasicTab == nullptr) {
        auto* related = new TExtQuery(this, State());
        if (State() == nullptr)
            BindRelated(*related);
        related->SetTableDef(FindSchemaTable(column.FTableName));
        column.BasicTab = related;
        Syncronize(column);
    } else if (!column.Syncronized) {
        Syncronize(column);
    }
    return dynamic_cast<TExtQuery*>(column.BasicTab);
}

TExtQuery* TExtQuery::Relation(const std::string& AFieldName, TExtQuery* ABasicTab) {
    if (!FTableDef)
        return nullptr;
    TAttribute& column = FTableDef->Item(AFieldName);
    // A caller's query is adopted only into an empty slot. One not owned by this query gets a free
    // notification, so Notification empties the slot when it is freed. Synchronisation runs in
    // every case.
    if (column.BasicTab == nullptr && ABasicTab != nullptr) {
        BindRelated(*ABasicTab);
        column.BasicTab = ABasicTab;
        if (ABasicTab->Owner() != this)
            ABasicTab->FreeNotification(this);
    }
    Syncronize(column);
    return dynamic_cast<TExtQuery*>(column.BasicTab);
}

void TExtQuery::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove && FTableDef) {
        // Clears every column slot that held the freed component.
        for (int i = 0; i < FTableDef->Count(); ++i) {
            if (FTableDef->Items(i).BasicTab == AComponent)
                FTableDef->Items(i).BasicTab = nullptr;
        }
    }
    TBaseQuery::Notification(AComponent, operation);
}

void TExtQuery::SyncronizeAll(bool AValue) {
    if (!FTableDef)
        return;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        // Turning synchronisation off only clears each column's mark. Relation then synchronises
        // that column on its next call.
        TAttribute& column = FTableDef->Items(i);
        if (AValue)
            Syncronize(column);
        else
            column.Syncronized = false;
    }
}

void TExtQuery::SetAutoSync(bool Value) {
    FAutoSync = Value;
    SyncronizeAll(Value);
}

void TExtQuery::DoAfterScroll() {
    // Only a query with no client resynchronises its relations when it scrolls.
    if (FClient == nullptr)
        SyncronizeAll(FAutoSync);
    TBaseQuery::DoAfterScroll();
}

void TExtQuery::Syncronize(TAttribute& AColumn) {
    auto* related = dynamic_cast<TExtQuery*>(AColumn.BasicTab);
    // A related query without a definition runs only what its caller writes.
    if (AColumn.Visible || related == nullptr || related->TableDef() == nullptr)
        return;
    const std::vector<std::string> localKeys = SplitFieldNames(AColumn.KeyNames);
    const std::vector<std::string> foreignKeys = SplitFieldNames(AColumn.FKeyNames);
    CheckRelationKeys(AColumn, *related->TableDef(), localKeys, foreignKeys);
    TDataSet* target = related;
    if (related->HasClient()) {
        target = related->Client();
        // Only an open client holds changes.
        if (target->Active())
            related->Client()->ExtApplyUpdates();
    }
    // The rows come from the client when there is one, otherwise from the query itself.
    TDataSet& source = FClient != nullptr ? static_cast<TDataSet&>(*FClient) : *this;
    const auto closedEarlier = std::find(FClosedBySync.begin(), FClosedBySync.end(), target);
    // An open source with no current row closes the target and records it in FClosedBySync. A
    // later synchronisation that finds a row reopens it even though it is closed.
    if (source.Active() && (source.IsEmpty() || source.Eof())) {
        target->Close();
        if (closedEarlier == FClosedBySync.end())
            FClosedBySync.push_back(target);
    } else {
        // Suppose a target was closed by an earlier empty-source sync and the source now has a
        // row. The target is reopened and leaves FClosedBySync.
        const bool reopen = target->Active() || closedEarlier != FClosedBySync.end();
        if (closedEarlier != FClosedBySync.end())
            FClosedBySync.erase(closedEarlier);
        target->Close();
        // Keys pair by position, local key i with foreign key i. CheckRelationKeys has already
        // ensured both lists have the same, non-zero count.
        for (size_t i = 0; i < localKeys.size(); ++i) {
            // A closed source binds from the definition's values. smAllRelated binds every source
            // row. Otherwise only the current row is bound.
            if (!source.Active())
                related->TableDef()->Add(foreignKeys[i], FTableDef->Values(localKeys[i]));
            else if (FSelectMode.Contains(TSelectMode::smAllRelated))
                SetAllRelatedKeys(source, *related, localKeys[i], foreignKeys[i]);
            else
                SetRelatedKey(source, *related, localKeys[i], foreignKeys[i]);
        }
        related->SQLChanged();
        if (reopen)
            target->Open();
    }
    // With AutoSync on, the mark stays false, so each Relation call synchronises again. With
    // AutoSync off, the column is marked done until SyncronizeAll(false) or a scroll clears it.
    AColumn.Syncronized = !FAutoSync;
}

void TExtQuery::CheckRelationKeys(const TAttribute& AColumn, const TTableDef& ARelatedDef,
                                  const std::vector<std::string>& ALocalKeys,
                                  const std::vector<std::string>& AForeignKeys) const {
    std::string fault;
    // Two local names against one foreign name, or no local names at all, is a pairing fault.
    if (ALocalKeys.empty() || ALocalKeys.size() != AForeignKeys.size())
        fault = "its keys \"" + AColumn.KeyNames + "\" and \"" + AColumn.FKeyNames + "\" do not pair";
    for (const std::string& key : AForeignKeys) {
        // Only the first fault found is reported. A missing foreign column is checked only when
        // the pairing is sound.
        if (fault.empty() && ARelatedDef.Exist(key) < 0)
            fault = ARelatedDef.TableName() + " has no column " + key;
    }
    // Unbound, the related query would select every row.
    if (!fault.empty())
        throw Exception(Format("%s.Syncronize: Field definition not defined correctly!\r\r%s",
                               {ClassName(), "Relation " + AColumn.FieldName + ": " + fault}));
}

void TExtQuery::SetRelatedKey(TDataSet& ASource, TExtQuery& ARelated, const std::string& ALocalKey,
                              const std::string& AForeignKey) {
    const Variant value = ASource.FieldByName(ALocalKey).Value();
    TSelectModeSet mode = ARelated.SelectMode();
    // A Null key adds smNone to the related query's select mode and adds no condition. A non-Null
    // key removes smNone and binds the foreign key to the value.
    if (value.IsNull()) {
        mode.Include(TSelectMode::smNone);
        ARelated.SetSelectMode(mode);
        return;
    }
    mode.Exclude(TSelectMode::smNone);
    ARelated.SetSelectMode(mode);
    ARelated.TableDef()->Add(AForeignKey, value);
}

void TExtQuery::SetAllRelatedKeys(TDataSet& ASource, TExtQuery& ARelated, const std::string& ALocalKey,
                                  const std::string& AForeignKey) {
    try {
        // Each source row's local key, read as an integer, goes into the list under the foreign
        // key's name. The list becomes the foreign key's value in the related definition. Any
        // error is rewrapped as a definition fault.
        const TAutoSyncPause pause(FAutoSync);
        const int recNo = ASource.RecNo();
        TField& key = ASource.FieldByName(ALocalKey);
        TStringList values;
        for (ASource.First(); !ASource.Eof(); ASource.Next())
            values.AddObject(AForeignKey, IntegerToObject(key.AsInteger()));
        ReturnToRecord(ASource, recNo);
        ARelated.TableDef()->Add(AForeignKey, values);
    } catch (const std::exception& E) {
        throw Exception(Format("%s.Syncronize: Field definition not defined correctly!\r\r%s",
                               {ClassName(), std::string(E.what())}));
    }
}

// ---- fields from the definition

// The lookup's data: the related query's client, the related client dataset, or the client of a
// query of the column's table made for it.
void TExtQuery::CreateLookupField(TAttribute& AColumn) {
    // A field definition or field already named like the column, compared ignoring case, leaves
    // everything unchanged.
    std::vector<TFieldDef>& defs = Client()->FieldDefs();
    const bool present = std::any_of(defs.begin(), defs.end(), [&AColumn](const TFieldDef& ADef) {
        return SameText(ADef.Name, AColumn.FieldName);
    });
    if (present || FindField(AColumn.FieldName) != nullptr)
        return;
    TDataSet* data = nullptr;
    if (auto* related = dynamic_cast<TExtQuery*>(AColumn.BasicTab))
        data = related->Client();
    else if (auto* client = dynamic_cast<TClientDataSet*>(AColumn.BasicTab))
        data = client;
    else if (AColumn.BasicTab == nullptr) {
        // The made query is owned by this query and is stored in the column's slot, so later calls
        // reuse its client.
        auto* made = new TExtQuery(this);
        made->SetTableDef(FindSchemaTable(AColumn.FTableName));
        AColumn.BasicTab = made;
        data = made->Client();
    }
    TFieldDef def{AColumn.FieldName, AColumn.DataType, AColumn.FieldSize};
    def.FieldKind = TFieldKind::fkLookup;
    def.KeyFields = AColumn.KeyNames;
    def.LookupDataSet = data;
    def.LookupKeyFields = AColumn.FKeyNames;
    def.LookupResultField = AColumn.ResultField;
    defs.push_back(def);
}

void TExtQuery::CreateCustomFields(bool /*ClientOnly*/) {
    // Runs only while the query or its client still has no fields, a definition exists, and smAuto
    // is selected.
    const bool noFields = FieldCount() == 0 || (FClient != nullptr && FClient->FieldCount() == 0);
    if (!noFields || !FTableDef || !FSelectMode.Contains(TSelectMode::smAuto))
        return;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        TAttribute& column = FTableDef->Items(i);
        // A column with a ResultField becomes a lookup field when Visible and never becomes a data
        // field.
        if (!column.ResultField.empty()) {
            if (column.Visible)
                CreateLookupField(column);
            continue;
        }
        // smCustom skips every plain column. Columns carrying KeyNames are skipped as relations.
        if (FSelectMode.Contains(TSelectMode::smCustom) || !column.KeyNames.empty())
            continue;
        const TFieldDef def = ClientFieldDef(column);
        std::vector<TFieldDef>& defs = Client()->FieldDefs();
        const auto present = std::find_if(defs.begin(), defs.end(), [&def](const TFieldDef& ADef) {
            return SameText(ADef.Name, def.Name);
        });
        // A definition already named like the column, ignoring case, is replaced rather than
        // duplicated.
        if (present == defs.end())
            defs.push_back(def);
        else
            *present = def;
    }
    if (FClient != nullptr)
        FClient->EventSubject().Notify(ClientMessages::FieldsCreated, FClient);
}
