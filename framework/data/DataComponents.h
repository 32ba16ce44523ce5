#pragma once
// The framework's query components. TExtQuery: the table query. Bound to a copy of a table
// definition it builds its own statement; bound to none it runs the text its caller put into SQL
// unchanged. Opening it recovers once from a lock time-out of a row-locking read (retried without
// the row lock) and from a lost connection (the state reconnects and the open is repeated; inside
// a transaction the reconnect raises EBrokenConnectionException instead, the work being lost).
// TExtSQLQuery: a hand-written query that renews its connection after a failed open. The client
// dataset (DataComponentsClient.h) and the stored procedure (DataComponentsProc.h) have headers of
// their own and come with this one.

#include "framework/data/BaseX.h"
#include "framework/data/DBProcess.h"
#include "framework/data/DataClasses.h"
#include "framework/data/DataComponentsClient.h"
#include "framework/data/DataComponentsProc.h"
#include "framework/util/zoObserver.h"
#include "platform/db/Provider.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Exception.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class TSQLTableHint { sthNone, sthNoLock, sthRowLock, sthReadCommitted, sthReadPast };
using TSQLTableHintSet = TEnumSet<TSQLTableHint, 5>;

enum class TExecSQLMode { esqlNone, esqlInsert, esqlUpdate, esqlDelete, esqlValues };

enum class TSelectMode { smParam, smNone, smAuto, smCustom, smAllRelated, smNoIndex };
using TSelectModeSet = TEnumSet<TSelectMode, 6>;

// The error codes a failed open is classified by.
namespace OpenErrorCodes {
inline constexpr int LockTimeOut = 1222;
inline constexpr int Deadlock = 1205;
inline constexpr int NetworkError = 1200;
inline constexpr int LoginFailed = 1201;
inline constexpr int Other = 0;
inline constexpr int StateNotAlive = -1;
} // namespace OpenErrorCodes

class TExtQuery;

// The SelectSQL and WhereSQL lists of a table query: every change, inside an update bracket too,
// tells the query that its statement must be built anew.
class TStringListFX : public TStringList {
public:
    explicit TStringListFX(TExtQuery* AQuery) : FQuery(AQuery) {}
    std::string ClassName() const override { return "TStringListFX"; }

protected:
    void Changed() override;

private:
    TExtQuery* FQuery;
};

class TExtQuery : public TBaseQuery {
public:
    // Bound to the default state.
    explicit TExtQuery(TComponent* AOwner);
    // Bound to AState before anything else; to the default state when AState is nil.
    TExtQuery(TComponent* AOwner, TXState* AState);
    ~TExtQuery() override;
    std::string ClassName() const override { return "TExtQuery"; }

    // Opening builds the statement first; a failed open is recovered from once where that can
    // succeed, else its exception propagates unchanged.
    void SetActive(bool Value) override;
    using TBaseQuery::Open;
    // Opens with AHintSet; False when a lock time-out made the query drop the row lock.
    bool Open(const TSQLTableHintSet& AHintSet);
    // Back to an unbuilt query with no fields and no values.
    void Reset();
    // Empties SQL, SelectSQL, WhereSQL and the ORDER BY text; AClearSortOrder also clears the
    // sort numbers of the definition.
    void ClearSQL(bool AClearSortOrder);
    void ClearSortOrder();

