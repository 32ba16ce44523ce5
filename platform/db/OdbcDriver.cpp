/*
 * Implements an ODBC connection behind IDbDriverConnection and builds its connection string.
 * TOdbcConnection owns an environment handle and a connection handle. Open connects them, and when
 * the server reports itself as SQLite it also starts a session and installs catalogue views and
 * routines; Prepare then turns each text into SQLite steps, run ahead of a final statement that
 * alone takes parameters. BeginTransaction turns autocommit off, and Commit or Rollback turn it
 * back on, releasing any shared-session locks either way. Close, also run by the destructor, frees
 * only the connection handle, so a later Open reuses the environment.
 */
#include "platform/db/OdbcDriver.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

#include "platform/db/DbErrors.h"
#include "platform/db/DbText.h"
#include "platform/db/OdbcCommand.h"
#include "platform/db/OdbcHandles.h"
#include "platform/db/OdbcSqliteMode.h"
#include "platform/db/SqliteCatalogue.h"
#include "platform/db/SqliteDialect.h"

namespace {

using namespace odbc;

class TOdbcConnection : public IDbDriverConnection {
public:
    TOdbcConnection() = default;
    ~TOdbcConnection() override { Close(); }
    TOdbcConnection(const TOdbcConnection&) = delete;
    TOdbcConnection& operator=(const TOdbcConnection&) = delete;

