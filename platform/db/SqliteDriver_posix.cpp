/*
 * Implements the embedded-engine driver behind CreateSqliteDriver. TSqliteConnection opens an
 * existing database file, registers functions, joins the sessions file and creates the catalogue
 * views. Its Prepare translates each SQL Server text into steps through TSqliteDialect and
 * prepares each engine statement once. TSqliteCommand runs those steps in order on each Execute,
 * keeping batch variables in a map and taking row locks before UPDLOCK reads. The last step's
 * statement, or the rows of a procedure it calls, is the result that Fetch and the Get methods
 * read. Values cross through BindValue, ValueOf and SetResult, with dates as sortable text, and
 * every step goes through TSqliteConnection::Step, which waits for locks up to the lock time-out.
 */
#include "platform/db/SqliteDriver.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/db/DbErrors.h"
#include "platform/db/DbServerRoutines.h"
#include "platform/db/DbText.h"
#include "platform/db/SqliteCatalogue.h"
#include "platform/db/SqliteDialect.h"
#include "platform/db/SqliteSessions.h"
#include "platform/db/SqliteSettings.h"

namespace {

// Lock time-out before SET LOCK_TIMEOUT is sent (milliseconds).
constexpr int DefaultBusyTimeOut = 5000;

// Dates are stored as "yyyy-mm-dd hh:nn:ss.zzz" so that they sort and compare as text.
std::string DateText(TDateTime value) {
    // DecodeDate and DecodeTime split the value; each field prints zero-padded, so 250
    // milliseconds ends the text in ".250" and texts of four-digit years all have the same length.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute,
                  second, msec);
    return buffer;
}

// Accepts a date alone, or a date with hour and minute and optional seconds, parted by a blank or
// 'T'; any other text, or an invalid date, gives none.
std::optional<TDateTime> ParseDateText(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double fraction = 0.0;
    const std::string s(text);
    const int read =
        std::sscanf(s.c_str(), "%4d-%2d-%2d%*1[ T]%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second);
    // sscanf counts assigned fields only: 3 is a date alone and 5 or 6 a date with time; 4 (an
    // hour without minutes) and fewer than 3 are refused.
    if (read != 3 && read < 5)
        return std::nullopt;
    // The fraction is searched for from position 10, after the date part; atof of ".5" gives 0.5,
    // that is 500 ms.
    const size_t dot = s.find('.', 10);
    if (dot != std::string::npos)
        fraction = std::atof(s.c_str() + dot);
    TDateTime date = 0.0;
    TDateTime time = 0.0;
    // Rounding can reach 1000 (".9996" gives 999.6, rounded to 1000), which is held at 999 so the
    // time stays within its second.
    const int msec = static_cast<int>(std::lround(fraction * 1000.0));
    if (!TryEncodeDate(year, month, day, date) ||
        !TryEncodeTime(hour, minute, second, msec > 999 ? 999 : msec, time))
        return std::nullopt;
    return date + time;
}

// Turns an engine failure into TDBXError: lock conflicts get the server's fixed texts and codes,
// and any other failure carries the engine's message with the statement appended when one is
// given.
[[noreturn]] void RaiseEngineError(sqlite3* db, int rc, const std::string& sql, bool deadlock) {
    // Extended result codes are on (Open), so only the low byte tells the primary class;
    // SQLITE_BUSY_SNAPSHOT is a busy result that no wait can end, so it is reported as a deadlock.
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        if (deadlock || rc == SQLITE_BUSY_SNAPSHOT)
            throw TDBXError(DbServerErrors::Deadlock, DbServerErrors::DeadlockCode);
        throw TDBXError(DbServerErrors::LockTimeOut, DbServerErrors::LockTimeOutCode);
    }
    // db is null when there is no connection handle; sqlite3_errstr then gives the generic text of
    // rc.
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!sql.empty())
        message += " in statement: " + sql;
    throw TDBXError(message, rc);
}

// Maps a column's declared type to a field type and sets size from the first number in
// parentheses: "VARCHAR(50)" gives ftString with size 50; a null declaration (an expression
// column) gives ftUnknown with size 0.
TFieldType TypeOfDeclaration(const char* declared, int& size) {
    size = 0;
    if (declared == nullptr)
        return ftUnknown;
    std::string decl = dbtext::UpperCase(declared);
    // Everything from the parenthesis on is dropped and trailing blanks go, so "NUMERIC (19, 4)"
    // compares as "NUMERIC".
    const size_t paren = decl.find('(');
    if (paren != std::string::npos) {
        size = std::atoi(decl.c_str() + paren + 1);
        decl.erase(paren);
    }
    while (!decl.empty() && decl.back() == ' ')
        decl.pop_back();
    struct TMap {
        const char* Name;
        TFieldType Type;
    };
    static constexpr TMap types[] = {{"INTEGER", ftInteger},
                                     {"INT", ftInteger},
                                     {"SMALLINT", ftSmallint},
                                     {"TINYINT", ftByte},
                                     {"BIGINT", ftLargeint},
                                     {"BIT", ftBoolean},
                                     {"BOOLEAN", ftBoolean},
                                     {"FLOAT", ftFloat},
                                     {"REAL", ftFloat},
                                     {"DOUBLE", ftFloat},
                                     {"MONEY", ftBCD},
                                     {"SMALLMONEY", ftBCD},
                                     {"DECIMAL", ftBCD},
                                     {"NUMERIC", ftBCD},
                                     {"DATETIME", ftTimeStamp},
                                     {"SMALLDATETIME", ftTimeStamp},
                                     {"DATETIME2", ftTimeStamp},
                                     {"TIMESTAMP", ftTimeStamp},
                                     {"DATE", ftDate},
                                     {"TIME", ftTime},
                                     {"VARCHAR", ftString},
                                     {"CHAR", ftFixedChar},
                                     {"NVARCHAR", ftWideString},
                                     {"NCHAR", ftFixedWideChar},
                                     {"TEXT", ftMemo},
                                     {"NTEXT", ftWideMemo},
                                     {"BLOB", ftBlob},
                                     {"IMAGE", ftBlob},
                                     {"VARBINARY", ftVarBytes},
                                     {"BINARY", ftBytes},
                                     {"UNIQUEIDENTIFIER", ftGuid}};
    // Size and scale of decimals: "DECIMAL(19,4)" gives the scale as size, as the run-time does.
    if ((decl == "DECIMAL" || decl == "NUMERIC") && paren != std::string::npos) {
        // Example: for "DECIMAL(19,4)" the atoi above gave 19, and the comma gives size 4;
        // "DECIMAL(19)" gives size 0.
        const size_t comma = std::string(declared).find(',');
        size = comma == std::string::npos ? 0 : std::atoi(declared + comma + 1);
    }
    // Money types always have four decimals, which is their size here.
    if (decl == "MONEY" || decl == "SMALLMONEY")
        size = 4;
    for (const TMap& map : types) {
        if (decl == map.Name) {
            if (map.Type == ftGuid)
                size = 38;
            return map.Type;
        }
    }
    // Names not in the table fall back by substring: "MEDIUMINT" reads as ftInteger, "CHARACTER
    // VARYING" as ftString; INT is tested first.
    if (decl.find("INT") != std::string::npos)
        return ftInteger;
    if (decl.find("CHAR") != std::string::npos || decl.find("TEXT") != std::string::npos)
        return ftString;
    return ftUnknown;
}

