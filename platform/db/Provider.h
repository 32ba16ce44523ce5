#pragma once
// TDataSetProvider: serves the rows of an SQL dataset to a client dataset and writes the
// client's changes back to the dataset's connection as parameterised INSERT, UPDATE and DELETE
// statements on the table its OnGetTableName handler names. Which fields are written and which
// find the row follow the fields' ProviderFlags and the UpdateMode.

#include <functional>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Variant.h"

class TCustomSQLDataSet;
class TSQLConnection;

enum class TProviderOption {
    poFetchDetailsOnDemand,
    poAutoRefresh,
    poPropogateChanges,
    poRetainServerOrder,
    poReadOnly
};
using TProviderOptions = TEnumSet<TProviderOption, 5>;

// Which fields find the row of an update or delete: those with pfInWhere, those with pfInKey,
// or the keys and the changed fields with pfInWhere.
enum class TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

enum class TUpdateKind { ukModify, ukInsert, ukDelete };

using TGetTableNameEvent = std::function<void(TObject* Sender, TDataSet* DataSet, std::string& TableName)>;

struct TFieldDescription {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    TProviderFlags ProviderFlags;
};

// The rows a provider serves, with the description of their fields.
struct TDataPacket {
    std::vector<TFieldDescription> Fields;
    std::vector<std::vector<Variant>> Rows;
    bool ReadOnly = false;
};

// One change of a client: the values before it (none for an insert) and after it (none for a
// delete), by field position.
struct TDeltaRecord {
    TUpdateKind UpdateKind = TUpdateKind::ukModify;
    std::vector<Variant> OldValues;
    std::vector<Variant> NewValues;
};

struct TDelta {
    std::vector<TFieldDescription> Fields;
    std::vector<TDeltaRecord> Records;
};

enum class TResolveOutcome { roNotApplied, roApplied, roFailed };

// What became of each record of a delta, with the error of each failed one. RolledBack: the
// provider's own transaction was rolled back, so nothing reached the database.
struct TResolveResult {
    std::vector<TResolveOutcome> Outcomes;
    std::vector<std::string> Errors;
    int ErrorCount = 0;
    bool RolledBack = false;
};

class TDataSetProvider : public TComponent {
public:
    explicit TDataSetProvider(TComponent* AOwner = nullptr);
    ~TDataSetProvider() override;
    std::string ClassName() const override { return "TDataSetProvider"; }

    TCustomSQLDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TCustomSQLDataSet* Value);

    TProviderOptions Options;
    TUpdateMode UpdateMode = TUpdateMode::upWhereAll;
    TGetTableNameEvent OnGetTableName;

    // Opens the dataset afresh, reads every row and closes it again.
    TDataPacket GetRecords();
    // The description of the fields GetRecords would serve, read by opening the dataset afresh
    // without fetching its rows; the dataset is closed again.
    std::vector<TFieldDescription> GetFieldDescriptions();
    // Writes the changes in a transaction of its own unless the connection is in one. A record
    // whose statement fails, or touches no row or more than one, counts as an error; once the
    // errors exceed MaxErrors (none allowed at 0, any at -1) the rest is not applied and the own
    // transaction is rolled back. Raises EDatabaseError when the changes cannot be written at all
    // (read-only provider, no dataset, no table name).
    TResolveResult ApplyUpdates(const TDelta& ADelta, int MaxErrors);

protected:
    void Notification(TComponent* AComponent, TOperation operation) override;

private:
    // Opens the dataset afresh; the positions of the fields it serves and their descriptions.
    std::vector<int> OpenServed(std::vector<TFieldDescription>& AFields);
    std::string TableName();
    TSQLConnection& Connection() const;

    TCustomSQLDataSet* FDataSet = nullptr;
};