    void Open(const TStrings& params) override {
        // A second Open on a live connection does nothing; the environment is created once per
        // object and set to ODBC 3 behaviour before any connection handle is taken from it.
        if (!FDbc.Empty())
            return;
        if (FEnv.Empty()) {
            if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, FEnv.Out())))
                throw TDBXError("Connection failure: the ODBC environment cannot be created", 0);
            SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        }
        Check(SQLAllocHandle(SQL_HANDLE_DBC, FEnv, FDbc.Out()), SQL_HANDLE_ENV, FEnv);
        // A configured string is passed unchanged; otherwise one is built from OdbcDriver,
        // HostName, Database, User_Name and Password.
        const std::string configured = params.Values("OdbcConnectionString");
        const WString text = ToWide(configured.empty() ? BuildOdbcConnectionString(params) : configured);
        const SQLRETURN rc = SQLDriverConnectW(FDbc, nullptr, const_cast<SQLWCHAR*>(text.c_str()),
                                               static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                               SQL_DRIVER_NOPROMPT);
        if (!Succeeded(rc)) {
            // The diagnostics are read before Reset, because resetting disconnects and frees the
            // handle they belong to.
            TDiagnostics d = Diagnose(SQL_HANDLE_DBC, FDbc);
            FDbc.Reset();
            throw TDBXError(d.Message.empty() ? std::string("Connection failure") : d.Message, d.NativeError);
        }
        // A fresh connection runs in autocommit, so a flag left from an earlier connection is
        // cleared.
        FInTransaction = false;
        FSqlite = SameDbmsName("SQLite");
        if (FSqlite) {
            // If any SQLite setup step throws, Close drops the session and the handle so the
            // object is left unconnected, and the error is passed on.
            try {
                StartSession(params);
                // Each view and catalogue statement is run directly, named by its own text in
                // errors.
                for (const std::string& view :
                     TSqliteDialect::ServerCatalogueViews(params.Values("Database")))
                    ExecDirect(FDbc, view, view);
                for (const std::string& statement : SqliteCatalogueStatements(RegisteredServerRoutines()))
                    ExecDirect(FDbc, statement, statement);
            } catch (...) {
                Close();
                throw;
            }
        }
    }

    void Close() override {
        // Returning at once when unconnected makes the destructor's call after an explicit Close
        // do nothing.
        if (FDbc.Empty())
            return;
        if (FMode.Sessions) {
            // A session that cannot be struck off is cleared as stale by the next connect.
            try {
                FMode.Sessions->Disconnect(FSpid);
            } catch (const std::exception&) {
            }
            FMode.Sessions.reset();
        }
        // An open transaction is rolled back explicitly before the handle is disconnected and
        // freed.
        if (FInTransaction)
            SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
        FDbc.Reset();
        FInTransaction = false;
    }

    bool Connected() const override { return !FDbc.Empty(); }

    int64_t ExecuteDirect(const std::string& sql) override {
        CheckOpen();
        // Other servers get the text directly; SQLite texts go through Prepare to be translated,
        // and every row is fetched and dropped before the count is read.
        if (!FSqlite)
            return ExecDirect(FDbc, sql, sql);
        std::unique_ptr<IDbDriverCommand> command = Prepare(sql);
        command->Execute();
        while (command->Fetch()) {
        }
        return command->RowsAffected();
    }

    std::unique_ptr<IDbDriverCommand> Prepare(const std::string& sql) override {
        CheckOpen();
        if (!FSqlite)
            return MakeOdbcCommand(FDbc, sql, sql, CountParams(sql), std::vector<SQLSMALLINT>{});
        // SQLite takes the framework's texts in its own dialect: every step but the last runs on
        // its own ahead of the last, which alone may take parameters.
        std::vector<std::string> texts;
        // FSpid is passed so the dialect can write it in place of @@spid.
        const std::vector<TSqliteStep> steps = TSqliteDialect::Translate(sql, FSpid);
        for (const TSqliteStep& step : steps) {
            std::optional<std::string> text = SqliteText(step, sql);
            if (text)
                texts.push_back(std::move(*text));
        }
        // Example: steps giving texts A, B and C prepare C with CountParams(C) parameters and run
        // A then B before each execution of C; steps that give no text leave both empty.
        std::string last = texts.empty() ? std::string() : std::move(texts.back());
        if (!texts.empty())
            texts.pop_back();
        for (const std::string& text : texts) {
            // Only the last text is bound, so a parameter marker in any earlier one is refused
            // before anything runs.
            if (CountParams(text) > 0)
                throw TDBXError("Parameters in a statement of a batch in statement: " + sql, 0);
        }
        const int params = CountParams(last);
        return MakeSqliteModeCommand(
            MakeOdbcCommand(FDbc, sql, std::move(last), params, std::vector<SQLSMALLINT>{}, std::move(texts)),
            steps, FMode);
    }

    std::unique_ptr<IDbDriverCommand> PrepareProc(const std::string& schemaName, const std::string& procName,
                                                  const std::vector<TDbProcParamDesc>& params) override {
        CheckOpen();
        // Builds ODBC call escape syntax. Example: schema "dbo", procedure "p" and params result,
        // input, output give "{? = call [dbo].[p](?, ?)}" with directions output, input, output
        // and a count of 3, the return value included.
        std::string text = "{";
        std::vector<SQLSMALLINT> directions;
        size_t first = 0;
        // Only a first parameter counts as the result; ptResult at a later position falls to the
        // default and is bound as input.
        if (!params.empty() && params[0].ParamType == ptResult) {
            text += "? = ";
            directions.push_back(SQL_PARAM_OUTPUT);
            first = 1;
        }
        text += "call ";
        if (!schemaName.empty())
            text += QuoteName(schemaName) + ".";
        text += QuoteName(procName) + "(";
        for (size_t i = first; i < params.size(); ++i) {
            text += i == first ? "?" : ", ?";
            switch (params[i].ParamType) {
            case ptOutput:
                directions.push_back(SQL_PARAM_OUTPUT);
                break;
            case ptInputOutput:
                directions.push_back(SQL_PARAM_INPUT_OUTPUT);
                break;
            default:
                directions.push_back(SQL_PARAM_INPUT);
                break;
            }
        }
        text += ")}";
        return MakeOdbcCommand(FDbc, text, text, static_cast<int>(params.size()), directions);
    }

    void BeginTransaction(TDBXIsolation isolation) override {
        CheckOpen();
        // ReadCommitted is the starting level; SnapShot has no level of its own here and is taken
        // as serializable.
        SQLULEN level = SQL_TXN_READ_COMMITTED;
        switch (isolation) {
        case TDBXIsolation::DirtyRead:
            level = SQL_TXN_READ_UNCOMMITTED;
            break;
        case TDBXIsolation::RepeatableRead:
            level = SQL_TXN_REPEATABLE_READ;
            break;
        case TDBXIsolation::Serializable:
        case TDBXIsolation::SnapShot:
            level = SQL_TXN_SERIALIZABLE;
            break;
        case TDBXIsolation::ReadCommitted:
            break;
        }
        // Drivers that offer one level only refuse the attribute; the transaction still begins.
        SQLSetConnectAttr(FDbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), 0);
        // Turning autocommit off is what opens the transaction; if it fails, the error is raised
        // before FInTransaction is set.
        Check(
            SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_HANDLE_DBC, FDbc);
        FInTransaction = true;
    }

    void Commit() override { EndTransaction(SQL_COMMIT); }
    void Rollback() override { EndTransaction(SQL_ROLLBACK); }
    bool InTransaction() const override { return !FDbc.Empty() && FInTransaction; }