// Types a column with no usable declaration from its current value's storage class: integer 42
// gives ftInteger, 3000000000 ftLargeint; text and null give ftString. value is read only for
// integers.
TFieldType TypeOfStorage(int storage, sqlite3_int64 value) {
    switch (storage) {
    case SQLITE_INTEGER:
        return value >= INT32_MIN && value <= INT32_MAX ? ftInteger : ftLargeint;
    case SQLITE_FLOAT:
        return ftFloat;
    case SQLITE_BLOB:
        return ftBlob;
    default:
        return ftString;
    }
}

// Declared ahead because TSqliteCommand holds a reference to its connection.
class TSqliteConnection;

// Deleter of TStatementOwner; finalizing a null statement does nothing, so an owner left empty by
// a failed prepare is harmless.
struct TFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
// The owner of a prepared statement.
using TStatementOwner = std::unique_ptr<sqlite3_stmt, TFinalize>;

// Declared ahead because the sessions file and the command read engine values before its
// definition at the end.
Variant ValueOf(sqlite3_value* value);

// One step of a command: an engine statement or a driver action.
struct TPreparedStep {
    // The translated step; Statement stays null for Declare and for driver action steps.
    TSqliteStep Step;
    TStatementOwner Statement;
    // The engine's indexes of the positional parameters, then of the batch variables' ones.
    std::vector<int> Positional;
    // Engine index and upper-case variable name ("@NAME") pairs, bound from FVariables before each
    // run of the statement.
    std::vector<std::pair<int, std::string>> Variables;
    // The procedure of an Exec step.
    TDbServerRoutine Routine;
    // The statements selecting the rows to lock (TSqliteStep::Locks), and the values bound to
    // the positional parameters, which they take too.
    std::vector<TStatementOwner> LockStatements;
    // One entry per positional parameter, written by BindParam only when the step has lock
    // statements, so LockRows can bind the same values again.
    std::vector<std::pair<Variant, TFieldType>> Bound;
};

