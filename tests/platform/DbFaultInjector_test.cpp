/*
 * Tests TDbFaultInjector on a real SQLite file: installed on an open connection, it passes
 * statements through and counts them, and on request kills the connection, fails the next matching
 * statement, or refuses the next begin or open with a given text and code.
 */
#if !defined(_WIN32)
#include "support/SqliteFile.h"
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <filesystem>
#include <random>

#include "platform/db/DbErrors.h"
#include "platform/db/DbFaultInjector.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"

namespace {

namespace fs = std::filesystem;

class DbFaultInjectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FTemp = std::make_unique<TTempDir>("faults_");
        FFolder = FTemp->Path();
        // Each test gets a fresh database in its own temp folder, which TearDown removes after
        // closing the connection.
        CreateDatabaseFile(FFolder / "f.db");
        Connection.SetDriverName("sqlite");
        Connection.Params().SetValues("Database", (FFolder / "f.db").string());
        Connection.Open();
        Connection.ExecuteDirect("CREATE TABLE T (A INTEGER)");
        // Installed after the table exists, so CREATE TABLE runs before the injector sees
        // anything.
        Faults = &TDbFaultInjector::Install(Connection);
    }
    void TearDown() override {
        Connection.Close();
        FTemp.reset();
    }

    // Runs through the same connection, so it also passes the injector and can be made to fail.
    int Count() {
        TSQLQuery q;
        q.SetSQLConnection(&Connection);
        q.SQL().SetText("SELECT COUNT(*) FROM T");
        q.Open();
        return q.Fields()[0].AsInteger();
    }

    // Passes only if action throws TDBXError with exactly this message and code; no exception
    // records a failure, and other exception types escape.
    static void ExpectError(const std::function<void()>& action, const std::string& text, int code) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const TDBXError& e) {
            EXPECT_EQ(e.Message(), text);
            EXPECT_EQ(e.ErrorCode, code);
        }
    }

    std::unique_ptr<TTempDir> FTemp;
    fs::path FFolder;
    TSQLConnection Connection;
    TDbFaultInjector* Faults = nullptr;
};

TEST_F(DbFaultInjectorTest, DelegatesToTheRealDatabase) {
    Connection.ExecuteDirect("INSERT INTO T VALUES (1)");
    EXPECT_EQ(Count(), 1);
    // At least the insert and the count's select went through.
    EXPECT_GE(Faults->StatementCount(), 2);
}

TEST_F(DbFaultInjectorTest, AKilledConnectionFailsUntilReopened) {
    Connection.ExecuteDirect("INSERT INTO T VALUES (10)");
    Connection.ExecuteDirect("INSERT INTO T VALUES (11)");
    TSQLQuery q;
    q.SetSQLConnection(&Connection);
    q.SQL().SetText("SELECT A FROM T");
    q.Open();
    auto t = Connection.BeginTransaction(TDBXIsolation::DirtyRead);
    Connection.ExecuteDirect("INSERT INTO T VALUES (1)");
    // The connection still reports connected and in a transaction, yet each call through it raises
    // lost connection, even fetching from a query opened before.
    Faults->KillConnection();

    EXPECT_TRUE(Connection.Connected());
    EXPECT_TRUE(Connection.InTransaction());
    ExpectError([&] { Connection.ExecuteDirect("SELECT 1"); }, DbServerErrors::LostConnection,
                DbServerErrors::LostConnectionCode);
    ExpectError([&] { q.Next(); }, DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
    ExpectError([&] { Connection.CommitFreeAndNil(t); }, DbServerErrors::LostConnection,
                DbServerErrors::LostConnectionCode);

    Connection.Close();
    // Reopening clears the killed state.
    Connection.Open();
    // The killed transaction never reached the database.
    EXPECT_EQ(Count(), 2);
}

TEST_F(DbFaultInjectorTest, TheNextMatchingStatementFailsWithTheGivenText) {
    // The lowercase filter still picks the uppercase INSERT, so the Count SELECT passes and only
    // one insert fails.
    Faults->FailNextStatement(DbServerErrors::LockTimeOut, DbServerErrors::LockTimeOutCode, "insert into t");
    EXPECT_EQ(Count(), 0);
    ExpectError([&] { Connection.ExecuteDirect("INSERT INTO T VALUES (1)"); }, DbServerErrors::LockTimeOut,
                DbServerErrors::LockTimeOutCode);
    Connection.ExecuteDirect("INSERT INTO T VALUES (2)");
    EXPECT_EQ(Count(), 1);

    // Without a filter the very next statement fails, here Count's SELECT.
    Faults->FailNextStatement(DbServerErrors::Deadlock, DbServerErrors::DeadlockCode);
    ExpectError([&] { Count(); }, DbServerErrors::Deadlock, DbServerErrors::DeadlockCode);
}

TEST_F(DbFaultInjectorTest, ARefusedBeginLeavesNoTransaction) {
    Faults->RefuseNextBegin(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
    ExpectError([&] { Connection.BeginTransaction(TDBXIsolation::DirtyRead); },
                DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
    // The refused begin leaves no transaction, and the refusal is used up, so the next begin
    // works.
    EXPECT_FALSE(Connection.InTransaction());
    auto t = Connection.BeginTransaction(TDBXIsolation::DirtyRead);
    EXPECT_TRUE(Connection.InTransaction());
    Connection.RollbackFreeAndNil(t);
}

TEST_F(DbFaultInjectorTest, ARefusedOpenLeavesTheConnectionClosed) {
    Connection.Close();
    Faults->RefuseNextOpen("Login failed for user 'x'.", 18456);
    // The open is refused once with the server's text and code; the connection stays closed and
    // the next Open succeeds.
    ExpectError([&] { Connection.Open(); }, "Login failed for user 'x'.", 18456);
    EXPECT_FALSE(Connection.Connected());
    Connection.Open();
    EXPECT_TRUE(Connection.Connected());
}

} // namespace
#endif
