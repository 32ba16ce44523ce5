// The table query's changes (unit DataComponents): row changes of its open client or of itself;
// on a closed query INSERT, UPDATE and DELETE statements built from the definition's values; the
// provider flags of an open query; reloading at a key.

#include "framework/data/DataComponents.h"

#include "framework/data/PoolableState.h"
#include "platform/rtl/SysUtils.h"

#include <string>
#include <utility>
#include <vector>

namespace {

bool HasValue(const TAttribute& AColumn) {
    return !AColumn.FieldValue.IsNull() && !AColumn.FieldValue.IsEmpty();
}

bool IsOpen(const TBasicClient* AClient) {
    return AClient != nullptr && AClient->Active();
}

} // namespace

// Insert, Append, Edit and Delete choose their target in the same order: an open client first,
// then the open query itself. Only when neither is open is the change kept as a mode for ExecSQL.
// Insert and Append both keep esqlInsert, so on a closed query the INSERT is built at ExecSQL from
// whatever values the definition holds by then.
void TExtQuery::Insert() {
    if (IsOpen(FClient))
        FClient->Insert();
    else if (Active())
        TBaseQuery::Insert();
    else
        FExecSQLMode = TExecSQLMode::esqlInsert;
}

void TExtQuery::Append() {
    if (IsOpen(FClient))
        FClient->Append();
    else if (Active())
        TBaseQuery::Append();
    else
        FExecSQLMode = TExecSQLMode::esqlInsert;
}

void TExtQuery::Edit() {
    if (IsOpen(FClient)) {
        FClient->Edit();
        return;
    }
    if (Active()) {
        TBaseQuery::Edit();
        return;
    }
    // CreateSQL runs before the definition's values are cleared, so the statement made here
    // reflects the values set before Edit. The columns that have values by ExecSQL time become
    // BuildUpdate's SET list.
    FExecSQLMode = TExecSQLMode::esqlUpdate;
    SQLChanged();
    CreateSQL();
    if (FTableDef)
        FTableDef->ClearValues(false);
}

void TExtQuery::Delete() {
    if (IsOpen(FClient)) {
        FClient->Delete();
        return;
    }
    if (Active()) {
        TBaseQuery::Delete();
        return;
    }
    FExecSQLMode = TExecSQLMode::esqlDelete;
    SQLChanged();
    CreateSQL();
}

// On a closed query Post does nothing: the statement is sent only by ExecSQL.
void TExtQuery::Post() {
    if (IsOpen(FClient))
        FClient->Post();
    else if (Active())
        TBaseQuery::Post();
}

// The INSERT grows column by column. The first valued column writes the whole statement. Each
// later one is spliced in right after "(" of the column list and right after "VALUES (", so both
// lists come out reversed but stay paired. Example: A then B give "... (A) VALUES (:A)", then "...
// (B,A) VALUES (:B,:A)". With no valued column the SQL text becomes empty.
void TExtQuery::BuildInsert() {
    const std::string head = FTableDef->TableName() + " WITH (ROWLOCK) (";
    std::string text;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        const TAttribute& column = FTableDef->Items(i);
        if (!HasValue(column))
            continue;
        const std::string& name = column.FieldName;
        if (text.empty()) {
            text = "/*" + ClassName() + ".ExecSQLBuild.SQLInsertBuild*/ INSERT INTO dbo." + head + name +
                   ") VALUES (:" + name + ")";
            continue;
        }
        text.insert(text.find(head) + head.size(), name + ",");
        const std::string values = "VALUES (";
        text.insert(text.find(values) + values.size(), ":" + name + ",");
    }
    FSelectSQL.SetText(text);
    SQLChanged();
    FExecSQLMode = TExecSQLMode::esqlValues;
    CreateSQL();
}

