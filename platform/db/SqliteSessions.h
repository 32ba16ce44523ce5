#pragma once
// TSqliteSessions: the sessions and row locks of one embedded database, shared by every process
// that uses it. They live in a file beside the database (SqliteSessionsFile) that a connection of
// its own writes in autocommit, so that other connections see a session or a lock at once and a
// write to it never waits for a data transaction. Each session has a process id unique in the
// database; a row lock (table, rowid) is held by one session until it releases all of its locks
// (at commit, rollback or disconnect). A connection that meets a lock of another session waits
// for it up to its lock time-out, and is meanwhile listed as blocked by the holder. Rows of
// sessions whose process no longer runs on this computer are cleared when a session connects and
// before a lock is waited for.
// Implementations give the statements to their own engine connection; calls are serialised.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

struct TSqliteSession {
    int Spid = 0;
    int Blocked = 0;
    int64_t WaitTime = 0; // milliseconds waited for the lock that blocks it
    std::string HostProcess;
    std::string HostName;
    std::string ProgramName;
    std::string LoginTime;
};

class TSqliteSessions {
public:
    virtual ~TSqliteSessions() = default;
    TSqliteSessions(const TSqliteSessions&) = delete;
    TSqliteSessions& operator=(const TSqliteSessions&) = delete;

    // Registers a session of this process and gives its process id.
    int Connect();
    void Disconnect(int spid);
    // Locks the rows for spid, waiting for other sessions' locks up to timeOut milliseconds (-1:
    // no limit); raises the server's lock time-out or deadlock error.
    void Lock(int spid, const std::string& table, const std::vector<int64_t>& rows, int timeOut);
    void Release(int spid);
    std::vector<TSqliteSession> Processes();

protected:
    TSqliteSessions() = default;
    // Creates the tables when missing; called once by the implementation's constructor.
    void CreateTables();
    // Runs one statement with '?' values and gives the rows it selects.
    virtual std::vector<std::vector<Variant>> Run(const std::string& sql,
                                                  const std::vector<Variant>& values) = 0;

private:
    // The session holding the lock on the row, 0 when none holds it; takes it for spid if free.
    int TryLock(int spid, const std::string& table, int64_t row);
    // Whether holder's chain of blockers leads back to spid.
    bool WaitsFor(int holder, int spid);
    void ClearStaleSessions();

    std::mutex FLock;
};

// The session of a connection of this process, as the process list shows it.
TSqliteSession LocalSqliteSession(int spid);

// The sessions file of a database file; empty for a database that is no file (":memory:").
std::string SqliteSessionsFile(const std::string& database);

// The sessions of a sessions file, one instance per file and process whichever driver made it:
// made by `open` on first use and kept while any connection holds it.
std::shared_ptr<TSqliteSessions>
SharedSqliteSessions(const std::string& file, const std::function<std::unique_ptr<TSqliteSessions>()>& open);