    // Turns the query's inputs into the statement in SQL when they changed: the base text (SelectSQL,
    // or the definition's select), the WHERE lines of the definition's values (bound as parameters
    // named after their columns), WhereSQL, ORDER BY and OPTION (FAST n). A query bound to no
    // definition keeps the text its caller wrote. Leaves the SQL marked unchanged, also on failure.
    virtual void CreateSQL();
    // " WITH (<hints>) " for TableHintSet; hand-written selects put it after the table name.
    std::string GetTableHintSQL() const;
    // SelectSQL becomes the count of the definition's table.
    void SelectCount();
    // The rows of the count select (SelectSQL keeps it); 0 without a row.
    int Count();
    // One WhereSQL line per field: "AND <field> = :<param>", or "AND -1 <> :<param>" for the
    // field "?"; both lists are ";"-separated.
    void CreateParams(const std::string& AFieldNames, const std::string& AParamNames);
    // Selects every row with a blank 4095-character work column TABLE_MAPPING.
    void AddMappingFieldStr();
    // Selects every row with a Null VirtMapping column and a TABLE_MAPPING lookup of ALookUpField
    // into the same table.
    void AddMappingField(const std::string& ALookUpField);
    virtual void SQLChanged() { FSqlChanged = true; }
    // A hook run once before the first open.
    virtual void AddFields() { FieldsAdded = true; }
    // Run before each open with smAuto: the client's field definitions from the definition's data
    // columns (not under smCustom, not relation columns; Required, and currency and precision of
    // special numeric columns, from the column) and a lookup field for every visible lookup
    // column, the client created when needed; then FieldsCreated is announced. ClientOnly is kept
    // for descendants: the query's own fields always come from its statement.
    virtual void CreateCustomFields(bool ClientOnly);

    // Typed access by column name. On an open query (ActiveDataset open) the current dataset's
    // field; on a closed one the definition's value, Null reading as the neutral value, and every
    // write going through SetValues. Without a definition closed writes change nothing.
    std::string AsString(const std::string& N);
    // Closed: the condition becomes [oiwEquals].
    void SetAsString(const std::string& N, const std::string& Value);
    bool AsBoolean(const std::string& N);
    void SetAsBoolean(const std::string& N, bool Value);
    int AsInteger(const std::string& N);
    void SetAsInteger(const std::string& N, int Value);
    Currency AsCurrency(const std::string& N);
    void SetAsCurrency(const std::string& N, Currency Value);
    double AsFloat(const std::string& N);
    void SetAsFloat(const std::string& N, double Value);
    double AsReal(const std::string& N) { return AsFloat(N); }
    void SetAsReal(const std::string& N, double Value) { SetAsFloat(N, Value); }
    // Closed: the value converted without a Null test (a Null value raises the conversion error).
    TDateTime AsDateTime(const std::string& N);
    void SetAsDateTime(const std::string& N, TDateTime Value);
    TDateTime AsSQLTimeStamp(const std::string& N) { return AsDateTime(N); }
    void SetAsSQLTimeStamp(const std::string& N, TDateTime Value) { SetAsDateTime(N, Value); }
    std::string AsCSV(const std::string& N) { return AsString(N); }
    // Closed: the condition becomes [oiwIN] over the comma-separated Value.
    void SetAsCSV(const std::string& N, const std::string& Value);
    // The open dataset's field; nil when closed.
    TField* AsBlob(const std::string& N);
    // Open: the field takes AValue's content; closed: nothing.
    void SetAsBlob(const std::string& N, const TField& AValue);
    bool IsNull(const std::string& N);
    // The column's NULL test and comparison; on an open query niwNone and [oiwEquals], and writing
    // them there raises.
    TNullInWhere AsNULL(const std::string& N);
    void SetAsNULL(const std::string& N, TNullInWhere Value);
    TOperatorInWhereSet Operation(const std::string& N);
    void SetOperation(const std::string& N, TOperatorInWhereSet Value);
    // Open: the current dataset's field value; closed: the column's value (unassigned without a
    // definition).
    Variant Values(const std::string& N);
    // Open: the query's own field. Closed: the column's value; an unprepared query's statement is
    // to be built anew, a prepared one whose statement has the column's parameter keeps it and
    // takes the value at once. Any error raises "<class>.SetValues: Attribute '<N>' doesn't
    // exist! (Value = <value>)".
    void SetValues(const std::string& N, const Variant& Value);
    // The largest value of the column over the browsing dataset's rows, from 0 (the position is
    // kept); -1 when not browsing.
    int MaxInt(const std::string& N);
    // The current dataset has a field named AFieldName (case-insensitive).
    bool FieldExist(const std::string& AFieldName);
    // Appends "(v1,v2,...)" of the column over the open dataset's rows to ACSV, leaving the
    // dataset at its end; False (ACSV unchanged) when closed or empty.
    bool GetDSFieldCSV(const std::string& AFieldName, std::string& ACSV);