// Binds a value to the engine's parameter `at`; the engine's result code.
int BindValue(sqlite3_stmt* s, int at, const Variant& value, TFieldType dataType) {
    // The field type only matters for doubles: a double bound for a date field becomes date text,
    // so it compares with stored dates.
    const bool dateType =
        dataType == ftDate || dataType == ftDateTime || dataType == ftTimeStamp || dataType == ftTime;
    switch (value.VarType()) {
    case TVarType::varEmpty:
    case TVarType::varNull:
        return sqlite3_bind_null(s, at);
    case TVarType::varBoolean:
        return sqlite3_bind_int(s, at, value.AsBoolean() ? 1 : 0);
    case TVarType::varInteger:
    case TVarType::varInt64:
        return sqlite3_bind_int64(s, at, value.AsInt64());
    case TVarType::varDouble:
        return dateType ? sqlite3_bind_text(s, at, DateText(value.AsFloat()).c_str(), -1, SQLITE_TRANSIENT)
                        : sqlite3_bind_double(s, at, value.AsFloat());
    case TVarType::varCurrency: {
        const Currency c = value.AsCurrency();
        // A whole amount such as 12.00 binds as the integer 12, exact in the engine; any amount
        // with a fraction goes as a double.
        return c.Raw() % Currency::Scale == 0 ? sqlite3_bind_int64(s, at, c.Raw() / Currency::Scale)
                                              : sqlite3_bind_double(s, at, c.ToDouble());
    }
    case TVarType::varDate:
        return sqlite3_bind_text(s, at, DateText(value.AsDateTime()).c_str(), -1, SQLITE_TRANSIENT);
    case TVarType::varString: {
        const std::string text = value.AsString();
        return sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    }
    // Any other variant type is refused with the engine's misuse code, which every caller raises.
    return SQLITE_MISUSE;
}

// Runs a prepared batch: Execute walks FSteps in order, and the last step's statement, or its
// procedure's rows, is the result the readers use.
class TSqliteCommand : public IDbDriverCommand {
public:
    TSqliteCommand(TSqliteConnection& connection, std::string sql, std::vector<TPreparedStep> steps);
    TSqliteCommand(const TSqliteCommand&) = delete;
    TSqliteCommand& operator=(const TSqliteCommand&) = delete;

    const std::string& SQL() const override { return FSQL; }
    int ParamCount() const override { return FParamCount; }
    void BindParam(int index, const Variant& value, TFieldType dataType) override;
    void Execute() override;
    int ColumnCount() const override;
    const TDbColumnInfo& Column(int index) const override;
    bool Fetch() override;
    // While an EXEC's procedure rows are the result, each reader forwards to FProcResult;
    // otherwise it reads the current row of the last step's statement.
    bool IsNull(int column) override {
        return FProcResult ? FProcResult->IsNull(column)
                           : sqlite3_column_type(Result(), column) == SQLITE_NULL;
    }
    int64_t GetInt64(int column) override {
        return FProcResult ? FProcResult->GetInt64(column) : sqlite3_column_int64(Result(), column);
    }
    double GetDouble(int column) override {
        return FProcResult ? FProcResult->GetDouble(column) : sqlite3_column_double(Result(), column);
    }
    std::string_view GetText(int column) override;
    Currency GetCurrency(int column) override;
    TDateTime GetDateTime(int column) override;
    Variant GetValue(int column) override;
    int64_t RowsAffected() const override { return FRowsAffected; }
    Variant GetOutputParam(int) override { return Null(); }
    void Reset() override;

private:
    // The result is always the last step's statement; null when that step is an action or Declare.
    sqlite3_stmt* Result() const { return FSteps.back().Statement.get(); }
    // How often the engine has prepared the result's statement anew.
    int Prepares() const;
    void RunStep(TPreparedStep& step, bool last);
    void BindVariables(TPreparedStep& step);
    void LockRows(TPreparedStep& step, size_t n);
    void RunProcedure(TPreparedStep& step, bool last);
    void MakeColumns() const;

    TSqliteConnection& FConnection;
    std::string FSQL;
    std::vector<TPreparedStep> FSteps;
    // Sum of the steps' positional parameters, counted by the engine in Prepare, so it matches the
    // indexes BindParam walks.
    int FParamCount = 0;
    int64_t FRowsAffected = 0;
    // Execute steps the last statement once; this says its first row is waiting for the first
    // Fetch.
    bool FPendingRow = false;
    // True once the last statement has no more rows; Fetch then returns false without stepping.
    bool FDone = true;
    // Built on demand by MakeColumns; mutable because Column is const.
    mutable std::vector<TDbColumnInfo> FColumns;
    mutable bool FColumnsMade = false;
    // Every column has a declared type, so the column list holds for every run of the statement
    // as it was prepared when the list was made; the engine prepares it anew after a change of
    // the schema.
    mutable bool FColumnsFixed = false;
    // The reprepare count when the list was made; a different count after a run means the list is
    // rebuilt.
    mutable int FColumnsPrepare = 0;
    // The batch's variables by upper-case name, for one run.
    std::map<std::string, Variant> FVariables;
    // The rows of a procedure that an EXEC as the last statement selects.
    std::unique_ptr<IDbDriverCommand> FProcResult;
};

// A registered C++ procedure; its rows, if any, come from the command it leaves in the call.
class TSqliteProcCommand : public IDbDriverCommand {
public:
    // FSQL only names the call; FValues starts with one empty value per parameter.
    TSqliteProcCommand(IDbDriverConnection& connection, std::string name, TDbServerProcedure procedure,
                       std::vector<TDbProcParamDesc> params)
        : FConnection(connection), FSQL("EXEC " + name), FProcedure(std::move(procedure)),
          FParams(std::move(params)), FValues(FParams.size()) {}

    const std::string& SQL() const override { return FSQL; }
    int ParamCount() const override { return static_cast<int>(FParams.size()); }
    // index is zero-based; at throws std::out_of_range past the last parameter, and the data type
    // is not used.
    void BindParam(int index, const Variant& value, TFieldType) override {
        FValues.at(static_cast<size_t>(index)) = value;
    }
    // The procedure gets the connection, the descriptions and the values; one that yields rows
    // leaves a command in ResultSet, executed here so Fetch can read it.
    void Execute() override {
        FResult.reset();
        TDbProcedureCall call{FConnection, FParams, FValues, nullptr, 0};
        FProcedure(call);
        FResult = std::move(call.ResultSet);
        FRowsAffected = call.RowsAffected;
        if (FResult)
            FResult->Execute();
    }
    int ColumnCount() const override { return FResult ? FResult->ColumnCount() : 0; }
    const TDbColumnInfo& Column(int index) const override { return FResult->Column(index); }
    // With no result set there are no rows; the readers below require FResult, so they follow a
    // Fetch that returned true.
    bool Fetch() override { return FResult && FResult->Fetch(); }
    bool IsNull(int column) override { return FResult->IsNull(column); }
    int64_t GetInt64(int column) override { return FResult->GetInt64(column); }
    double GetDouble(int column) override { return FResult->GetDouble(column); }
    std::string_view GetText(int column) override { return FResult->GetText(column); }
    Currency GetCurrency(int column) override { return FResult->GetCurrency(column); }
    TDateTime GetDateTime(int column) override { return FResult->GetDateTime(column); }
    Variant GetValue(int column) override { return FResult->GetValue(column); }
    int64_t RowsAffected() const override { return FRowsAffected; }
    Variant GetOutputParam(int index) override { return FValues.at(static_cast<size_t>(index)); }
    // Drops the rows; FValues keep the last call's values for GetOutputParam.
    void Reset() override { FResult.reset(); }

private:
    IDbDriverConnection& FConnection;
    std::string FSQL;
    TDbServerProcedure FProcedure;
    std::vector<TDbProcParamDesc> FParams;
    std::vector<Variant> FValues;
    std::unique_ptr<IDbDriverCommand> FResult;
    int64_t FRowsAffected = 0;
};

struct TCloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// The sessions file on a connection of its own, in autocommit.
class TSqliteSessionsFile : public TSqliteSessions {
public:
    // CreateTables runs on construction and may throw; OpenSessionsFile then yields no sessions.
    explicit TSqliteSessionsFile(sqlite3* db) : FDb(db) { CreateTables(); }

protected:
    // Runs one statement on the sessions file: values bind to ?1, ?2 and so on in order with no
    // field type, and all result rows return as Variants; any engine failure raises.
    std::vector<std::vector<Variant>> Run(const std::string& sql,
                                          const std::vector<Variant>& values) override {
        sqlite3_stmt* prepared = nullptr;
        int rc = sqlite3_prepare_v2(FDb.get(), sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr);
        TStatementOwner statement(prepared);
        if (rc != SQLITE_OK)
            RaiseEngineError(FDb.get(), rc, sql, false);
        for (size_t i = 0; i < values.size(); ++i) {
            rc = BindValue(prepared, static_cast<int>(i + 1), values[i], ftUnknown);
            if (rc != SQLITE_OK)
                RaiseEngineError(FDb.get(), rc, sql, false);
        }
        std::vector<std::vector<Variant>> rows;
        while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
            std::vector<Variant> row;
            for (int c = 0; c < sqlite3_column_count(prepared); ++c)
                row.push_back(ValueOf(sqlite3_column_value(prepared, c)));
            rows.push_back(std::move(row));
        }
        // Success ends in SQLITE_DONE; any other code, including busy after the wait, raises.
        if (rc != SQLITE_DONE)
            RaiseEngineError(FDb.get(), rc, sql, false);
        return rows;
    }

private:
    std::unique_ptr<sqlite3, TCloseDatabase> FDb;
};