private:
    // The session of an embedded database: in its sessions file when the database is a file, so
    // that every connection of the database lists it and meets its locks.
    void StartSession(const TStrings& params) {
        const std::string file = SqliteSessionsFile(params.Values("Database"));
        // A configured connection string names its database itself: no sessions file is known.
        if (!file.empty() && params.Values("OdbcConnectionString").empty()) {
            TStringList sessionParams;
            sessionParams.Assign(params);
            sessionParams.SetValues("Database", file);
            const std::string text = BuildOdbcConnectionString(sessionParams);
            SQLHENV env = FEnv;
            // The factory opens the sessions file over this connection's environment, with a
            // string that names that file as the database.
            FMode.Sessions = SharedSqliteSessions(file, [&] { return OpenOdbcSessionsFile(env, text); });
        }
        // Without a sessions file the process id comes from the dialect alone, and no other
        // connection sees this session.
        FSpid = FMode.Sessions ? FMode.Sessions->Connect() : TSqliteDialect::NextProcessId();
        FMode.Dbc = FDbc;
        FMode.Spid = FSpid;
        // The mode reads the flag through this callback, so it sees each change rather than a
        // value copied now.
        FMode.InTransaction = [this] { return FInTransaction; };
    }

    // Ends the transaction; its row locks end with it, also when that fails.
    void EndTransaction(SQLSMALLINT completion) {
        CheckOpen();
        try {
            EndServerTransaction(completion);
        } catch (...) {
            if (FMode.Sessions)
                FMode.Sessions->Release(FSpid);
            throw;
        }
        if (FMode.Sessions)
            FMode.Sessions->Release(FSpid);
    }

    void EndServerTransaction(SQLSMALLINT completion) {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, completion);
        // On failure a failed commit is followed by a rollback, the flag is cleared and autocommit
        // restored before the error is raised, so the connection is left outside any transaction.
        if (!Succeeded(rc)) {
            TDiagnostics d = Diagnose(SQL_HANDLE_DBC, FDbc);
            if (completion == SQL_COMMIT)
                SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
            FInTransaction = false;
            SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            throw TDBXError(d.Message.empty() ? std::string("Transaction end failed") : d.Message,
                            d.NativeError);
        }
        FInTransaction = false;
        Check(
            SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
            SQL_HANDLE_DBC, FDbc);
    }

    bool SameDbmsName(const char* name) const {
        SQLWCHAR buffer[64] = {};
        SQLSMALLINT length = 0;
        if (!Succeeded(SQLGetInfoW(FDbc, SQL_DBMS_NAME, buffer, sizeof buffer, &length)))
            return false;
        // The reported length is in bytes; it is turned into characters and capped one short of
        // the buffer so a truncated name stays in bounds. Example: 12 bytes with 2-byte SQLWCHAR
        // give 6 characters, "SQLite".
        const size_t chars = std::min(static_cast<size_t>(length) / sizeof(SQLWCHAR), std::size(buffer) - 1);
        return dbtext::SameText(ToUtf8(buffer, chars), name);
    }

    // SQLite's own statement for a step of the dialect; nullopt for a savepoint step outside a
    // transaction, which does nothing there. Errors name `sql`.
    std::optional<std::string> SqliteText(const TSqliteStep& step, const std::string& sql) const {
        switch (step.Kind) {
        case TSqliteStep::TKind::Declare:
        case TSqliteStep::TKind::SetVariable:
        case TSqliteStep::TKind::Exec:
            // The batch's variables and procedures live in the embedded driver only.
            throw TDBXError("Batch variables and EXEC are not offered over ODBC in statement: " + sql, 0);
        case TSqliteStep::TKind::Sql:
            return step.Text;
        case TSqliteStep::TKind::LockTimeOut:
            return "PRAGMA busy_timeout = " + std::to_string(step.Value < 0 ? INT32_MAX : step.Value);
        default:
            return TSqliteDialect::ActionText(step, FInTransaction);
        }
    }

    // A closed connection is reported with the lost-connection text and code, as a broken link is.
    void CheckOpen() const {
        if (FDbc.Empty())
            throw TDBXError(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
    }

    TOdbcEnvironment FEnv;
    TOdbcConnectionHandle FDbc;
    bool FInTransaction = false;
    bool FSqlite = false;
    // The process id written in place of @@spid on SQLite, which has none of its own.
    int FSpid = 0;
    // State shared with the SQLite-mode commands: the connection handle, the process id, the
    // sessions and the transaction flag callback.
    TSqliteModeSession FMode;
};

