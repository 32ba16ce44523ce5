#pragma once
// Schema maintenance for SQL Server: builders of the texts that create and change tables,
// columns, constraints and indexes, guarded operations that run them on a connection state,
// catalogue selects, scripts split at GO lines, agent job checks and database options.
//
// A guarded operation logs, runs its statement, checks that the caller's transaction survived,
// and on an error asks ADialogEvent (when set and IgnoreAllErrors is off) what to do: 3 aborts
// (EAbort with the error's message), 4 runs the operation again, 5 gives False, 8 gives False and
// ignores every later error of the process; another answer raises the error again. Without a
// callback the error is swallowed and the result is False.

#include <functional>
#include <memory>
#include <string>

#include "framework/data/DataComponents.h"
#include "framework/util/SystemTL.h"

enum TConstraintType { ctFKey, ctPKey, ctDefault, ctIndex, ctUnique };

// The caller's answer to a failed operation: ModalResult (0 on entry), the question naming the
// operation and object, the error text, and 1 when the state was inside a transaction, else 0.
using TDialogEvent = std::function<void(int& ModalResult, const std::string& QuestMsg,
                                        const std::string& Description, int AStatusCode)>;

// Process-wide switches: the transaction check after each statement (on from load), and whether
// a caller chose to ignore every further error (off at load).
bool& CheckTransactionCount();
bool& IgnoreAllErrors();

class TMSSQLRDBFX : public TExtQuery {
public:
    using TExtQuery::TExtQuery;
    std::string ClassName() const override { return "TMSSQLRDBFX"; }

    // ---- Text builders; none touches the database.

    // ALengthDefault is accepted and not used.
    static std::string AddColumnSQL(const std::string& ANameTable, const std::string& AName,
                                    const std::string& AType, const std::string& ADefaultValue, int ALength,
                                    int ALengthDefault, bool AllowNulls, bool Tmp, bool IsIdentity,
                                    bool IsComputed, const std::string& AText);
    // Adds the CREATE TABLE lines of AColumn's rows (Name, Type, Length, AllowNull, IsIdentity,
    // IsComputed, Text). A default of ADConstraint (NameColumn, Value) is used once: its row is
    // deleted.
    static void AddTableSQL(TStrings& SQL, const std::string& ANameTable, TDataSet& AColumn,
                            TDataSet* ADConstraint);
    // ANestedHelper is the row of a key's index (Clustered, FillFactor) with its columns (Name,
    // Descending) in the dataset field ColumnIndex.
    static std::string AddConstraintSQL(TConstraintType AType, const std::string& ANameTable,
                                        TDataSet& AConstraintDS, TDataSet& ANestedDS,
                                        TDataSet* ANestedHelper);
    static std::string DeleteColumnSQL(const std::string& ANameTable, const std::string& AName);
    // ObjectType is left out when empty; so is the table in front of OldName.
    static std::string RenameObjectSQL(const std::string& OldName, const std::string& NewName,
                                       const std::string& ANameTable, const std::string& ObjectType);
    static std::string DeleteSPObjectSQL(const std::string& ANameObject);
    static std::string DeleteUDFObjectSQL(const std::string& ANameObject);
    static std::string DeleteViewObjectSQL(const std::string& ANameObject);
    static std::string EnableAllTriggersSQL(bool Enabled);

    // ---- Guarded operations.

    // The table is TableDS's Name.
    static bool CreateTable(TDialogEvent& ADialogEvent, TXState* AState, TDataSet& TableDS,
                            TDataSet& ColumnDS, TDataSet* ADConstraint);
    static bool DeleteTable(TDialogEvent& ADialogEvent, TXState* AState, const std::string& AName);
    static bool DeleteColumn(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                             const std::string& AName);
    // ASQL runs unchanged.
    static bool AddConstraint(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                              const std::string& AName, const std::string& ASQL);
    // Drops the constraint, or else the index of that name; a foreign key only when it exists.
    static bool DeleteConstraint(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                                 const std::string& AName, TConstraintType AType);
    static bool HandleTriggers(TDialogEvent& ADialogEvent, TXState* AState, bool Enabled);

    // ---- Column update.

