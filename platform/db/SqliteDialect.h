#pragma once
// TSqliteDialect: turns the SQL Server texts the framework sends into steps the embedded engine
// runs. Table hints, TOP n, "dbo." prefixes and N'' prefixes are rewritten; "+" between texts
// becomes "||"; CONVERT to a text, to a number, to DATETIME from a text and to CHAR(8) with style
// 112 become the engine's expressions; "DELETE T" gains its FROM; a number written against the
// next word ("5ORDER BY") is separated from it. Batches of DECLARE, SET @v = ..., EXEC and the
// statements using the variables (named "@v" parameters the driver binds) become steps; a batch
// is split at those statements' first words as the server splits it. @@spid, @@trancount,
// @@identity, @@rowcount, @@error and @@version become the engine's values; master..sysprocesses
// and master..sysdatabases become the connection's process list and database view
// (ServerCatalogueViews), INFORMATION_SCHEMA.X the view information_schema_x, and object_id,
// OBJECTPROPERTY and user_name subqueries of the catalogue (SqliteCatalogue); IsNull( and len(
// become the engine's functions (getdate and space are functions the driver registers). A SELECT
// reading a table WITH (UPDLOCK) names the rows it locks (TSqliteStep::Locks). SET LOCK_TIMEOUT,
// SET TRANSACTION ISOLATION LEVEL and the savepoint statements and batches become driver steps.
// A text it cannot translate raises TDBXError naming the statement.

#include <optional>
#include <string>
#include <vector>

#include "platform/db/SqliteSessions.h"

// The rows a statement reads with an update lock on a table: Text selects their rowids, with
// the statement's last ParamCount positional parameters.
struct TSqliteRowLock {
    std::string Table;
    std::string Text;
    int ParamCount = 0;
};

struct TSqliteStep {
    enum class TKind {
        Sql,              // Text is the engine's statement
        LockTimeOut,      // Value: milliseconds, -1 for no limit
        Isolation,        // Value: 1 for read uncommitted, else 0
        Savepoint,        // Text: name; runs only inside a transaction
        RollbackTo,       // Text: name; runs only inside a transaction
        BeginTransaction, // BEGIN TRAN
        CommitTransaction,
        RollbackTransaction,
        Declare,     // Variable: a batch variable, Null until set
        SetVariable, // Variable := the one value of the statement Text
        Exec         // Procedure: a registered procedure; Text selects its arguments as one row
    };
    TKind Kind = TKind::Sql;
    std::string Text;
    int Value = 0;
    // Positional parameters ('?') the step takes.
    int ParamCount = 0;
    // The batch variable of Declare and SetVariable ("@Name").
    std::string Variable;
    std::string Procedure;
    // Per argument of Exec: the variable that receives it back (an OUTPUT argument), else empty.
    std::vector<std::string> Outputs;
    // The row locks a SELECT takes (table hint UPDLOCK or XLOCK) before it runs.
    std::vector<TSqliteRowLock> Locks;
    // The statement reads the process list, which the driver fills before it runs.
    bool ReadsProcesses = false;
};

class TSqliteDialect {
public:
    // `spid` is the connection's process id, written in place of @@spid.
    static std::vector<TSqliteStep> Translate(const std::string& sql, int spid);
    // The engine's statement of a driver step that has one (isolation, savepoints inside a
    // transaction, transaction control), shared by both drivers; none for the others.
    static std::optional<std::string> ActionText(const TSqliteStep& step, bool inTransaction);
    // The statements that create the connection's own process list (sysprocesses, filled by
    // ProcessListStatements) and database list (one database, databaseName).
    static std::vector<std::string> ServerCatalogueViews(const std::string& databaseName);
    // The statements that fill the process list with these sessions.
    static std::vector<std::string> ProcessListStatements(const std::vector<TSqliteSession>& sessions);
    // A process id for a connection that has no sessions file; unique in this process.
    static int NextProcessId();
};