// The sessions of a sessions file; none when the file cannot be opened (a folder without write
// access): the connection's locks and process list are then its own only.
std::unique_ptr<TSqliteSessions> OpenSessionsFile(const std::string& file, bool create) {
    // Without create, a sessions file that does not exist yet fails to open and the connection has
    // no sessions.
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
    std::unique_ptr<sqlite3, TCloseDatabase> owner(db);
    // owner closes any handle the engine handed back, which sqlite3_open_v2 can do even on
    // failure.
    if (rc != SQLITE_OK)
        return nullptr;
    // Waits up to the default lock wait while another connection holds the sessions file.
    sqlite3_busy_timeout(db, DefaultBusyTimeOut);
    // The file coordinates running connections only: it need not outlive a power failure.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    try {
        // The handle now belongs to the sessions object; if CreateTables throws, its already built
        // FDb member closes it.
        return std::make_unique<TSqliteSessionsFile>(owner.release());
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The driver's connection: owns the engine handle, the sessions, the process id and the lock wait
// that BusyHandler enforces.
class TSqliteConnection : public IDbDriverConnection {
public:
    ~TSqliteConnection() override { Close(); }

    void Open(const TStrings& params) override;
    void Close() override;
    bool Connected() const override { return FDb != nullptr; }
    int64_t ExecuteDirect(const std::string& sql) override;
    std::unique_ptr<IDbDriverCommand> Prepare(const std::string& sql) override;
    std::unique_ptr<IDbDriverCommand> PrepareProc(const std::string& schemaName, const std::string& procName,
                                                  const std::vector<TDbProcParamDesc>& params) override;
    void BeginTransaction(TDBXIsolation isolation) override;
    void Commit() override;
    void Rollback() override;
    // Autocommit off means a transaction is open.
    bool InTransaction() const override { return FDb != nullptr && sqlite3_get_autocommit(FDb.get()) == 0; }

    sqlite3* Db() const { return FDb.get(); }
    // Runs a driver action step; true when the step was one.
    bool RunAction(const TSqliteStep& step);
    // Locks rows for this session, waiting up to the lock time-out (nothing without a sessions
    // file); inside a transaction they stay locked until it ends.
    void TakeLocks(const std::string& table, const std::vector<int64_t>& rows);
    // Fills the process list (sysprocesses) with the database's sessions.
    void FillProcessList();
    // Steps a statement, waiting for locks up to the lock time-out; raises the server's texts.
    int Step(sqlite3_stmt* statement, const std::string& sql);
    void Exec(const std::string& sql);

private:
    static int BusyHandler(void* self, int count);
    void CheckOpen() const;
    void RegisterFunctions();
    void ReleaseLocks();

    std::unique_ptr<sqlite3, TCloseDatabase> FDb;
    // Null when the database has no sessions file or it could not be opened; locks and the process
    // list are then this connection's only.
    std::shared_ptr<TSqliteSessions> FSessions;
    // The value written for @@spid; from the sessions file, else from NextProcessId.
    int FSpid = 0;
    // Milliseconds; a negative value waits without limit, 0 gives up at once.
    int FBusyTimeOut = DefaultBusyTimeOut;
    // Set by BusyHandler at its first call in a step, so Step can tell a wait that ran out from a
    // busy result given without any wait.
    bool FBusyWaited = false;
    std::chrono::steady_clock::time_point FBusyStart;
};

TSqliteCommand::TSqliteCommand(TSqliteConnection& connection, std::string sql,
                               std::vector<TPreparedStep> steps)
    : FConnection(connection), FSQL(std::move(sql)), FSteps(std::move(steps)) {
    // Counts are the engine's, set by Prepare before the command is built.
    for (const TPreparedStep& step : FSteps)
        FParamCount += step.Step.ParamCount;
}

// Parameters are numbered across the whole batch: with steps taking 2 and 3, index 3 skips the
// first (leaving 1) and binds the second step's second positional parameter.
void TSqliteCommand::BindParam(int index, const Variant& value, TFieldType dataType) {
    // Find the statement that takes positional parameter `index`.
    for (TPreparedStep& step : FSteps) {
        if (index >= step.Step.ParamCount) {
            index -= step.Step.ParamCount;
            continue;
        }
        const int rc =
            BindValue(step.Statement.get(), step.Positional[static_cast<size_t>(index)], value, dataType);
        if (rc != SQLITE_OK)
            RaiseEngineError(FConnection.Db(), rc, FSQL, false);
        if (!step.LockStatements.empty())
            step.Bound[static_cast<size_t>(index)] = {value, dataType};
        return;
    }
    // Reached when index is at or past the batch's parameter total.
    throw TDBXError("Parameter index out of range in statement: " + FSQL, 0);
}

// Selects the rowids of the n-th row lock of the step with the step's values and locks them.
void TSqliteCommand::LockRows(TPreparedStep& step, size_t n) {
    sqlite3_stmt* s = step.LockStatements[n].get();
    sqlite3_reset(s);
    // A lock statement takes the step's last ParamCount positional values: with 3 bound and a lock
    // taking 2, it uses the values at 1 and 2.
    const size_t first = step.Bound.size() - static_cast<size_t>(step.Step.Locks[n].ParamCount);
    size_t positional = 0;
    for (int at = 1; at <= sqlite3_bind_parameter_count(s); ++at) {
        const char* name = sqlite3_bind_parameter_name(s, at);
        int rc = SQLITE_OK;
        if (name != nullptr) {
            // Named parameters are batch variables; one not yet set binds null.
            auto it = FVariables.find(dbtext::UpperCase(name));
            rc = BindValue(s, at, it == FVariables.end() ? Null() : it->second, ftUnknown);
        } else {
            const auto& [value, dataType] = step.Bound[first + positional++];
            rc = BindValue(s, at, value, dataType);
        }
        if (rc != SQLITE_OK)
            RaiseEngineError(FConnection.Db(), rc, FSQL, false);
    }
    // Each row's column 0 is a rowid; all are read and the statement reset before TakeLocks may
    // wait.
    std::vector<int64_t> rows;
    while (FConnection.Step(s, FSQL) == SQLITE_ROW)
        rows.push_back(sqlite3_column_int64(s, 0));
    sqlite3_reset(s);
    FConnection.TakeLocks(step.Step.Locks[n].Table, rows);
}

// Binds each batch variable the statement names to its current value, or null when not set in this
// run.
void TSqliteCommand::BindVariables(TPreparedStep& step) {
    for (const auto& [at, name] : step.Variables) {
        auto it = FVariables.find(name);
        const int rc =
            BindValue(step.Statement.get(), at, it == FVariables.end() ? Null() : it->second, ftUnknown);
        if (rc != SQLITE_OK)
            RaiseEngineError(FConnection.Db(), rc, FSQL, false);
    }
}

// The step's statement selects the arguments; output arguments go back to their variables.
void TSqliteCommand::RunProcedure(TPreparedStep& step, bool last) {
    // Reset first: the statement may still stand on the previous run's row.
    sqlite3_stmt* s = step.Statement.get();
    sqlite3_reset(s);
    BindVariables(step);
    // Step raises on any engine failure; the arguments are then read from the row it stands on.
    FConnection.Step(s, FSQL);
    const TDbServerRoutine& routine = step.Routine;
    // One entry per argument the EXEC passes; passing 2 arguments to a procedure of 3 leaves the
    // third Null.
    const size_t given = step.Step.Outputs.size();
    if (given > routine.Params.size())
        throw TDBXError("Procedure or function " + routine.Name + " has too many arguments specified.", 8144);
    std::vector<TDbProcParamDesc> params;
    std::vector<Variant> values;
    for (size_t i = 0; i < routine.Params.size(); ++i) {
        params.push_back({routine.Params[i].Name, routine.Params[i].DataType, routine.Params[i].ParamType});
        // Column i of the argument row is argument i.
        values.push_back(i < given ? ValueOf(sqlite3_column_value(s, static_cast<int>(i))) : Null());
    }
    // Reset before the procedure runs, so this statement holds no read of the database while the
    // procedure uses it.
    sqlite3_reset(s);
    TDbProcedureCall call{FConnection, params, values, nullptr, 0};
    routine.Procedure(call);
    // Only OUTPUT arguments write back, with what the procedure left in values.
    for (size_t i = 0; i < given; ++i) {
        if (!step.Step.Outputs[i].empty())
            FVariables[dbtext::UpperCase(step.Step.Outputs[i])] = values[i];
    }
    FRowsAffected = call.RowsAffected;
    if (call.ResultSet) {
        call.ResultSet->Execute();
        // As the batch's last statement, the procedure's rows become the command's result, read
        // through FProcResult.
        if (last) {
            FProcResult = std::move(call.ResultSet);
            FDone = false;
            return;
        }
        // Rows of an EXEC before the end of the batch are read and dropped.
        while (call.ResultSet->Fetch()) {
        }
    }
}

// Declare, SetVariable and Exec are handled here, driver actions by the connection; only what is
// left runs an engine statement.
void TSqliteCommand::RunStep(TPreparedStep& step, bool last) {
    switch (step.Step.Kind) {
    case TSqliteStep::TKind::Declare:
        // Declaring again resets the variable to Null.
        FVariables[dbtext::UpperCase(step.Step.Variable)] = Null();
        return;
    case TSqliteStep::TKind::SetVariable: {
        sqlite3_stmt* s = step.Statement.get();
        sqlite3_reset(s);
        BindVariables(step);
        const bool row = FConnection.Step(s, FSQL) == SQLITE_ROW;
        // Only column 0 of the first row counts; a SET whose select finds no row leaves the
        // variable Null.
        FVariables[dbtext::UpperCase(step.Step.Variable)] =
            row ? ValueOf(sqlite3_column_value(s, 0)) : Null();
        sqlite3_reset(s);
        return;
    }
    case TSqliteStep::TKind::Exec:
        RunProcedure(step, last);
        return;
    default:
        break;
    }
    // Actions such as the lock time-out, isolation, savepoints and transaction control have no
    // statement here.
    if (FConnection.RunAction(step.Step))
        return;
    // Refilled before each run, so the statement sees the sessions as they are now.
    if (step.Step.ReadsProcesses)
        FConnection.FillProcessList();
    // Locks come before the read so its rows are held by this session; each may wait up to the
    // lock time-out.
    for (size_t n = 0; n < step.LockStatements.size(); ++n)
        LockRows(step, n);
    sqlite3_stmt* s = step.Statement.get();
    sqlite3_reset(s);
    BindVariables(step);
    const int rc = FConnection.Step(s, FSQL);
    // The last step keeps its statement on the first row; Fetch continues from there.
    if (last) {
        FPendingRow = rc == SQLITE_ROW;
        FDone = rc != SQLITE_ROW;
        // sqlite3_changes counts only for a statement without result columns; a SELECT reports 0.
        FRowsAffected = sqlite3_column_count(s) == 0 ? sqlite3_changes(FConnection.Db()) : 0;
        return;
    }
    // Earlier steps run to their end, so all their writes happen and their statements finish
    // before the next step.
    int more = rc;
    while (more == SQLITE_ROW)
        more = FConnection.Step(s, FSQL);
    sqlite3_reset(s);
}

void TSqliteCommand::Execute() {
    if (FConnection.Db() == nullptr)
        throw TDBXError(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
    // A column list made from a fully declared statement is kept across runs; any other is rebuilt
    // from the new first row.
    FColumnsMade = FColumnsFixed;
    FPendingRow = false;
    FDone = true;
    FRowsAffected = 0;
    // Variables last one run: each batch starts with none declared.
    FVariables.clear();
    FProcResult.reset();
    for (size_t i = 0; i < FSteps.size(); ++i)
        RunStep(FSteps[i], i + 1 == FSteps.size());
    // If the engine prepared the result statement anew during this run (a schema change), the kept
    // list is dropped.
    FColumnsMade = FColumnsMade && Prepares() == FColumnsPrepare;
}

int TSqliteCommand::Prepares() const {
    // The reprepare count is cumulative for the statement; 0 when the last step has no statement.
    return Result() != nullptr ? sqlite3_stmt_status(Result(), SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
}

int TSqliteCommand::ColumnCount() const {
    if (FProcResult)
        return FProcResult->ColumnCount();
    // An EXEC's own statement selects its arguments, not rows of the command.
    if (FSteps.back().Step.Kind == TSqliteStep::TKind::Exec)
        return 0;
    return FSteps.back().Statement != nullptr ? sqlite3_column_count(Result()) : 0;
}

// Names come from the engine, types from declarations; an undeclared column is typed from the
// pending first row's value, or as ftString when no row is pending (an empty result).
void TSqliteCommand::MakeColumns() const {
    if (FColumnsMade)
        return;
    FColumns.clear();
    sqlite3_stmt* s = Result();
    const int count = ColumnCount();
    // Starts true and turns false at the first column whose declared type is unknown.
    FColumnsFixed = true;
    FColumnsPrepare = Prepares();
    for (int i = 0; i < count; ++i) {
        TDbColumnInfo info;
        info.Name = sqlite3_column_name(s, i);
        info.DataType = TypeOfDeclaration(sqlite3_column_decltype(s, i), info.Size);
        FColumnsFixed = FColumnsFixed && info.DataType != ftUnknown;
        if (info.DataType == ftUnknown)
            info.DataType =
                FPendingRow ? TypeOfStorage(sqlite3_column_type(s, i), sqlite3_column_int64(s, i)) : ftString;
        FColumns.push_back(std::move(info));
    }
    FColumnsMade = true;
}

const TDbColumnInfo& TSqliteCommand::Column(int index) const {
    if (FProcResult)
        return FProcResult->Column(index);
    MakeColumns();
    return FColumns.at(static_cast<size_t>(index));
}

// Execute already stepped to the first row; the first Fetch returns it without stepping, and later
// calls step the engine.
bool TSqliteCommand::Fetch() {
    if (FProcResult)
        return FProcResult->Fetch();
    if (FPendingRow) {
        // Columns are made while the first row is still current, so undeclared columns are typed
        // from its values.
        MakeColumns();
        FPendingRow = false;
        return true;
    }
    if (FDone)
        return false;
    const int rc = FConnection.Step(Result(), FSQL);
    FDone = rc != SQLITE_ROW;
    return !FDone;
}

// The view points into the engine's buffer and is valid only until the next step or reset of the
// statement or another conversion of that column.
std::string_view TSqliteCommand::GetText(int column) {
    if (FProcResult)
        return FProcResult->GetText(column);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Result(), column));
    if (text == nullptr)
        return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(Result(), column))};
}