// Every character is kept and only "}" is doubled, so "a}b" becomes "{a}}b}".
std::string Braced(const std::string& value) {
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

// Only what the connection-string grammar needs braced is braced (a value holding ";", "{" or "}",
// or with a blank at either end), so that no value can add an attribute; others go as they are,
// since some drivers do not unbrace values (a path such as "Program Files (x86)").
std::string Quoted(const std::string& value) {
    // Example: "srv" goes as it is, while "a;b" becomes "{a;b}" and " x" becomes "{ x}".
    const bool plain = value.find_first_of(";{}") == std::string::npos && !value.empty() &&
                       !std::isspace(static_cast<unsigned char>(value.front())) &&
                       !std::isspace(static_cast<unsigned char>(value.back()));
    return plain ? value : Braced(value);
}

} // namespace

std::string BuildOdbcConnectionString(const TStrings& params) {
#if defined(_WIN32)
    const char* defaultDriver = "SQL Server";
#else
    const char* defaultDriver = "FreeTDS";
#endif
    // Without OdbcDriver the platform default is used, always braced.
    std::string driver = params.Values("OdbcDriver");
    if (driver.empty())
        driver = defaultDriver;
    std::string text = "DRIVER=" + Braced(driver) + ";";
    const struct {
        const char* Param;
        const char* Key;
    } keys[] = {{"HostName", "SERVER"}, {"Database", "DATABASE"}, {"User_Name", "UID"}, {"Password", "PWD"}};
    for (const auto& key : keys) {
        const std::string value = params.Values(key.Param);
        if (!value.empty())
            text += std::string(key.Key) + "=" + Quoted(value) + ";";
    }
    // Without a user name a trusted connection is asked for, even when a password was given.
    // Example on Windows: HostName "srv" and Database "a;b" give "DRIVER={SQL
    // Server};SERVER=srv;DATABASE={a;b};Trusted_Connection=Yes;".
    if (params.Values("User_Name").empty())
        text += "Trusted_Connection=Yes;";
    return text;
}

std::unique_ptr<IDbDriverConnection> CreateOdbcDriver() {
    return std::make_unique<TOdbcConnection>();
}