void TExtQuery::BuildUpdate() {
    std::vector<std::pair<const TAttribute*, std::string>> values;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        const TAttribute& column = FTableDef->Items(i);
        if (!HasValue(column))
            continue;
        const std::string& name = column.FieldName;
        const std::string param = NewValueParamName(name);
        if (SQL().Text().find("*/ UPDATE dbo.") != std::string::npos)
            SQL().Insert(1, "," + name + "=:" + param);
        else
            SQL().Insert(0, "/*" + ClassName() + ".ExecSQLBuild.SQLUpdateBuild*/ UPDATE dbo." +
                                FTableDef->TableName() + " SET " + name + "=:" + param);
        values.emplace_back(&column, param);
    }
    FOrderBySQL.clear();
    FCustomOrderBy = true;
    // The statement is complete; the WHERE parameters keep the values bound by Edit.
    for (const auto& [column, param] : values)
        CreateParamSQL(*column, param);
    // The text assembled above is marked as unchanged.
    FSqlChanged = false;
}

std::string TExtQuery::NewValueParamName(const std::string& AColumnName) const {
    // A key column given a new value: its WHERE parameter holds the old one.
    std::string param = AColumnName;
    // Candidates run name, name_New, name_New2, name_New3 and so on. A candidate is skipped while
    // a parameter of that name exists, or, once renamed, while it is another column's name.
    // Example: key column Id whose WHERE parameter is Id, with a column Id_New, gets Id_New2.
    for (int n = 1;
         Params().FindParam(param) != nullptr || (param != AColumnName && FTableDef->Exist(param) >= 0); ++n)
        param = AColumnName + "_New" + (n == 1 ? std::string() : std::to_string(n));
    return param;
}

void TExtQuery::BuildDelete() {
    SQL().Insert(0, "/*" + ClassName() + ".ExecSQLBuild*/ DELETE FROM dbo." + FTableDef->TableName() +
                        " WITH (ROWLOCK)");
}

// The statement is built for the kept mode only when a table definition exists; esqlValues means
// BuildInsert already set the text.
int TExtQuery::ExecSQL(bool ExecDirect, bool ADoReset) {
    if (FTableDef) {
        switch (FExecSQLMode) {
        case TExecSQLMode::esqlInsert:
            BuildInsert();
            break;
        case TExecSQLMode::esqlUpdate:
            BuildUpdate();
            break;
        case TExecSQLMode::esqlDelete:
            BuildDelete();
            break;
        case TExecSQLMode::esqlNone:
        case TExecSQLMode::esqlValues:
            break;
        }
    }
    // The mode is cleared before the read-only check and the execution, so a throw here never
    // leaves a mode that would rebuild the statement on the next call.
    FExecSQLMode = TExecSQLMode::esqlNone;
    if (State() != nullptr && State()->Title() == TStateCollection::kDefaultStateName)
        throw Exception(ClassName() + ".ExecSQL: Do not use ReadOnly connection!");
    int rows = 0;
    try {
        rows = TBaseQuery::ExecSQL(ExecDirect);
    } catch (...) {
        // Reset runs on failure as on success whenever ADoReset is set, and the original exception
        // is rethrown.
        if (ADoReset)
            Reset();
        throw;
    }
    if (ADoReset)
        Reset();
    return rows;
}

// Pending client changes are applied first, so their inserts happen before the identity is read. A
// state other than the default one defers to the base class. Otherwise SELECT @@Identity runs on
// this query's connection. No row or a null gives 0, and only a positive value counts as found.
bool TExtQuery::GetIdentity(int& IdentityValue) {
    if (FClient != nullptr && FClient->UpdatesPending())
        FClient->ExtApplyUpdates();
    if (State() != nullptr && State()->Title() != TStateCollection::kDefaultStateName)
        return TBaseQuery::GetIdentity(IdentityValue);
    TSQLQuery query;
    query.SetSQLConnection(SQLConnection());
    query.SQL().SetText("/*" + query.ClassName() + ".GetIdentity*/ SELECT @@Identity");
    query.Open();
    IdentityValue = query.Eof() || query.Fields()[0].IsNull() ? 0 : query.Fields()[0].AsInteger();
    return IdentityValue > 0;
}