// Integers are whole amounts, doubles are converted, text is parsed and null reads as zero.
Currency TSqliteCommand::GetCurrency(int column) {
    if (FProcResult)
        return FProcResult->GetCurrency(column);
    sqlite3_stmt* s = Result();
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return Currency::FromInt(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT:
        return Currency::FromDouble(sqlite3_column_double(s, column));
    case SQLITE_NULL:
        return Currency();
    default:
        return Currency::FromString(std::string(GetText(column)));
    }
}

// Numbers are taken as TDateTime values as they stand and null reads as 0.0; text must be in a
// form ParseDateText accepts, else EConvertError names it.
TDateTime TSqliteCommand::GetDateTime(int column) {
    if (FProcResult)
        return FProcResult->GetDateTime(column);
    sqlite3_stmt* s = Result();
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, column);
    case SQLITE_NULL:
        return 0.0;
    default:
        break;
    }
    const std::string_view text = GetText(column);
    if (auto value = ParseDateText(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
}

// The field type decides first; integer field types convert only integer storage, so text stored
// in an INT column falls through to the storage switch and comes back as text.
Variant TSqliteCommand::GetValue(int column) {
    if (FProcResult)
        return FProcResult->GetValue(column);
    sqlite3_stmt* s = Result();
    const int storage = sqlite3_column_type(s, column);
    if (storage == SQLITE_NULL)
        return Null();
    switch (Column(column).DataType) {
    case ftBoolean:
        return Variant(sqlite3_column_int64(s, column) != 0);
    case ftSmallint:
    case ftInteger:
    case ftByte:
        if (storage == SQLITE_INTEGER)
            return Variant(static_cast<int>(sqlite3_column_int64(s, column)));
        break;
    case ftLargeint:
        if (storage == SQLITE_INTEGER)
            return Variant(static_cast<int64_t>(sqlite3_column_int64(s, column)));
        break;
    case ftBCD:
    case ftFMTBcd:
    case ftCurrency:
        // Money and decimals go through GetCurrency whatever their storage.
        return Variant(GetCurrency(column));
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return Variant::FromDate(GetDateTime(column));
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(s, column);
        if (v >= INT32_MIN && v <= INT32_MAX)
            return Variant(static_cast<int>(v));
        return Variant(static_cast<int64_t>(v));
    }
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(s, column));
    default:
        return Variant(std::string(GetText(column)));
    }
}

