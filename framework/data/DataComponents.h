#pragma once
// The framework's query components. TExtQuery: the table query. Bound to a copy of a table
// definition it builds its own statement; bound to none it runs the text its caller put into SQL
// unchanged. Opening it recovers once from a lock time-out of a row-locking read (retried without
// the row lock) and from a lost connection (the state reconnects and the open is repeated).
// TExtStoredProc: a stored procedure on a connection state, run again once on a renewed
// connection. TExtSQLQuery: a hand-written query that renews its connection after a failed open.

#include "framework/data/BaseX.h"
#include "framework/data/DBProcess.h"
#include "framework/data/DataClasses.h"
#include "platform/db/SqlStoredProc.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Threads.h"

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
    // A hook run before each open, creating fields from the definition.
    virtual void CreateCustomFields(bool /*ClientOnly*/) {}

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
    bool TraceEnabled = false;

protected:
    // Names the component after its class: "ExtQuery", "ExtQuery1", ... A descendant calls it
    // from its constructor so that the name follows its own class.
    void NameComponent();
    // Builds the statement when it changed, then prepares it.
    std::unique_ptr<IDbDriverCommand> CreateCommand(TSQLConnection& connection) override;

    bool FieldsAdded = false;
    bool FSqlChanged = true;

private:
    void Initialize();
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
    void SetSelectOfTable(const std::string& AMethod, const std::string& AColumns);

    std::unique_ptr<TTableDef> FTableDef;
    TStringListFX FSelectSQL{this};
    TStringListFX FWhereSQL{this};
    std::string FOrderBySQL;
    bool FCustomOrderBy = false;
    TSQLTableHintSet FTableHintSet{TSQLTableHint::sthNoLock};
    TSelectModeSet FSelectMode{TSelectMode::smParam};
    TExecSQLMode FExecSQLMode = TExecSQLMode::esqlNone;
};

// The name a component of ClassName takes under AOwner: the class name without its leading "T"
// ("Dummy" when nothing is left), followed by the first number that makes it free in AComponent
// and each of its owners (none for the first).
std::string UniqueComponentName(const TComponent& AComponent, const std::string& ClassName);

// A stored procedure bound to a connection state (the default state unless given one), in schema
// "dbo". A run that fails on a dead connection reconnects the state and runs once more, unless a
// transaction was open, which is reported as a broken connection. Every error reaches the caller
// as Exception "<class>.ExecProc Exception: <message>\rLast SQL:". With TraceEnabled and a
// logger, parameters are logged before and after each run.
class TExtStoredProc : public TSQLStoredProc, public IState {
public:
    explicit TExtStoredProc(TComponent* AOwner);
    TExtStoredProc(TComponent* AOwner, const std::string& AProcedureName, TXState* AState, bool Prepare);
    ~TExtStoredProc() override;
    std::string ClassName() const override { return "TExtStoredProc"; }

    TXState* State() const { return FState; }
    TXState* GetState() const override { return FState; }
    // Nil clears the state and unbinds the connection. A dead connection met while binding is
    // reconnected once (with ReconnectEnabled) and bound again.
    void SetState(TXState* Value) override;

    int ExecProc() override;
    // Lock diagnosis: when the procedure's connection reports a lock time-out (or
    // LockRequestTimeOut says so), runs the procedure again on a worker thread while Trace, on
    // the default state, looks for the process blocking it. Gives the error code read; 0 unless
    // TraceEnabled, and 0 while Trace is still open on an earlier finding.
    int TraceProcessInfo(TExtStoredProc* AExtStoredProc, bool LockRequestTimeOut);

    // Nil until TraceProcessInfo first runs; owned by the procedure.
    TDbProcess* Trace() const { return FDbProcess; }
    bool TraceEnabled() const { return FTraceEnabled; }
    void SetTraceEnabled(bool Value) { FTraceEnabled = Value; }
    bool ReconnectEnabled() const { return FReconnectEnabled; }
    void SetReconnectEnabled(bool Value) { FReconnectEnabled = Value; }
    TDateTime ExecuteStart() const { return FExecuteStart; }
    TDateTime ExecuteEnd() const { return FExecuteEnd; }

protected:
    void Notification(TComponent* AComponent, TOperation operation) override;

private:
    int RunTraced();
    int RunRecovering();
    void LogParams(const std::string& AText, bool AOutput) const;
    void BindState(TXState* AState);

    TDateTime FExecuteStart = 0;
    TDateTime FExecuteEnd = 0;
    TDbProcess* FDbProcess = nullptr;
    bool FTraceEnabled = false;
    TXState* FState = nullptr;
    bool FReconnectEnabled = true;
    // Set while the lock diagnosis's worker runs the procedure: that run leaves Trace alone,
    // which the calling thread is using.
    bool FTracing = false;
};

// Runs a stored procedure's ExecProc once on its own thread, swallowing every exception.
class TESPThread : public TThread {
public:
    // Starts at once. ADirect is accepted for the callers' sake and not used.
    TESPThread(TExtStoredProc* AExtStoredProc, bool ADirect);
    ~TESPThread() override;

protected:
    void Execute() override;

private:
    TExtStoredProc* FExtStoredProc;
};

// A query for hand-written SQL on a connection state. An open that fails for another reason than
// a lock time-out reconnects the state (not the default "ReadOnlyState"), so that the next open
// runs on a renewed connection; the error still reaches the caller.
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