    // Adds (Add) or changes the column AColumnDS is on. AColumnDS holds the table's columns as they
    // shall be, OldColumnDS as they are (on the same column), ADConstraintDS the defaults. The
    // column changes in place through a temporary column, or else the table is rebuilt as Tmp_ +
    // ANameTable, its rows copied, and renamed; a rebuild sets AllColumnsUseTmpTable and adds the
    // new columns to OldColumnDS. Guarded as the operations above.
    static bool UpdateColumn(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                             TDataSet& AColumnDS, TDataSet& OldColumnDS, TDataSet& ADConstraintDS, bool Add,
                             bool& AllColumnsUseTmpTable);
    // Copies Id, Name, Type, Length, LengthDefault and AllowNull of AColumnDS's row into
    // ColumnDS's row (in insert or edit state), clears its IsIdentity and posts it.
    static void UpdateColumn(TDataSet& ColumnDS, TDataSet& AColumnDS);

    // ---- Catalogue selects: each sets the query's select text (and WHERE lines and order where
    // the listing has them); the caller opens the query.

    void SelectTableList();
    // Descriptions come from sysProperties when AMSSQLServerVersion contains "2000".
    void SelectTableColumnList(const std::string& AMSSQLServerVersion);
    void SelectIndexColumnList();
    void SelectIndexColumnStatisticList();
    // The parameter forms take :TableName or :Name; the others set it to the name given.
    void SelectPkey();
    void SelectPkey(const std::string& ATableName);
    void SelectFkey();
    void SelectFkey(const std::string& ATableName);
    void SelectDefaultConstraint();
    void SelectDefaultConstraint(const std::string& ATableName);
    void SelectConstraintIsDisabled();
    void SelectConstraintIsDisabled(const std::string& AName);
    void SelectConstraintIsForReplication();
    void SelectConstraintIsForReplication(const std::string& AName);
    void SelectObjectText();
    void SelectTriggers();
    void SelectObjects(const TDbObjectTypeSet& ADbObjectTypeSet);
    // The count of the constraint :Name of the kind :ConstraintType (ctPKey, ctFKey or ctDefault).
    void DeleteConstraintSQL();

    // ---- Cached catalogue queries: one process-wide query each, made on first use and moved to
    // the state of each call.

    static TMSSQLRDBFX* GetPrimaryKey(const std::string& ATableName, TXState* AState);
    static TMSSQLRDBFX* GetForeignKey(const std::string& ATableName, TXState* AState);
    static TMSSQLRDBFX* GetDefaultConstraint(const std::string& ATableName, TXState* AState);
    static bool GetConstraintIsDisabled(const std::string& AName, TXState* AState);
    // True also for a constraint that does not exist.
    static bool GetConstraintIsForReplication(const std::string& AName, TXState* AState);
    // The index statistics, its client dataset open; read once.
    static TMSSQLRDBFX* IndexStatistic(TXState* AState);

    // ---- Server, scripts and jobs.

    // The seven characters after "SQL Server " in the server's version text (its year and edition
    // word), the whole text when it has no such words, empty without a row.
    static std::string GetMSSQLVersion(TXState* AState);
    static bool IsSQLJobExisting(const std::string& ASQLJobID, TXState* AState);
    // False also when the job list cannot be read (the error is logged).
    static bool IsSQLJobRunning(const std::string& AJobID, TXState* AState);
    // Runs Script batch by batch, split at lines that read GO; False for an empty script and when
    // an error was ignored (guarded as the operations above).
    static bool ExecFileScript(TDialogEvent& ADialogEvent, TXState* AState, const TStrings& Script,
                               const std::string& AFileName);
    // The file names recorded in ScriptsOnce; the table is made when it does not exist.
    static void MakeScriptList(TXState* AState, TStrings& AStringList);
    static void SaveScriptDoneOnce(TXState* AState, const std::string& AFileName);
    // Records each entry that begins with ":", without it.
    static void SaveScriptList(TXState* AState, const TStrings& AStringList);
    // Ends every other connection to the database; errors are logged, never raised.
    static void DisconnectDbAllSessions(TXState* AState, const std::string& ADatabaseName);
    static void UpdateCompatibilityMode(TXState* AState);
    static void UpdateSetOptions(TXState* AState);
    static void UpdateSingleMode(TXState* AState, bool Value);

private:
    void SetSelectLines(std::initializer_list<const char*> ALines);
    void SetWhereLines(std::initializer_list<const char*> ALines);
};