// sqlite3_reset ends any open read so its locks go; the statements keep their bindings.
void TSqliteCommand::Reset() {
    FPendingRow = false;
    FDone = true;
    FProcResult.reset();
    for (TPreparedStep& step : FSteps) {
        if (step.Statement != nullptr)
            sqlite3_reset(step.Statement.get());
    }
}

void TSqliteConnection::Open(const TStrings& params) {
    if (FDb != nullptr)
        return;
    // Params are read by name; Database is required.
    const std::string path = params.Values("Database");
    if (path.empty())
        throw TDBXError("Connection failure: no database file given (parameter Database)", 0);
    // An existing file only: a missing one is an error, never a new empty database.
    const bool readOnly = dbtext::SameText(params.Values("ReadOnly"), "True");
    const int access = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // db can be set even on failure; its message is read before it is closed.
        const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw TDBXError("Connection failure: cannot open database \"" + path + "\": " + message, rc);
    }
    FDb.reset(db);
    const std::string lockTimeOut = params.Values("LockTimeOut");
    // atoi reads "-1" as no limit and a text that is not a number as 0, with which every busy lock
    // fails at once.
    FBusyTimeOut = lockTimeOut.empty() ? DefaultBusyTimeOut : std::atoi(lockTimeOut.c_str());
    // Extended codes let RaiseEngineError see SQLITE_BUSY_SNAPSHOT; the handler puts the wait in
    // FBusyTimeOut in place of the engine's own.
    sqlite3_extended_result_codes(FDb.get(), 1);
    sqlite3_busy_handler(FDb.get(), &TSqliteConnection::BusyHandler, this);
    try {
        RegisterFunctions();
        ApplySqliteConnectionSettings(FDb.get(), access == SQLITE_OPEN_READONLY);
        // A read-only connection writes no file of its own: it joins the sessions of a database
        // that others use, or keeps its process to itself.
        const std::string sessionsFile = SqliteSessionsFile(path);
        const bool create = access != SQLITE_OPEN_READONLY;
        if (!sessionsFile.empty())
            FSessions = SharedSqliteSessions(
                sessionsFile, [&sessionsFile, create] { return OpenSessionsFile(sessionsFile, create); });
        // With sessions the id comes from the shared file, so it is unique among the database's
        // connections that use it; without, only in this process.
        FSpid = FSessions ? FSessions->Connect() : TSqliteDialect::NextProcessId();
        // The catalogue views and the routine catalogue are created on each open; the database is
        // named by its path.
        for (const std::string& view : TSqliteDialect::ServerCatalogueViews(path))
            Exec(view);
        for (const std::string& statement : SqliteCatalogueStatements(RegisteredServerRoutines()))
            Exec(statement);
    } catch (...) {
        // Close strikes off any session already joined and closes the handle, so a failed Open
        // leaves the connection closed.
        Close();
        throw;
    }
}

void TSqliteConnection::Close() {
    if (FDb == nullptr)
        return;
    if (FSessions) {
        // A session that cannot be struck off is cleared as stale by the next connect.
        try {
            FSessions->Disconnect(FSpid);
        } catch (const std::exception&) {
        }
        FSessions.reset();
    }
    // Statements still held by commands are finalised by them; the engine closes after that.
    FDb.reset();
}

void TSqliteConnection::CheckOpen() const {
    if (FDb == nullptr)
        throw TDBXError(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
}

// The engine's busy callback: count is the number of earlier calls for the same wait; returning 0
// ends the wait with a busy result, 1 tries again.
int TSqliteConnection::BusyHandler(void* self, int count) {
    auto* connection = static_cast<TSqliteConnection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        connection->FBusyStart = now;
        connection->FBusyWaited = true;
    }
    // With 5000 the step gives up once 5 seconds have passed since the first call; a negative wait
    // never gives up, 0 gives up at the first call.
    if (connection->FBusyTimeOut >= 0 &&
        now - connection->FBusyStart >= std::chrono::milliseconds(connection->FBusyTimeOut))
        return 0;
    // 1 ms naps for the first ten tries keep short conflicts quick; 5 ms after that.
    sqlite3_sleep(count < 10 ? 1 : 5);
    return 1;
}

