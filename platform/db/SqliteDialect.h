#pragma once
// TSqliteDialect: turns the SQL Server texts the framework sends into steps the embedded engine
// runs. Table hints, TOP n, "dbo." prefixes and N'' prefixes are rewritten; @@spid, @@trancount,
// @@identity, @@rowcount, @@error and @@version become the engine's values; master..sysprocesses
// and master..sysdatabases become the connection's views of ServerCatalogueViews; IsNull( and len( become its
// functions (getdate and space are functions the driver registers). SET LOCK_TIMEOUT, SET
// TRANSACTION ISOLATION LEVEL and the savepoint statements and batches become driver steps. A
// text it cannot translate raises TDBXError naming the statement.

#include <string>
#include <vector>

struct TSqliteStep {
    enum class TKind {
        Sql,              // Text is the engine's statement
        LockTimeOut,      // Value: milliseconds, -1 for no limit
        Isolation,        // Value: 1 for read uncommitted, else 0
        Savepoint,        // Text: name; runs only inside a transaction
        RollbackTo,       // Text: name; runs only inside a transaction
        BeginTransaction, // BEGIN TRAN
        CommitTransaction,
        RollbackTransaction
    };
    TKind Kind = TKind::Sql;
    std::string Text;
    int Value = 0;
    // Positional parameters ('?') the step takes.
    int ParamCount = 0;
};

class TSqliteDialect {
public:
    // `spid` is the connection's process id, written in place of @@spid.
    static std::vector<TSqliteStep> Translate(const std::string& sql, int spid);
    // The statements that create the connection's own views of the server's process list and
    // database list: one process (the connection itself, blocked by none) and one database
    // (databaseName).
    static std::vector<std::string> ServerCatalogueViews(int spid, const std::string& databaseName);
};