    // The related query of the first column whose related query's definition is ATableName's.
    TExtQuery* LookupDataset(const std::string& ATableName) const;
    // Removes every column that is neither a key nor named (exact case) in the ";"-list AFields.
    void DeleteAttributes(const std::string& AFields);
    // The related query of the relation column AFieldName, created on first use (owned, on this
    // query's state, with the schema's definition of its table) and synchronised when it is not.
    // Without a definition the message "Relation: TableDef not assigned!" is shown and nil returned.
    TExtQuery* Relation(const std::string& AFieldName);
    // ABasicTab becomes the column's related query when it has none (bound to this query's state);
    // the column is synchronised and its related query returned. Nil without a definition.
    TExtQuery* Relation(const std::string& AFieldName, TExtQuery* ABasicTab);
    // AValue: every relation column follows the current row now; else each is marked to be
    // synchronised by its next Relation.
    void SyncronizeAll(bool AValue);
    bool AutoSync() const { return FAutoSync; }
    void SetAutoSync(bool Value);

    // Row changes. On an open query the dataset's own; on a closed one they set the mode of
    // ExecSQL: Insert and Append an INSERT of the values set next; Edit an UPDATE of the rows the
    // values set so far identify (those values then give way to the new ones); Delete a DELETE of
    // the rows the values identify.
    void Insert() override;
    void Append() override;
    void Edit() override;
    void Delete() override;
    void Post() override;
    // Builds the statement of the mode set by Insert, Edit or Delete and runs it; refuses the
    // default read-only state. With ADoReset the query is reset after the run, failed or not.
    virtual int ExecSQL(bool ExecDirect, bool ADoReset);
    int ExecSQL(bool ExecDirect = false) override { return ExecSQL(ExecDirect, false); }
    // The connection's last identity value; False when it is not above 0.
    bool GetIdentity(int& IdentityValue);
    // Names joined by ";" that stand for the definition's key columns; none here.
    virtual std::string GetPrimaryKeyNames() { return {}; }
    // The AIndex-th key name (from 0); empty when there is none.
    std::string PrimaryKey(int AIndex);

    // The client dataset that keeps the rows callers browse and edit, fed through a provider of
    // this query; created on first use. New rows of a table with an auto-increment column get
    // the temporary keys -1, -2, ... until the server assigns real ones.
    TBasicClient* Client();
    bool HasClient() const { return FClient != nullptr; }
    // The client when it exists and is open, else the query itself.
    TDataSet* ActiveDataset();
    // The client's pending changes, a pending edit or insert posted first.
    bool Modified();
    // Reopens the client (created when UseClient) or the query and, with a definition and
    // AKeyValue1 >= 0, moves to the row whose first key is AKeyValue1 (0: the first row) or, with
    // AKeyValue2 >= 0, whose first two keys are the two values.
    void ReloadDataset(int AKeyValue1, int AKeyValue2, bool UseClient);
    // Every message the client announces; nothing here.
    virtual void ClientUpdate(TzoObserver* /*Sender*/, int /*Msg*/, TObject* /*Data*/) {}
    TzoObserver& ClientObserver() { return *FClientObserver; }
    // Called with the query once its client exists.
    TDataSetNotifyEvent AfterClientCreated;
    // Fired with the query when the client starts a new row, before its temporary key is set.
    TDataSetNotifyEvent OnNewRecord;

    // The query's own copy of its definition; nil when bound to none.
    TTableDef* TableDef() const { return FTableDef.get(); }
    // Copies ADef's name and columns (values and conditions reset); nil frees the copy.
    void SetTableDef(const TTableDef* ADef);

