/*
 * Keeps the sessions and row locks of a database as rows of two tables, with every statement going
 * through the implementation's Run while FLock is held. Connect first clears the rows of ended
 * processes on this computer and then inserts a numbered session. Lock takes each row through
 * TryLock and polls while another session holds it; WaitsFor checks the chain of blockers for a
 * cycle, and the session's own row records who blocks it and for how long. Release and Disconnect
 * drop the locks. SharedSqliteSessions hands out one instance per sessions file within a process.
 */
#include "platform/db/SqliteSessions.h"

#include <chrono>
#include <ctime>
#include <map>
#include <thread>

#include "platform/db/DbErrors.h"
#include "platform/os/Process.h"
#include "platform/os/SystemInfo.h"

namespace {

// The pause between two looks at a held lock.
constexpr std::chrono::milliseconds LockPoll{5};
// How often a waiting session's time waited is written to the process list (milliseconds).
constexpr int64_t ShowWaitEvery = 100;

// Local wall-clock time to the second, with the milliseconds always written as .000; the 23
// characters of the format fit the 32-byte buffer.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S.000", &local);
    return text;
}

} // namespace

void TSqliteSessions::CreateTables() {
    std::lock_guard guard(FLock);
    Run("CREATE TABLE IF NOT EXISTS Sessions (spid INTEGER PRIMARY KEY, hostprocess TEXT, hostname TEXT, "
        "program_name TEXT, login_time TEXT, blocked INTEGER NOT NULL DEFAULT 0, "
        "waittime INTEGER NOT NULL DEFAULT 0)",
        {});
    // The primary key on (TableName, RowKey) allows only one holder per row, and NOCASE makes
    // table names that differ only in case the same lock.
    Run("CREATE TABLE IF NOT EXISTS RowLocks (TableName TEXT COLLATE NOCASE, RowKey INTEGER, spid INTEGER, "
        "locked_at TEXT, PRIMARY KEY (TableName, RowKey))",
        {});
}

// The caller must already hold FLock, which Connect and Lock take first. Only sessions whose
// hostname is this computer are checked, because only local process ids can be tested here.
void TSqliteSessions::ClearStaleSessions() {
    const std::string host = ComputerName();
    for (const auto& row :
         Run("SELECT spid, hostprocess FROM Sessions WHERE hostname = ?", {Variant(host)})) {
        // The "0" prefix lets an empty or non-numeric hostprocess parse as 0 instead of making
        // stoul throw: "" becomes "0", and "abc" becomes "0abc", which reads as 0.
        const auto process = static_cast<std::uint32_t>(std::stoul("0" + row[1].AsString()));
        if (!ProcessRunning(process))
            Run("DELETE FROM Sessions WHERE spid = ?", {row[0]});
    }
    // Drops the locks of every session that no longer has a row, including those just deleted
    // above.
    Run("DELETE FROM RowLocks WHERE spid NOT IN (SELECT spid FROM Sessions)", {});
    Run("UPDATE Sessions SET blocked = 0 WHERE blocked NOT IN (SELECT spid FROM Sessions)", {});
}

// The program name is the text after the last backslash; with no backslash, find_last_of gives
// npos, npos + 1 wraps to 0, and the whole path is kept.
TSqliteSession LocalSqliteSession(int spid) {
    const std::string exe = ExeFileName();
    return {spid,
            0,
            0,
            std::to_string(CurrentProcessId()),
            ComputerName(),
            exe.substr(exe.find_last_of('\\') + 1),
            TimeStamp()};
}

int TSqliteSessions::Connect() {
    const TSqliteSession own = LocalSqliteSession(0);
    std::lock_guard guard(FLock);
    ClearStaleSessions();
    // Numbered as a server numbers its user sessions, from 51; one statement, so that two
    // processes cannot take the same number.
    Run("INSERT INTO Sessions (spid, hostprocess, hostname, program_name, login_time) "
        "SELECT max(coalesce(max(spid) + 1, 51), 51), ?, ?, ?, ? FROM Sessions",
        {Variant(own.HostProcess), Variant(own.HostName), Variant(own.ProgramName), Variant(own.LoginTime)});
    // spid is an INTEGER PRIMARY KEY and so aliases the rowid; reading it under the same FLock
    // hold keeps another insert on this connection from coming between. An empty table gives 51,
    // and spids 51 and 60 give 61.
    return static_cast<int>(Run("SELECT last_insert_rowid()", {}).at(0).at(0).AsInt64());
}

void TSqliteSessions::Disconnect(int spid) {
    std::lock_guard guard(FLock);
    Run("DELETE FROM RowLocks WHERE spid = ?", {Variant(spid)});
    Run("DELETE FROM Sessions WHERE spid = ?", {Variant(spid)});
}

// INSERT OR IGNORE leaves an existing lock untouched, so the select below reads whoever holds the
// row. A row spid already holds therefore gives 0 again.
int TSqliteSessions::TryLock(int spid, const std::string& table, int64_t row) {
    std::lock_guard guard(FLock);
    Run("INSERT OR IGNORE INTO RowLocks (TableName, RowKey, spid, locked_at) VALUES (?, ?, ?, ?)",
        {Variant(table), Variant(row), Variant(spid), Variant(TimeStamp())});
    const auto holder =
        Run("SELECT spid FROM RowLocks WHERE TableName = ? AND RowKey = ?", {Variant(table), Variant(row)});
    const int by = holder.empty() ? spid : static_cast<int>(holder[0][0].AsInt64());
    return by == spid ? 0 : by;
}