int TSqliteConnection::Step(sqlite3_stmt* statement, const std::string& sql) {
    CheckOpen();
    // Cleared so only BusyHandler marks that this step waited.
    FBusyWaited = false;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    // The engine returns "busy" without calling the handler when waiting could not help.
    const bool deadlock = (rc & 0xff) == SQLITE_BUSY && !FBusyWaited && FBusyTimeOut != 0;
    // Reset so the statement can run again after the error.
    sqlite3_reset(statement);
    RaiseEngineError(FDb.get(), rc, sql, deadlock);
}

// Runs one statement to its end, ignoring any rows; the owner finalizes it even when Step raises.
void TSqliteConnection::Exec(const std::string& sql) {
    CheckOpen();
    sqlite3_stmt* prepared = nullptr;
    const int rc =
        sqlite3_prepare_v2(FDb.get(), sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr);
    const TStatementOwner statement(prepared);
    if (rc != SQLITE_OK)
        RaiseEngineError(FDb.get(), rc, sql, false);
    while (Step(prepared, sql) == SQLITE_ROW) {
    }
}

bool TSqliteConnection::RunAction(const TSqliteStep& step) {
    switch (step.Kind) {
    case TSqliteStep::TKind::Sql:
    case TSqliteStep::TKind::Declare:
    case TSqliteStep::TKind::SetVariable:
    case TSqliteStep::TKind::Exec:
        return false;
    case TSqliteStep::TKind::LockTimeOut:
        FBusyTimeOut = step.Value;
        return true;
    default:
        break;
    }
    // ActionText gives no text for a step that does nothing in the current state, such as a
    // savepoint outside a transaction; the step still counts as handled.
    if (auto text = TSqliteDialect::ActionText(step, InTransaction()))
        Exec(*text);
    // After COMMIT or ROLLBACK TRAN the session's row locks end with the transaction.
    if (step.Kind == TSqliteStep::TKind::CommitTransaction ||
        step.Kind == TSqliteStep::TKind::RollbackTransaction)
        ReleaseLocks();
    return true;
}

// Inside a transaction locks are kept until it ends; outside one they are released right away.
void TSqliteConnection::ReleaseLocks() {
    if (FSessions && !InTransaction())
        FSessions->Release(FSpid);
}

void TSqliteConnection::TakeLocks(const std::string& table, const std::vector<int64_t>& rows) {
    // Nothing to take without a sessions file, or when the read found no rows.
    if (!FSessions || rows.empty())
        return;
    // Waits for other sessions' locks on these rows for at most the connection's lock wait.
    FSessions->Lock(FSpid, table, rows, FBusyTimeOut);
    // Outside a transaction a lock ends with its statement.
    ReleaseLocks();
}

void TSqliteConnection::FillProcessList() {
    // Without sessions the list holds only this connection.
    const std::vector<TSqliteSession> sessions =
        FSessions ? FSessions->Processes() : std::vector<TSqliteSession>{LocalSqliteSession(FSpid)};
    // Filling the list is no insert of the caller's: @@identity keeps its value.
    const sqlite3_int64 identity = sqlite3_last_insert_rowid(FDb.get());
    for (const std::string& statement : TSqliteDialect::ProcessListStatements(sessions))
        Exec(statement);
    sqlite3_set_last_insert_rowid(FDb.get(), identity);
}

std::unique_ptr<IDbDriverCommand> TSqliteConnection::Prepare(const std::string& sql) {
    CheckOpen();
    std::vector<TSqliteStep> steps = TSqliteDialect::Translate(sql, FSpid);
    std::vector<TPreparedStep> prepared;
    prepared.reserve(steps.size());
    for (TSqliteStep& step : steps) {
        // Statement, index lists, routine, lock statements and bound values start empty.
        TPreparedStep p{std::move(step), nullptr, {}, {}, {}, {}, {}};
        const TSqliteStep::TKind kind = p.Step.Kind;
        if (kind == TSqliteStep::TKind::Exec) {
            // Procedures are looked up at prepare time; an unknown name fails with the server's
            // error 2812 before anything runs.
            auto routine = FindServerProcedure(p.Step.Procedure);
            if (!routine)
                throw TDBXError("Could not find stored procedure '" + p.Step.Procedure + "'.", 2812);
            p.Routine = std::move(*routine);
        }
        // Only these kinds have an engine statement; an Exec's statement selects its arguments.
        if (kind == TSqliteStep::TKind::Sql || kind == TSqliteStep::TKind::SetVariable ||
            kind == TSqliteStep::TKind::Exec) {
            const std::string& text = p.Step.Text;
            sqlite3_stmt* statement = nullptr;
            // SQLITE_PREPARE_PERSISTENT tells the engine the statement is kept and run many times.
            const int rc = sqlite3_prepare_v3(FDb.get(), text.c_str(), static_cast<int>(text.size()),
                                              SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            // Owned before the check, so a failed prepare is still finalized.
            p.Statement.reset(statement);
            if (rc != SQLITE_OK)
                RaiseEngineError(FDb.get(), rc, sql, false);
            // A text of only blanks or comments prepares to null without an error.
            if (statement == nullptr)
                throw TDBXError("No statement in: " + sql, 0);
            // Nameless parameters are the caller's; "@Name" ones are the batch's variables.
            for (int at = 1; at <= sqlite3_bind_parameter_count(statement); ++at) {
                const char* name = sqlite3_bind_parameter_name(statement, at);
                if (name == nullptr)
                    p.Positional.push_back(at);
                else
                    p.Variables.emplace_back(at, dbtext::UpperCase(name));
            }
            // The dialect's count is replaced by the engine's, on which BindParam relies.
            p.Step.ParamCount = static_cast<int>(p.Positional.size());
        }
        for (const TSqliteRowLock& lock : p.Step.Locks) {
            sqlite3_stmt* statement = nullptr;
            const int rc =
                sqlite3_prepare_v3(FDb.get(), lock.Text.c_str(), static_cast<int>(lock.Text.size()),
                                   SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            // Owned first, so a failed prepare is still finalized.
            p.LockStatements.emplace_back(statement);
            if (rc != SQLITE_OK)
                RaiseEngineError(FDb.get(), rc, sql, false);
            // Sized to the positional parameters; every lock statement of the step reads from this
            // one list.
            p.Bound.resize(p.Positional.size(), {Null(), ftUnknown});
        }
        prepared.push_back(std::move(p));
    }
    // The command keeps a reference to this connection, so it must not outlive it.
    return std::make_unique<TSqliteCommand>(*this, sql, std::move(prepared));
}

// All rows are read and dropped, so the result is the last step's rows affected (0 when it
// selects).
int64_t TSqliteConnection::ExecuteDirect(const std::string& sql) {
    std::unique_ptr<IDbDriverCommand> command = Prepare(sql);
    command->Execute();
    while (command->Fetch()) {
    }
    const int64_t rows = command->RowsAffected();
    command->Reset();
    return rows;
}

std::unique_ptr<IDbDriverCommand>
TSqliteConnection::PrepareProc(const std::string& schemaName, const std::string& procName,
                               const std::vector<TDbProcParamDesc>& params) {
    // schemaName is not used: procedures are found by name alone.
    CheckOpen();
    (void)schemaName;
    auto routine = FindServerProcedure(procName);
    if (!routine)
        throw TDBXError("Could not find stored procedure '" + procName + "'.", 2812);
    // The caller's parameter descriptions go with the call, not the routine's own list.
    return std::make_unique<TSqliteProcCommand>(*this, procName, std::move(routine->Procedure), params);
}

void TSqliteConnection::BeginTransaction(TDBXIsolation isolation) {
    CheckOpen();
    // DirtyRead turns read_uncommitted on and any other level off, before BEGIN.
    Exec(isolation == TDBXIsolation::DirtyRead ? "PRAGMA read_uncommitted = 1"
                                               : "PRAGMA read_uncommitted = 0");
    // A plain BEGIN takes no lock until the first read or write.
    Exec("BEGIN");
}

void TSqliteConnection::Commit() {
    CheckOpen();
    try {
        Exec("COMMIT");
    } catch (...) {
        // A commit that fails leaves no transaction behind.
        if (InTransaction())
            sqlite3_exec(FDb.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        // Locks go in both outcomes; with no transaction left, ReleaseLocks frees them.
        ReleaseLocks();
        throw;
    }
    ReleaseLocks();
}

void TSqliteConnection::Rollback() {
    CheckOpen();
    Exec("ROLLBACK");
    ReleaseLocks();
}

// Engine value to Variant: integers within 32 bits become int, wider ones int64; text and blobs
// come back as strings of their bytes.
Variant ValueOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        if (v >= INT32_MIN && v <= INT32_MAX)
            return Variant(static_cast<int>(v));
        return Variant(static_cast<int64_t>(v));
    }
    case SQLITE_FLOAT:
        return Variant(sqlite3_value_double(value));
    case SQLITE_NULL:
        return Null();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return Variant(std::string(text, static_cast<size_t>(sqlite3_value_bytes(value))));
    }
    }
}

