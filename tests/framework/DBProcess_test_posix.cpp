/*
 * Covers TDbProcess, the query that reads connection and blocking information through a database
 * state, on the database that DbStateTest provides. The cases check the SQL texts the select
 * builders produce, and the error status and process id read through a state. They also check the
 * retry loop of TraceProcessInfo, with the sleeper swapped out, and the connection lists. A lock
 * fixture holds a row lock from one connection so that a second connection blocks. That lets the
 * cases see the fallback to a read without lock and the tracing of the blocking process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "DbStateFixture.h"
#include "framework/data/DBProcess.h"
#include "framework/data/DataComponents.h"
#include "platform/os/SystemInfo.h"
#include "support/ScopeGuard.h"

namespace {

class DbProcessTest : public DbStateTest {};

TEST_F(DbProcessTest, TextsCarryTheClassAndMethod) {
    TDbProcess process(nullptr);
    process.SelectErrorStatus();
    // Each statement starts with a comment naming the class and method that built it.
    EXPECT_EQ(process.SQL().Text(), "/*TDbProcess.SelectErrorStatus*/SELECT @@ERROR, @@SPID\r\n");
    // SelectProcessInfo replaces the earlier text; its eight lines end with the filter on the
    // given spid.
    process.SelectProcessInfo(57);
    ASSERT_EQ(process.SQL().Count(), 8);
    EXPECT_EQ(process.SQL()[0],
              "/*TDbProcess.SelectProcessInfo*/SELECT spid, LTRIM(RTRIM(hostprocess)) AS hpid, "
              "LTRIM(RTRIM(hostname)) AS Terminal");
    EXPECT_EQ(process.SQL()[7], "where blocked <> 0 and spid = 57)");
    // The database name goes in as a parameter rather than into the text.
    process.SelectCorvaneConnections("Hotel");
    EXPECT_EQ(process.SQL()[0].rfind("/*TDbProcess.SelectCorvaneConnections*/", 0), 0u);
    EXPECT_EQ(process.Params().ParamByName("DatabaseName").AsString(), "Hotel");
}

TEST_F(DbProcessTest, ErrorStatusReadsTheStatesProcessId) {
    TXState* state = TXState::Get("Status", nullptr, false, true);
    TDbProcess process(nullptr);
    // The status is read on the state's connection, and its SPID is stored in the process, which
    // is not left open.
    EXPECT_EQ(process.GetErrorStatus(state), 0);
    EXPECT_EQ(process.SPId(), state->SPID());
    EXPECT_GT(process.SPId(), 0);
    EXPECT_FALSE(process.Active());
}

TEST_F(DbProcessTest, ErrorStatusOnADeadConnectionIsMinusOne) {
    TXState* state = TXState::Get("Dead", nullptr, false, true);
    // The recording driver kills the connection, and the false reconnect answer declines
    // reconnecting, so the status read fails.
    TRecordingDriver::Install(*state->SQLConnection()).KillConnection();
    FReconnectAnswer = false;
    TDbProcess process(nullptr);
    // The failure is reported as -1 for both the status and the SPID, not by an exception.
    EXPECT_EQ(process.GetErrorStatus(state), -1);
    EXPECT_EQ(process.SPId(), -1);
    EXPECT_FALSE(process.Active());
}

TEST_F(DbProcessTest, TracingAnUnblockedProcessTriesTenTimes) {
    TXState* state = TXState::Get("Traced", nullptr, false, true);
    TDbProcess process(nullptr);
    process.SetState(state);
    std::vector<int> pauses;
    // The guard restores the real sleeper even if an expectation fails, so later cases sleep
    // normally.
    const TScopeGuard realSleep([] { ResetSleeper(); });
    SetSleeper([&pauses](int AMilliseconds) { pauses.push_back(AMilliseconds); });
    // The own SPID is blocked by nothing, so all ten tries find no row. Nine pauses of 200 ms fall
    // between them, and 0 tries are left.
    EXPECT_EQ(process.TraceProcessInfo(state->SPID()), 0);
    EXPECT_EQ(pauses, std::vector<int>(9, 200)) << "a pause between the tries";
    EXPECT_TRUE(process.Active()) << "stays open, empty, after the last try";
    EXPECT_TRUE(process.Eof());
}