// Follows Sessions.blocked from holder to its blocker and onward. For example, if 52 holds the
// row, 52 is blocked by 53 and 53 by 51, then asking for 51 gives true. The walk stops at 0, at a
// missing row or after 1000 steps.
bool TSqliteSessions::WaitsFor(int holder, int spid) {
    std::lock_guard guard(FLock);
    // A chain longer than the sessions cannot end at spid without a cycle elsewhere.
    for (int steps = 0; holder != 0 && steps < 1000; ++steps) {
        const auto row = Run("SELECT blocked FROM Sessions WHERE spid = ?", {Variant(holder)});
        holder = row.empty() ? 0 : static_cast<int>(row[0][0].AsInt64());
        if (holder == spid)
            return true;
    }
    return false;
}

// Lock does not hold FLock across the loop: TryLock, WaitsFor and setBlocked each take it, and
// std::mutex is not recursive. Rows are taken in the given order, and rows taken before a throw
// stay locked until Release.
void TSqliteSessions::Lock(int spid, const std::string& table, const std::vector<int64_t>& rows,
                           int timeOut) {
    const auto start = std::chrono::steady_clock::now();
    const auto waited = [&start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const auto setBlocked = [this, spid](int by, int64_t ms) {
        std::lock_guard guard(FLock);
        Run("UPDATE Sessions SET blocked = ?, waittime = ? WHERE spid = ?",
            {Variant(by), Variant(ms), Variant(spid)});
    };
    // Stale sessions are cleared only once per call, at the first conflict, and the retry after it
    // runs at once without sleeping.
    bool clearedStale = false;
    int shownHolder = 0;
    int64_t shownAt = 0;
    for (int64_t row : rows) {
        for (;;) {
            const int holder = TryLock(spid, table, row);
            if (holder == 0)
                break;
            // A holder whose process has ended is not waited for.
            if (!clearedStale) {
                clearedStale = true;
                std::lock_guard guard(FLock);
                ClearStaleSessions();
                continue;
            }
            // The blocked mark is cleared before the throw so that other sessions' WaitsFor no
            // longer see this session in a chain.
            if (WaitsFor(holder, spid)) {
                setBlocked(0, 0);
                throw TDBXError(DbServerErrors::Deadlock, DbServerErrors::DeadlockCode);
            }
            // A negative timeOut never expires; 0 throws at the first conflict that survives the
            // stale clearing and the deadlock check.
            if (timeOut >= 0 && waited() >= timeOut) {
                setBlocked(0, 0);
                throw TDBXError(DbServerErrors::LockTimeOut, DbServerErrors::LockTimeOutCode);
            }
            // The process list learns of a new holder at once and of the time waited now and then.
            if (holder != shownHolder || waited() - shownAt >= ShowWaitEvery) {
                shownHolder = holder;
                shownAt = waited();
                setBlocked(holder, shownAt);
            }
            std::this_thread::sleep_for(LockPoll);
        }
    }
    // shownHolder is nonzero only after a blocked mark was written, so the mark is cleared once
    // here.
    if (shownHolder != 0)
        setBlocked(0, 0);
}

// Drops all locks of spid in every table.
void TSqliteSessions::Release(int spid) {
    std::lock_guard guard(FLock);
    Run("DELETE FROM RowLocks WHERE spid = ?", {Variant(spid)});
}

std::vector<TSqliteSession> TSqliteSessions::Processes() {
    std::lock_guard guard(FLock);
    std::vector<TSqliteSession> result;
    for (const auto& row :
         Run("SELECT spid, blocked, waittime, hostprocess, hostname, program_name, login_time "
             "FROM Sessions ORDER BY spid",
             {})) {
        // The column order of the select matches the field order of TSqliteSession.
        result.push_back({static_cast<int>(row[0].AsInt64()), static_cast<int>(row[1].AsInt64()),
                          row[2].AsInt64(), row[3].AsString(), row[4].AsString(), row[5].AsString(),
                          row[6].AsString()});
    }
    return result;
}

std::string SqliteSessionsFile(const std::string& database) {
    // A name that is empty, ":memory:" or begins with "file:" gets no sessions file; otherwise
    // "data.db" becomes "data.db-sessions".
    if (database.empty() || database == ":memory:" || database.rfind("file:", 0) == 0)
        return {};
    return database + "-sessions";
}

std::shared_ptr<TSqliteSessions>
SharedSqliteSessions(const std::string& file, const std::function<std::unique_ptr<TSqliteSessions>()>& open) {
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<TSqliteSessions>> shared;
    std::lock_guard guard(lock);
    // operator[] adds an empty weak_ptr for a new file, so lock() gives null and open runs while
    // the mutex is held, which keeps two threads from making two instances. The weak_ptr lets the
    // instance end with its last holder, and the expired entry stays in the map.
    if (auto sessions = shared[file].lock())
        return sessions;
    std::shared_ptr<TSqliteSessions> sessions = open();
    if (sessions)
        shared[file] = sessions;
    return sessions;
}