// Variant to a function result, for the types BindValue handles: currency goes as a double and
// dates as stored date text.
void SetResult(sqlite3_context* context, const Variant& value) {
    switch (value.VarType()) {
    case TVarType::varEmpty:
    case TVarType::varNull:
        sqlite3_result_null(context);
        break;
    case TVarType::varBoolean:
        sqlite3_result_int(context, value.AsBoolean() ? 1 : 0);
        break;
    case TVarType::varInteger:
    case TVarType::varInt64:
        sqlite3_result_int64(context, value.AsInt64());
        break;
    case TVarType::varDouble:
        sqlite3_result_double(context, value.AsFloat());
        break;
    case TVarType::varCurrency:
        sqlite3_result_double(context, value.AsCurrency().ToDouble());
        break;
    case TVarType::varDate: {
        const std::string text = DateText(value.AsDateTime());
        sqlite3_result_text(context, text.c_str(), -1, SQLITE_TRANSIENT);
        break;
    }
    case TVarType::varString: {
        const std::string text = value.AsString();
        sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Calls the registered server function held as user data with its arguments as Variants; an
// exception becomes the engine's SQL error with its message instead of unwinding through the
// engine.
void ServerFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto* function = static_cast<const TDbServerFunction*>(sqlite3_user_data(context));
    std::vector<Variant> args;
    args.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        args.push_back(ValueOf(argv[i]));
    try {
        SetResult(context, (*function)(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// getdate(): local time in the stored date text form, so results compare with stored dates;
// milliseconds come from the system clock.
void GetDate(sqlite3_context* context, int, sqlite3_value**) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms));
    sqlite3_result_text(context, buffer, -1, SQLITE_TRANSIENT);
}

// space(n): n blanks, so space(3) is three blanks; a null or negative n gives null.
void Space(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const sqlite3_int64 count = sqlite3_value_int64(argv[0]);
    if (count < 0) {
        sqlite3_result_null(context);
        return;
    }
    const std::string blanks(static_cast<size_t>(count), ' ');
    sqlite3_result_text(context, blanks.data(), static_cast<int>(blanks.size()), SQLITE_TRANSIENT);
}

// Nesting is not counted: any open transaction reads as 1, none as 0.
void TranCount(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(context);
    sqlite3_result_int(context, sqlite3_get_autocommit(db) == 0 ? 1 : 0);
}

// Registers the three built-ins, then each registered routine that has a Function, under its own
// name with as many arguments as it has parameters.
void TSqliteConnection::RegisterFunctions() {
    struct TBuiltIn {
        const char* Name;
        int Args;
        void (*Function)(sqlite3_context*, int, sqlite3_value**);
        int Flags;
    };
    static constexpr TBuiltIn builtIns[] = {
        {"getdate", 0, GetDate, SQLITE_UTF8},
        {"space", 1, Space, SQLITE_UTF8 | SQLITE_DETERMINISTIC},
        {"__trancount", 0, TranCount, SQLITE_UTF8},
    };
    for (const TBuiltIn& f : builtIns) {
        const int rc = sqlite3_create_function_v2(FDb.get(), f.Name, f.Args, f.Flags, nullptr, f.Function,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            RaiseEngineError(FDb.get(), rc, "", false);
    }
    for (TDbServerRoutine& routine : RegisteredServerRoutines()) {
        if (!routine.Function)
            continue;
        // The engine holds a heap copy of the function; the destructor given last deletes it when
        // the function is dropped or the connection closes, and also when registration fails.
        auto* function = new TDbServerFunction(std::move(routine.Function));
        const int rc = sqlite3_create_function_v2(
            FDb.get(), routine.Name.c_str(), static_cast<int>(routine.Params.size()), SQLITE_UTF8, function,
            ServerFunction, nullptr, nullptr, [](void* p) { delete static_cast<TDbServerFunction*>(p); });
        if (rc != SQLITE_OK)
            RaiseEngineError(FDb.get(), rc, "", false);
    }
}

} // namespace

// Returns an unopened connection; Open connects it.
std::unique_ptr<IDbDriverConnection> CreateSqliteDriver() {
    return std::make_unique<TSqliteConnection>();
}