TEST_F(DbProcessTest, ConnectionListsLeaveOutTheOwnProcess) {
    TXState* state = TXState::Get("Lister", nullptr, false, true);
    TDbProcess process(nullptr);
    process.SetState(state);
    TXState* other = TXState::Get("Other", nullptr, false, true);
    ASSERT_NE(other->SPID(), state->SPID());
    process.SelectAllConnections(FDatabase);
    process.Open();
    std::vector<int> listed;
    for (; !process.Eof(); process.Next())
        listed.push_back(process.Fields()[0].AsInteger());
    // The connection of the state the process uses is left out of the list; the other state's
    // connection appears once.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), state->SPID()), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), other->SPID()), 1)
        << "another connection of the database";
    process.Close();
    process.SelectCorvaneConnections(FDatabase);
    process.Open();
    EXPECT_TRUE(process.Eof()) << "the test program is none of the client programs";
}

// Two connections of the database: the holder reads item 1 with a row lock inside a transaction.
class DbProcessLockTest : public DbProcessTest {
protected:
    // Item 1 is read with a row lock inside an open transaction, so the lock is held until FHolder
    // commits.
    void SetUp() override {
        DbProcessTest::SetUp();
        RunOnDatabase("INSERT INTO Items (Name) VALUES ('locked'), ('free')");
        FHolder = TXState::Get("Holder", nullptr, false, true);
        FHolder->BeginTrans();
        ASSERT_TRUE(ItemQuery(FHolder, 1)->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}));
    }

    // Every query shares FDef, and its columns are added only on the first call. Setting Id as the
    // value makes the query read that row.
    std::unique_ptr<TExtQuery> ItemQuery(TXState* AState, int AId) {
        FDef.SetTableName("Items");
        if (FDef.Count() == 0) {
            FDef.Add("Id", ftInteger, 4, true, true, true, 0, 0, "", "", "", "");
            FDef.Add("Name", ftString, 40, false, true, false, 0, 0, "", "", "", "");
        }
        auto query = std::make_unique<TExtQuery>(nullptr, AState);
        query->SetTableDef(&FDef);
        query->TableDef()->SetValues("Id", Variant(AId));
        return query;
    }

    TTableDef FDef;
    TXState* FHolder = nullptr;
};

TEST_F(DbProcessLockTest, ARowLockingReadOfAHeldRowFallsBackToAReadWithoutLock) {
    TXState* reader = TXState::Get("Reader", nullptr, false, true);
    // A short lock timeout makes the blocked read give up quickly instead of waiting.
    reader->Execute("SET LOCK_TIMEOUT 100");
    auto held = ItemQuery(reader, 1);
    // Open returns false when the lock cannot be taken, yet the row is still read without it.
    EXPECT_FALSE(held->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}))
        << "another connection holds the lock";
    EXPECT_EQ(held->FieldByName("Name").AsString(), "locked") << "read without the lock";
    // Item 2 is not held, so locking it succeeds on the same connection.
    EXPECT_TRUE(ItemQuery(reader, 2)->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}));
    FHolder->Commit();
    EXPECT_TRUE(ItemQuery(reader, 1)->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}))
        << "released at commit";
}

TEST_F(DbProcessLockTest, TracingAWaitingProcessFindsTheProcessThatBlocksIt) {
    TXState* waiter = TXState::Get("Waiter", nullptr, false, true);
    const int waiterSpid = waiter->SPID();
    bool waited = false;
    // The thread's read waits on the held row until the holder commits.
    std::thread wait(
        [&] { waited = ItemQuery(waiter, 1)->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}); });
    TDbProcess trace(nullptr);
    trace.SetState(TXState::GetDefaultState());
    // A positive count of tries left means the waiter showed up as blocked before the tries ran
    // out, and the current row then describes its blocker.
    const int triesLeft = trace.TraceProcessInfo(waiterSpid);
    EXPECT_GT(triesLeft, 0);
    ASSERT_FALSE(trace.Eof());
    EXPECT_EQ(trace.FieldByName("spid").AsInteger(), FHolder->SPID());
    // The holder connects from this process and machine, so the host process id and terminal are
    // those of the running test.
    EXPECT_EQ(trace.FieldByName("hpid").AsString(), std::to_string(CurrentProcessId()));
    EXPECT_EQ(trace.FieldByName("Terminal").AsString(), ComputerName());
    EXPECT_EQ(trace.FieldByName("DatabaseName").AsString(), FDatabase);
    // The commit releases the lock so the waiting read can finish; joining keeps the thread from
    // outliving the locals it captures.
    FHolder->Commit();
    wait.join();
    EXPECT_TRUE(waited) << "the waiting read got its lock once the holder committed";
}

} // namespace
