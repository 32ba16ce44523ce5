/*
 * Serves a dataset's rows as packets and writes client deltas back as parameterized SQL.
 * TDataSetProvider reopens its dataset to describe or read the fields that are not hidden.
 * ApplyUpdates builds one TUpdateStatement per delta record, runs it and checks that it touched
 * exactly one row. Records are applied in order inside the connection's transaction or one of the
 * provider's own, and an error limit decides when to stop and roll back. Free notifications keep
 * the dataset pointer from outliving the dataset.
 */
#include "platform/db/Provider.h"

#include <memory>

#include "platform/db/Params.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlDataSet.h"
#include "platform/rtl/Exception.h"

namespace {

bool IsNullValue(const Variant& AValue) {
    return AValue.IsNull() || AValue.IsEmpty();
}

// One statement of a delta record: its text with a parameter per value (":N<i>" for new values,
// ":O<i>" for old ones, i the field's position), never a value in the text.
class TUpdateStatement {
public:
    // Holds references to the delta and the record, so it must not outlive them.
    TUpdateStatement(const TDelta& ADelta, const TDeltaRecord& ARecord, TUpdateMode AMode)
        : FDelta(ADelta), FRecord(ARecord), FMode(AMode) {}

    // False when the record changes no written field, so that nothing is to run.
    bool Build(const std::string& ATableName) {
        switch (FRecord.UpdateKind) {
        case TUpdateKind::ukInsert:
            return BuildInsert(ATableName);
        case TUpdateKind::ukModify:
            return BuildUpdate(ATableName);
        case TUpdateKind::ukDelete:
            // A delete always runs, since its condition alone finds the row.
            FText = "delete from " + ATableName + Where();
            return true;
        }
        return false;
    }
    const std::string& Text() const { return FText; }
    const TParams& Params() const { return FParams; }

private:
    size_t FieldCount() const { return FDelta.Fields.size(); }
    bool Has(size_t i, TProviderFlag AFlag) const { return FDelta.Fields[i].ProviderFlags.Contains(AFlag); }
    bool Changed(size_t i) const { return !(FRecord.NewValues[i] == FRecord.OldValues[i]); }

    std::string Param(char AKind, size_t i, const Variant& AValue) {
        // For example, the new value of field 2 becomes the parameter N2, written in the text as
        // :N2.
        const std::string name = AKind + std::to_string(i);
        // Empty values are bound as Null, and the parameter's type follows the value.
        FParams.CreateParam(ftUnknown, name, ptInput).SetValue(IsNullValue(AValue) ? Null() : AValue);
        return ":" + name;
    }

    bool BuildInsert(const std::string& ATableName) {
        std::string columns;
        std::string values;
        // Fields without pfInUpdate, and fields whose new value is null, are left out of the
        // insert rather than bound as Null.
        for (size_t i = 0; i < FieldCount(); ++i) {
            if (!Has(i, TProviderFlag::pfInUpdate) || IsNullValue(FRecord.NewValues[i]))
                continue;
            const std::string separator = columns.empty() ? "" : ", ";
            columns += separator + FDelta.Fields[i].Name;
            values += separator + Param('N', i, FRecord.NewValues[i]);
        }
        if (columns.empty())
            throw EDatabaseError("No field values to insert");
        FText = "insert into " + ATableName + " (" + columns + ") values (" + values + ")";
        return true;
    }

    bool BuildUpdate(const std::string& ATableName) {
        std::string assignments;
        for (size_t i = 0; i < FieldCount(); ++i) {
            if (!Has(i, TProviderFlag::pfInUpdate) || !Changed(i))
                continue;
            assignments += (assignments.empty() ? "" : ", ") + FDelta.Fields[i].Name + " = " +
                           Param('N', i, FRecord.NewValues[i]);
        }
        // When no written field changed, Build reports nothing to run, and ApplyUpdates still
        // counts the record as applied.
        if (assignments.empty())
            return false;
        FText = "update " + ATableName + " set " + assignments + Where();
        return true;
    }

    // upWhereKeyOnly uses key fields only. upWhereChanged adds where-fields whose value changed.
    // upWhereAll uses every where-field.
    bool FindsRow(size_t i) const {
        switch (FMode) {
        case TUpdateMode::upWhereKeyOnly:
            return Has(i, TProviderFlag::pfInKey);
        case TUpdateMode::upWhereChanged:
            return Has(i, TProviderFlag::pfInKey) || (Has(i, TProviderFlag::pfInWhere) && Changed(i));
        case TUpdateMode::upWhereAll:
            return Has(i, TProviderFlag::pfInWhere);
        }
        return false;
    }

    // A record is never written without a condition that finds it.
    std::string Where() {
        std::string conditions;
        for (size_t i = 0; i < FieldCount(); ++i) {
            if (!FindsRow(i))
                continue;
            const Variant& old = FRecord.OldValues[i];
            // A null old value needs "is null", since an equality test never matches a null
            // column.
            conditions += (conditions.empty() ? "" : " and ") + FDelta.Fields[i].Name +
                          (IsNullValue(old) ? std::string(" is null") : " = " + Param('O', i, old));
        }
        if (conditions.empty())
            throw EDatabaseError("No key fields to find the record by");
        return " where " + conditions;
    }

    const TDelta& FDelta;
    const TDeltaRecord& FRecord;
    TUpdateMode FMode;
    std::string FText;
    TParams FParams;
};

} // namespace

