/*
 * Gives an ODBC connection to the embedded engine the session behaviour of the embedded driver.
 * TOdbcSessionsFile runs the shared sessions store's statements on a connection it owns, and binds
 * each value with a type taken from the value itself. TSqliteModeCommand wraps the command of one
 * text. At construction it folds the text's steps into flags, a lock list and a lock timeout. At
 * Execute it sets the timeout, fills the process list, takes the row locks and runs the wrapped
 * command, then records or ends the text's own transaction and releases locks when that
 * transaction ends.
 */
#include "platform/db/OdbcSqliteMode.h"

#include "platform/db/OdbcCommand.h"
#include "platform/db/OdbcHandles.h"

#include <optional>

namespace odbc {

namespace {

// The sessions file on a connection of its own, in autocommit.
class TOdbcSessionsFile : public TSqliteSessions {
public:
    // Takes ownership of a handle that is already connected and creates the tables at once, so a
    // failure surfaces from the constructor.
    explicit TOdbcSessionsFile(SQLHDBC adopted) : FDbc(adopted) { CreateTables(); }

protected:
    std::vector<std::vector<Variant>> Run(const std::string& sql,
                                          const std::vector<Variant>& values) override {
        // The parameter count is read from the text itself, and ftUnknown lets each value's own
        // variant type choose how it is bound.
        auto command = MakeOdbcCommand(FDbc, sql, sql, CountParams(sql), {});
        for (size_t i = 0; i < values.size(); ++i)
            command->BindParam(static_cast<int>(i), values[i], ftUnknown);
        command->Execute();
        std::vector<std::vector<Variant>> rows;
        // Every fetched row is copied in full, column by column, so the result does not depend on
        // the command once it is returned.
        while (command->Fetch()) {
            std::vector<Variant> row;
            for (int c = 0; c < command->ColumnCount(); ++c)
                row.push_back(command->GetValue(c));
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    TOdbcConnectionHandle FDbc;
};

// The command of one text: its values are kept for the statements that select the rows to lock.
class TSqliteModeCommand : public TForwardingCommand {
public:
    // The steps are scanned once. Any step may set a flag, the last lock-timeout step wins, and
    // locks keep step order. FValues gets one slot per parameter of the wrapped command.
    TSqliteModeCommand(std::unique_ptr<IDbDriverCommand> inner, const std::vector<TSqliteStep>& steps,
                       TSqliteModeSession& session)
        : TForwardingCommand(std::move(inner)), FSession(session),
          FValues(static_cast<size_t>(ParamCount())) {
        for (const TSqliteStep& step : steps) {
            FReadsProcesses = FReadsProcesses || step.ReadsProcesses;
            FEndsTransaction = FEndsTransaction || step.Kind == TSqliteStep::TKind::CommitTransaction ||
                               step.Kind == TSqliteStep::TKind::RollbackTransaction;
            FBeginsTransaction = FBeginsTransaction || step.Kind == TSqliteStep::TKind::BeginTransaction;
            if (step.Kind == TSqliteStep::TKind::LockTimeOut)
                FLockTimeOut = step.Value;
            for (const TSqliteRowLock& lock : step.Locks)
                FLocks.push_back(lock);
        }
    }

    // Each bound value is also kept with its type for LockRows. at() throws for an index beyond
    // the wrapped command's parameter count.
    void BindParam(int index, const Variant& value, TFieldType dataType) override {
        Inner().BindParam(index, value, dataType);
        FValues.at(static_cast<size_t>(index)) = {value, dataType};
    }
    void Execute() override {
        // The timeout is set before any lock is taken, so a SET LOCK_TIMEOUT in this text already
        // applies to this text's own locks.
        if (FLockTimeOut)
            FSession.LockTimeOut = *FLockTimeOut;
        // Without a sessions store, only this connection's own session is listed.
        if (FReadsProcesses) {
            const std::vector<TSqliteSession> sessions =
                FSession.Sessions ? FSession.Sessions->Processes()
                                  : std::vector<TSqliteSession>{LocalSqliteSession(FSession.Spid)};
            for (const std::string& text : TSqliteDialect::ProcessListStatements(sessions))
                ExecDirect(FSession.Dbc, text, SQL());
        }
        // Locks are taken before the wrapped command runs, so the rows are held before the text
        // touches them.
        for (const TSqliteRowLock& lock : FLocks)
            LockRows(lock);
        Inner().Execute();
        // The transaction flags change only after the wrapped command has run.
        if (FBeginsTransaction)
            FSession.TextTransaction = true;
        if (FEndsTransaction) {
            FSession.TextTransaction = false;
            Release();
        }
    }

private:
    // Runs the lock's selecting text with the last ParamCount bound values of the command. For
    // example, with 5 values and a lock of 2 parameters, values 3 and 4 are bound. Column 0 of
    // each result row is read as a rowid.
    void LockRows(const TSqliteRowLock& lock) {
        if (!FSession.Sessions)
            return;
        auto rows = MakeOdbcCommand(FSession.Dbc, SQL(), lock.Text, lock.ParamCount, {});
        const size_t first = FValues.size() - static_cast<size_t>(lock.ParamCount);
        for (int i = 0; i < lock.ParamCount; ++i) {
            const auto& [value, dataType] = FValues[first + static_cast<size_t>(i)];
            rows->BindParam(i, value, dataType);
        }
        rows->Execute();
        std::vector<int64_t> rowids;
        while (rows->Fetch())
            rowids.push_back(rows->GetInt64(0));
        // When no rows match, nothing is locked and nothing is released.
        if (rowids.empty())
            return;
        FSession.Sessions->Lock(FSession.Spid, lock.Table, rowids, FSession.LockTimeOut);
        // Outside a transaction a lock ends with its statement.
        if (!FSession.InTransaction() && !FSession.TextTransaction)
            Release();
    }

    void Release() {
        if (FSession.Sessions)
            FSession.Sessions->Release(FSession.Spid);
    }

    TSqliteModeSession& FSession;
    // One value and field type per parameter, indexed as bound.
    std::vector<std::pair<Variant, TFieldType>> FValues;
    std::vector<TSqliteRowLock> FLocks;
    std::optional<int> FLockTimeOut;
    bool FReadsProcesses = false;
    bool FEndsTransaction = false;
    bool FBeginsTransaction = false;
};

} // namespace

// Returns nullptr when the handle cannot be allocated, when the driver connection fails without a
// prompt, or when creating the tables throws.
std::unique_ptr<TSqliteSessions> OpenOdbcSessionsFile(SQLHENV env, const std::string& connectionString) {
    TOdbcConnectionHandle dbc;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, dbc.Out())))
        return nullptr;
    const WString text = ToWide(connectionString);
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(text.c_str()),
                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!Succeeded(rc))
        return nullptr;
    try {
        // Release hands the handle over to the sessions object, which then owns it.
        return std::make_unique<TOdbcSessionsFile>(dbc.Release());
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The session is held by reference, so it must outlive the returned command.
std::unique_ptr<IDbDriverCommand> MakeSqliteModeCommand(std::unique_ptr<IDbDriverCommand> inner,
                                                        const std::vector<TSqliteStep>& steps,
                                                        TSqliteModeSession& session) {
    return std::make_unique<TSqliteModeCommand>(std::move(inner), steps, session);
}

} // namespace odbc