// Names from GetPrimaryKeyNames win over the definition. Without them, AIndex counts key columns
// in definition order: with KeyField on columns 2 and 5, AIndex 1 gives column 5. A negative or
// too large index gives an empty name.
std::string TExtQuery::PrimaryKey(int AIndex) {
    if (AIndex < 0)
        return {};
    const std::string names = GetPrimaryKeyNames();
    if (!names.empty()) {
        const TFieldNames keys(names);
        return AIndex < keys.Count() ? keys.Items(AIndex)->FieldName : std::string();
    }
    if (!FTableDef)
        return {};
    int found = 0;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        if (FTableDef->Items(i).KeyField && found++ == AIndex)
            return FTableDef->Items(i).FieldName;
    }
    return {};
}

void TExtQuery::ReloadDataset(int AKeyValue1, int AKeyValue2, bool UseClient) {
    // Client() creates the client when none exists, so with UseClient the dataset chosen below is
    // always the client.
    if (UseClient)
        Client()->Close();
    TDataSet& dataset = FClient != nullptr ? static_cast<TDataSet&>(*FClient) : *this;
    dataset.Close();
    dataset.Open();
    // A negative first key only reopens. A second key of 0 or more locates both keys. A first key
    // of 0 moves to the first row. Any other value locates the single key.
    if (!FTableDef || AKeyValue1 < 0)
        return;
    if (AKeyValue2 >= 0)
        LocateKeys(dataset, {AKeyValue1, AKeyValue2});
    else if (AKeyValue1 == 0)
        dataset.First();
    else
        LocateKeys(dataset, {AKeyValue1});
}

// The scan is linear from the first row. Keys are matched by position against PrimaryKey(i), and a
// null key field never matches. With no match the cursor goes back to the first row and false is
// returned.
bool TExtQuery::LocateKeys(TDataSet& ADataSet, const std::vector<int>& AKeys) {
    std::vector<TField*> fields;
    for (size_t i = 0; i < AKeys.size(); ++i)
        fields.push_back(&ADataSet.FieldByName(PrimaryKey(static_cast<int>(i))));
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) {
        bool match = true;
        for (size_t i = 0; i < AKeys.size() && match; ++i)
            match = !fields[i]->IsNull() && fields[i]->AsInteger() == AKeys[i];
        if (match)
            return true;
    }
    ADataSet.First();
    return false;
}

// Every field except nested datasets is cleared first. Flags are then set only for Original,
// non-dataset definition columns that the query has as fields. AddressTypeNumber is treated as a
// key even without KeyField. Non-keys get pfInUpdate only. AutoInc keys get pfInWhere and pfInKey
// without pfInUpdate. Other keys get all three. The provider's upWhereKeyOnly mode relies on
// pfInKey.
void TExtQuery::SetUpdateFlags() {
    if (!FTableDef || !Active())
        return;
    for (int i = 0; i < Fields().Count(); ++i) {
        if (Fields()[i].DataType() != ftDataSet)
            Fields()[i].ProviderFlags = TProviderFlags{};
    }
    using F = TProviderFlag;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        const TAttribute& column = FTableDef->Items(i);
        TField* field =
            column.Original && column.DataType != ftDataSet ? FindField(column.FieldName) : nullptr;
        if (field == nullptr)
            continue;
        const bool key = column.KeyField || SameText(column.FieldName, "AddressTypeNumber");
        if (!key)
            field->ProviderFlags = TProviderFlags{F::pfInUpdate};
        else if (column.DataType == ftAutoInc)
            field->ProviderFlags = TProviderFlags{F::pfInWhere, F::pfInKey};
        else
            field->ProviderFlags = TProviderFlags{F::pfInUpdate, F::pfInWhere, F::pfInKey};
    }
}
