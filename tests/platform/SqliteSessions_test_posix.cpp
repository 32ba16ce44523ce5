// Sessions and row locks of the embedded database across connections and processes.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "SqliteFile.h"
#include "TempDir.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"
#include "platform/os/SystemInfo.h"

namespace {

// Reads one row of Items under an update lock. The tests below show that another session asking
// for the same Id waits its lock time-out and fails, while the holder's own session can read it
// again.
const char* const LockRow = "SELECT Id, Name FROM Items WITH (UPDLOCK, ROWLOCK) WHERE Id = :Id";

// Path of SQLite's ODBC driver library, given at build time. The odbc cases are skipped when this
// file can't be read.
const char* const SqliteOdbcLibrary = CORVANE_SQLITE_ODBC_LIBRARY;

// Connections of the driver named by the parameter: the embedded one or SQLite's ODBC driver.
class SqliteSessionsTest : public ::testing::TestWithParam<const char*> {
protected:
    // Each test starts from a new database file holding rows 1 and 2 of Items. The file is made
    // straight through sqlite3, so no driver code has run before the test's own connections.
    void SetUp() override {
        if (std::string(GetParam()) == "odbc" && access(SqliteOdbcLibrary, R_OK) != 0)
            GTEST_SKIP() << "SQLite's ODBC driver is not installed";
        FPath = (FFolder.Path() / "hotel.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(FPath.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name VARCHAR(20));"
                     "INSERT INTO Items VALUES (1, 'one'), (2, 'two')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // Opens a connection with the driver under test, then sets its lock wait in milliseconds with
    // the dialect's SET LOCK_TIMEOUT. The default of 100 keeps expected time-outs short, and the
    // deadlock test passes 2000 so that a wait would stand out.
    std::unique_ptr<TSQLConnection> Connect(int lockTimeOut = 100) {
        auto connection = std::make_unique<TSQLConnection>();
        connection->SetDriverName(GetParam());
        if (std::string(GetParam()) == "odbc")
            connection->Params().SetValues("OdbcDriver", SqliteOdbcLibrary);
        connection->Params().SetValues("Database", FPath);
        connection->Open();
        connection->ExecuteDirect("SET LOCK_TIMEOUT " + std::to_string(lockTimeOut));
        return connection;
    }

    // Reads row `id` with an update lock; the error's text when that fails.
    static std::string Lock(TSQLConnection& connection, int id) {
        TSQLQuery query;
        query.SetSQLConnection(&connection);
        query.SQL().SetText(LockRow);
        query.Params().ParamByName("Id").SetAsInteger(id);
        try {
            query.Open();
            // An open query means the lock was granted; Eof only tells whether the row exists.
            return query.Eof() ? "no row" : "locked";
        } catch (const TDBXError& e) {
            return e.Message();
        }
    }

    // The session number the driver gives for @@spid, which the tests match against the spid
    // column of the process list.
    static int SpidOf(TSQLConnection& connection) {
        TSQLQuery query;
        query.SetSQLConnection(&connection);
        query.SQL().SetText("SELECT @@spid");
        query.Open();
        return query.Fields()[0].AsInteger();
    }

    // spid:blocked of every process of the database, in spid order.
    static std::string Processes(TSQLConnection& connection) {
        TSQLQuery query;
        query.SetSQLConnection(&connection);
        // The driver answers this from its own session list. blocked is 0 for a session that waits
        // on nobody and the holder's spid while it waits, so a wait shows as "waiter:holder".
        query.SQL().SetText("SELECT spid, blocked FROM master..sysprocesses WITH (NOLOCK) ORDER BY spid");
        query.Open();
        std::string text;
        for (; !query.Eof(); query.Next())
            text += std::to_string(query.Fields()[0].AsInteger()) + ":" +
                    std::to_string(query.Fields()[1].AsInteger()) + " ";
        return text;
    }

    TTempDir FFolder;
    // Database file. The session and lock rows live beside it in a file with a "-sessions" suffix,
    // which the process tests open directly.
    std::string FPath;
};

// DirtyRead isolation still takes the row lock. Locks are per row and per session, and they last
// until commit or rollback.
TEST_P(SqliteSessionsTest, AHeldLockIsSeenByAnotherConnectionUntilTheTransactionEnds) {
    auto holder = Connect();
    auto other = Connect();
    auto transaction = holder->BeginTransaction(TDBXIsolation::DirtyRead);
    EXPECT_EQ(Lock(*holder, 1), "locked");
    EXPECT_EQ(Lock(*holder, 1), "locked") << "a session's own lock does not block it";

    // The time-out error must come only after the full 100 ms wait set in Connect.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Lock(*other, 1), DbServerErrors::LockTimeOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
        << "waits the time-out";
    EXPECT_EQ(Lock(*other, 2), "locked") << "another row is free";

    holder->CommitFreeAndNil(transaction);
    EXPECT_EQ(Lock(*other, 1), "locked") << "released at commit";

    transaction = holder->BeginTransaction(TDBXIsolation::DirtyRead);
    EXPECT_EQ(Lock(*holder, 2), "locked");
    holder->RollbackFreeAndNil(transaction);
    EXPECT_EQ(Lock(*other, 2), "locked") << "released at rollback";
}

// With no transaction the lock ends with the query, so both connections get row 1 in turn. BEGIN
// and COMMIT sent as plain text work like BeginTransaction and commit.
TEST_P(SqliteSessionsTest, ALockOutsideATransactionEndsWithItsStatement) {
    auto first = Connect();
    auto second = Connect();
    EXPECT_EQ(Lock(*first, 1), "locked");
    EXPECT_EQ(Lock(*second, 1), "locked");
    first->ExecuteDirect("BEGIN TRANSACTION");
    EXPECT_EQ(Lock(*first, 1), "locked");
    EXPECT_EQ(Lock(*second, 1), DbServerErrors::LockTimeOut);
    first->ExecuteDirect("COMMIT TRANSACTION");
    EXPECT_EQ(Lock(*second, 1), "locked") << "released by a COMMIT statement too";
}

// Each connection holds one row and then asks for the other's. Both wait up to 2000 ms, so a
// Deadlock error in under 1000 ms shows the cycle was found, not waited out.
TEST_P(SqliteSessionsTest, TwoConnectionsWaitingForEachOthersLocksAreADeadlock) {
    auto first = Connect(2000);
    auto second = Connect(2000);
    auto firstTransaction = first->BeginTransaction(TDBXIsolation::DirtyRead);
    auto secondTransaction = second->BeginTransaction(TDBXIsolation::DirtyRead);
    EXPECT_EQ(Lock(*first, 1), "locked");
    EXPECT_EQ(Lock(*second, 2), "locked");
    std::string secondGot;
    // The thread blocks asking for row 1, which first holds.
    std::thread waiting([&] { secondGot = Lock(*second, 1); });
    // The second connection is listed as blocked by the first before the first asks for row 2.
    const std::string blocked = std::to_string(SpidOf(*second)) + ":" + std::to_string(SpidOf(*first));
    // Polls up to 200 times at 5 ms, about one second. If the entry never shows, the test goes on,
    // and the deadlock check below is what fails.
    for (int i = 0; i < 200 && Processes(*first).find(blocked) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Lock(*first, 2), DbServerErrors::Deadlock);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000))
        << "no time-out waited";
    // Rolling back first, the one given the Deadlock error, frees row 1, and that lets the waiting
    // thread's lock succeed.
    first->RollbackFreeAndNil(firstTransaction);
    waiting.join();
    EXPECT_EQ(secondGot, "locked") << "the victim's locks went with its rollback";
    second->RollbackFreeAndNil(secondTransaction);
}

TEST_P(SqliteSessionsTest, TheProcessListHoldsEveryConnectionOfTheDatabase) {
    auto first = Connect();
    auto second = Connect();
    const int a = SpidOf(*first);
    const int b = SpidOf(*second);
    EXPECT_NE(a, b);
    // Both connections must be listed with blocked 0, in spid order.
    const std::string both = std::to_string(a) + ":0 " + std::to_string(b) + ":0 ";
    EXPECT_NE(Processes(*first).find(both), std::string::npos) << Processes(*first);
    second.reset();
    // The leading blank keeps b from matching the tail of a longer spid.
    EXPECT_EQ(Processes(*first).find(" " + std::to_string(b) + ":"), std::string::npos)
        << "a closed connection leaves the list";
}

// Every session test runs twice, once for each driver name.
INSTANTIATE_TEST_SUITE_P(Drivers, SqliteSessionsTest, ::testing::Values("sqlite", "odbc"));

// Other processes, forked from this one: on the embedded driver only, since a forked child
// must not share the ODBC driver manager's state with its parent.
class SqliteProcessesTest : public SqliteSessionsTest {};

// A lock held by another process: the child locks a row in a transaction and holds it until the
// parent has seen it; then it ends without releasing anything, as a crashed program would.
TEST_P(SqliteProcessesTest, LocksReachAcrossProcessesAndADeadProcessLosesThem) {
    // ready carries the child's spid to the parent as one byte, and done tells the child it may
    // end.
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Child: its exit code is 0 only if it got the lock. _exit inside the block skips every
    // destructor, so the transaction is never rolled back and the connection is never closed.
    if (child == 0) {
        int code = 1;
        {
            auto holder = Connect();
            auto transaction = holder->BeginTransaction(TDBXIsolation::DirtyRead);
            if (Lock(*holder, 1) == "locked")
                code = 0;
            const char spid = static_cast<char>(SpidOf(*holder));
            (void)!write(ready[1], &spid, 1);
            char go = 0;
            (void)!read(done[0], &go, 1);
            _exit(code);
        }
    }
    char spid = 0;
    ASSERT_EQ(read(ready[0], &spid, 1), 1);
    auto waiting = Connect();
    // The child still holds row 1, so this waits the 100 ms and times out.
    EXPECT_EQ(Lock(*waiting, 1), DbServerErrors::LockTimeOut);
    EXPECT_NE(Processes(*waiting).find(std::to_string(spid) + ":0"), std::string::npos)
        << "the other process is listed";
    const char go = 1;
    ASSERT_EQ(write(done[1], &go, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);

    // Once the child has exited, its session row stays until a later connection checks it.
    EXPECT_NE(Processes(*waiting).find(std::to_string(spid) + ":0"), std::string::npos)
        << "an ended process stays listed until it is found stale";
    // Connecting clears sessions whose process is gone, and their locks with them, so waiting can
    // now take row 1.
    auto next = Connect();
    EXPECT_EQ(Processes(*next).find(std::to_string(spid) + ":"), std::string::npos) << "cleared at connect";
    EXPECT_EQ(Lock(*waiting, 1), "locked") << "with its locks";
}

// The fork and waitpid give a pid that is known to have ended. Its leftovers are written straight
// into the -sessions file: a Sessions row with spid 900 for that pid on this computer, and a
// RowLocks row on Items rowid 2. The waiting connection, which may wait 2000 ms, must see the
// owner is gone and take the lock within a second.
TEST_P(SqliteProcessesTest, AWaitForTheLockOfAnEndedProcessEndsAtOnce) {
    auto waiting = Connect(2000);
    // The rows an ended process leaves: its session and a lock on row 2 (a rowid of Items).
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((FPath + "-sessions").c_str(), &db), SQLITE_OK);
    const std::string rows = "INSERT INTO Sessions (spid, hostprocess, hostname) VALUES (900, '" +
                             std::to_string(ended) + "', '" + ComputerName() +
                             "'); INSERT INTO RowLocks VALUES ('Items', 2, 900, '')";
    EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Lock(*waiting, 2), "locked");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000))
        << "no time-out waited";
}

// A read-only connection creates no -sessions file and lists only its own session. The first
// writable connection creates the file.
TEST_P(SqliteProcessesTest, AReadOnlyConnectionWritesNoFileOfItsOwn) {
    TSQLConnection reader;
    reader.SetDriverName("sqlite");
    reader.Params().SetValues("Database", FPath);
    reader.Params().SetValues("ReadOnly", "True");
    reader.Open();
    EXPECT_FALSE(std::filesystem::exists(FPath + "-sessions"));
    EXPECT_EQ(Processes(reader), std::to_string(SpidOf(reader)) + ":0 ") << "its own process only";
    auto writer = Connect();
    EXPECT_TRUE(std::filesystem::exists(FPath + "-sessions"));
}

// Only the embedded driver, for the reason given above the class.
INSTANTIATE_TEST_SUITE_P(Embedded, SqliteProcessesTest, ::testing::Values("sqlite"));

} // namespace