    const TSQLTableHintSet& TableHintSet() const { return FTableHintSet; }
    void SetTableHintSet(const TSQLTableHintSet& Value);
    const TSelectModeSet& SelectMode() const { return FSelectMode; }
    void SetSelectMode(const TSelectModeSet& Value);
    TStrings& SelectSQL() { return FSelectSQL; }
    TStrings& WhereSQL() { return FWhereSQL; }
    const std::string& OrderBySQL() const { return FOrderBySQL; }
    void SetOrderBySQL(const std::string& Value);
    bool SqlIsChanged() const { return FSqlChanged; }
    TExecSQLMode ExecSQLMode() const { return FExecSQLMode; }
    void SetExecSQLMode(TExecSQLMode Value) { FExecSQLMode = Value; }

    int OptionFast = 0;
    bool ReconnectEnabled = true;
    // Stored for the callers; the query traces nothing and makes no process diagnostics, so its
    // Trace is always nil.
    bool TraceEnabled = false;
    TDbProcess* Trace() const { return nullptr; }

protected:
    // Names the component after its class: "ExtQuery", "ExtQuery1", ... A descendant calls it
    // from its constructor so that the name follows its own class.
    void NameComponent();
    // Builds the statement when it changed, then prepares it.
    std::unique_ptr<IDbDriverCommand> CreateCommand(TSQLConnection& connection) override;

    virtual void DoAfterClientCreated(TDataSet* ADataSet);
    // Without a client the query is the relations' source and they follow its scrolls; the
    // relations are synchronised before the AfterScroll handler runs.
    void DoAfterScroll() override;
    // A related query freed elsewhere leaves its column.
    void Notification(TComponent* AComponent, TOperation operation) override;

    bool FieldsAdded = false;
    bool FSqlChanged = true;

private:
    void Initialize();
    TDataSetProvider* CreateProvider();
    std::string ProviderComponentName() const;
    void ClientNewRecord();
    void CreateLookupField(TAttribute& AColumn);
    // Moves ADataSet to the first row whose key columns hold AKeys; false (at the first row) when
    // none does.
    bool LocateKeys(TDataSet& ADataSet, const std::vector<int>& AKeys);
    // The recovery of a failed open; False when the first exception is to propagate.
    bool RecoverOpen(const Exception& AError);
    int ClassifyOpenError(const std::string& AMessage);
    void ReopenAfterRecovery(int ACode);
    // A parameter CreateSQL binds once the text stands: a column's value, or (Column nil) an item of
    // an IN list given as text.
    struct TPendingBinding {
        std::string Param;
        const TAttribute* Column = nullptr;
        std::string Item;
    };
    // The WHERE lines of the definition's values; gives the number of conditions counted.
    int AddConditions(std::vector<TPendingBinding>& ABindings);
    // "<Q> in (:<name>_In1,...)" with one parameter per item of the column's text value.
    std::string InListCondition(const TAttribute& AColumn, std::vector<TPendingBinding>& ABindings) const;
    std::string QualifiedName(const TAttribute& AColumn) const;
    // Binds AColumn's value to the parameter AParamName by the column's type.
    void CreateParamSQL(const TAttribute& AColumn, const std::string& AParamName);
    // The ORDER BY text of the sort numbers; empty when no column has one.
    std::string SortOrderSQL() const;
    void StartWhereClause();
    void BuildInsert();
    void BuildUpdate();
    // The parameter of AColumnName's new value in an UPDATE: its own name unless the WHERE lines
    // hold that parameter already.
    std::string NewValueParamName(const std::string& AColumnName) const;
    void BuildDelete();
    // The provider flags of the fields after an open: only the definition's own columns are
    // written, and its keys find the row.
    void SetUpdateFlags();
    void SetSelectOfTable(const std::string& AMethod, const std::string& AColumns);
    // The open dataset typed access acts on; nil when the query is closed.
    TDataSet* OpenDataset();
    TField& OpenField(const std::string& N) { return OpenDataset()->FieldByName(N); }
    // Typed access through a kind of column (TStringColumn, TIntegerColumn, ... beside the
    // accessors): the open dataset's field, or the definition's value and SetValues when closed.
    template <typename TKind> typename TKind::Type ReadColumn(const std::string& N);
    template <typename TKind>
    void WriteColumn(const std::string& N, const typename TKind::Type& Value,
                     const TOperatorInWhereSet* AOperator);
    // SetValues with the condition set first when AOperator is given.
    void StoreValue(const std::string& N, const Variant& Value, const TOperatorInWhereSet* AOperator);
    void BindRelated(TExtQuery& ARelated);
    // Makes the related query of AColumn (a hidden relation column) select what the current row
    // of this query, or its definition when closed, relates to.
    void Syncronize(TAttribute& AColumn);
    // Raises, naming the relation, unless every local key pairs with a foreign key the related
    // definition holds.
    void CheckRelationKeys(const TAttribute& AColumn, const TTableDef& ARelatedDef,
                           const std::vector<std::string>& ALocalKeys,
                           const std::vector<std::string>& AForeignKeys) const;
    void SetRelatedKey(TDataSet& ASource, TExtQuery& ARelated, const std::string& ALocalKey,
                       const std::string& AForeignKey);
    void SetAllRelatedKeys(TDataSet& ASource, TExtQuery& ARelated, const std::string& ALocalKey,
                           const std::string& AForeignKey);