TDataSetProvider::TDataSetProvider(TComponent* AOwner) : TComponent(AOwner) {}

TDataSetProvider::~TDataSetProvider() {
    SetDataSet(nullptr);
}

// Drops the notification from the previous dataset before registering with the new one, so the
// provider hears only about the dataset it holds.
void TDataSetProvider::SetDataSet(TCustomSQLDataSet* Value) {
    if (FDataSet != nullptr)
        FDataSet->RemoveFreeNotification(this);
    FDataSet = Value;
    if (FDataSet != nullptr)
        FDataSet->FreeNotification(this);
}

void TDataSetProvider::Notification(TComponent* AComponent, TOperation operation) {
    // Clears the pointer when the held dataset is destroyed, so a destroyed dataset is never used.
    if (operation == TOperation::opRemove && AComponent != nullptr && AComponent == FDataSet)
        FDataSet = nullptr;
    TComponent::Notification(AComponent, operation);
}

std::vector<int> TDataSetProvider::OpenServed(std::vector<TFieldDescription>& AFields) {
    if (FDataSet == nullptr)
        throw EDatabaseError("Missing DataSet property");
    // Closing first makes Open rerun the query even when the dataset was already open.
    FDataSet->Close();
    FDataSet->Open();
    std::vector<int> served;
    for (int i = 0; i < FDataSet->FieldCount(); ++i) {
        const TField& field = FDataSet->Fields()[i];
        if (field.ProviderFlags.Contains(TProviderFlag::pfHidden))
            continue;
        // The returned indexes map each packet column to its dataset field.
        served.push_back(i);
        AFields.push_back({field.FieldName(), field.DataType(), field.Size(), field.ProviderFlags});
    }
    return served;
}

std::vector<TFieldDescription> TDataSetProvider::GetFieldDescriptions() {
    std::vector<TFieldDescription> fields;
    OpenServed(fields);
    FDataSet->Close();
    return fields;
}

TDataPacket TDataSetProvider::GetRecords() {
    TDataPacket packet;
    const std::vector<int> served = OpenServed(packet.Fields);
    packet.ReadOnly = Options.Contains(TProviderOption::poReadOnly);
    // Each row holds the served fields' values in packet column order.
    for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next()) {
        std::vector<Variant> row;
        row.reserve(served.size());
        for (int i : served)
            row.push_back(FDataSet->Fields()[i].AsVariant());
        packet.Rows.push_back(std::move(row));
    }
    FDataSet->Close();
    return packet;
}

std::string TDataSetProvider::TableName() {
    std::string name;
    // The table name comes only from OnGetTableName. Without a handler, or with an empty answer,
    // resolving fails.
    if (OnGetTableName)
        OnGetTableName(this, FDataSet, name);
    if (name.empty())
        throw EDatabaseError("Unable to resolve records: no table name");
    return name;
}

TSQLConnection& TDataSetProvider::Connection() const {
    if (FDataSet == nullptr)
        throw EDatabaseError("Missing DataSet property");
    if (FDataSet->SQLConnection() == nullptr)
        throw EDatabaseError("Missing SQLConnection property");
    return *FDataSet->SQLConnection();
}

TResolveResult TDataSetProvider::ApplyUpdates(const TDelta& ADelta, int MaxErrors) {
    if (Options.Contains(TProviderOption::poReadOnly))
        throw EDatabaseError("Cannot modify a read-only dataset");
    TSQLConnection& connection = Connection();
    const std::string table = TableName();
    TResolveResult result;
    // Records after a stop keep the outcome roNotApplied.
    result.Outcomes.assign(ADelta.Records.size(), TResolveOutcome::roNotApplied);
    result.Errors.resize(ADelta.Records.size());
    std::unique_ptr<TDBXTransaction> transaction;
    // A transaction is begun only when none is active. An outer transaction is left for its owner
    // to commit or roll back.
    if (!connection.InTransaction())
        transaction = connection.BeginTransaction(TDBXIsolation::ReadCommitted);
    bool stopped = false;
    for (size_t i = 0; i < ADelta.Records.size() && !stopped; ++i) {
        try {
            TUpdateStatement statement(ADelta, ADelta.Records[i], UpdateMode);
            if (statement.Build(table)) {
                const int rows = connection.Execute(statement.Text(), &statement.Params());
                // Zero rows means the condition no longer finds the record as it was read.
                if (rows == 0)
                    throw EDatabaseError("Record not found or changed by another user");
                if (rows > 1)
                    throw EDatabaseError("Update affected more than one record");
            }
            result.Outcomes[i] = TResolveOutcome::roApplied;
        } catch (const Exception& E) {
            result.Outcomes[i] = TResolveOutcome::roFailed;
            result.Errors[i] = E.Message();
            ++result.ErrorCount;
            // A negative MaxErrors never stops the loop. Otherwise the loop stops once the error
            // count exceeds MaxErrors; MaxErrors 0 stops at the first error, and MaxErrors 2 at
            // the third.
            stopped = MaxErrors >= 0 && result.ErrorCount > MaxErrors;
        }
    }
    if (transaction) {
        // Without a stop, the applied records are committed even if some others failed.
        if (stopped) {
            connection.RollbackFreeAndNil(transaction);
            result.RolledBack = true;
        } else {
            connection.CommitFreeAndNil(transaction);
        }
    }
    return result;
}