    std::unique_ptr<TTableDef> FTableDef;
    TStringListFX FSelectSQL{this};
    TStringListFX FWhereSQL{this};
    std::string FOrderBySQL;
    bool FCustomOrderBy = false;
    TSQLTableHintSet FTableHintSet{TSQLTableHint::sthNoLock};
    TSelectModeSet FSelectMode{TSelectMode::smParam};
    TExecSQLMode FExecSQLMode = TExecSQLMode::esqlNone;
    TBasicClient* FClient = nullptr;
    std::unique_ptr<TzoObserver> FClientObserver;
    std::string FAutoIncFieldName;
    int FId = -1;
    bool FAutoSync = false;
    // Related datasets that synchronising closed because this query had no current row.
    std::vector<const TDataSet*> FClosedBySync;
};

// The base of the generated typed accessors: they read and write the columns of FExtQuery, which
// must outlive them.
class TTableAccess : public TObject {
public:
    explicit TTableAccess(TExtQuery* Owner) : FExtQuery(Owner) {}
    std::string ClassName() const override { return "TTableAccess"; }

protected:
    TExtQuery* FExtQuery;
};

// The name a component of ClassName takes under AOwner: the class name without its leading "T"
// ("Dummy" when nothing is left), followed by the first number that makes it free in AComponent
// and each of its owners (none for the first).
std::string UniqueComponentName(const TComponent& AComponent, const std::string& ClassName);

// A query for hand-written SQL on a connection state. An open that fails on a lost connection for
// another reason than a lock time-out reconnects the state (not the default "ReadOnlyState"), so
// that the next open runs on a renewed connection; the error still reaches the caller.
class TExtSQLQuery : public TBaseQuery {
public:
    using TBaseQuery::TBaseQuery;
    std::string ClassName() const override { return "TExtSQLQuery"; }

    void SetActive(bool Value) override;
};

class TFieldName : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    std::string ClassName() const override { return "TFieldName"; }

    std::string FieldName;
};

// A ";"-separated list of field names as a collection.
class TFieldNames : public TCollection {
public:
    TFieldNames();
    explicit TFieldNames(const std::string& FieldNames);
    std::string ClassName() const override { return "TFieldNames"; }

    // Replaces the items with the names of FieldNames.
    void Parse(const std::string& FieldNames);
    TFieldName* Add(const std::string& AFieldName);
    using TCollection::IndexOf;
    // The first item of that name, compared case-insensitively; -1 when none.
    int IndexOf(const std::string& FieldName) const;
    TFieldName* Items(int I) const;
    // The names joined by ";".
    std::string Names() const;
    void SetNames(const std::string& Value) { Parse(Value); }
};
