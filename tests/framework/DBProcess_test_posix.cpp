#include <gtest/gtest.h>

#include <chrono>

#include "DbStateFixture.h"
#include "framework/data/DBProcess.h"

namespace {

class DbProcessTest : public DbStateTest {};

TEST_F(DbProcessTest, TextsCarryTheClassAndMethod) {
    TDbProcess process(nullptr);
    process.SelectErrorStatus();
    EXPECT_EQ(process.SQL().Text(), "/*TDbProcess.SelectErrorStatus*/SELECT @@ERROR, @@SPID\r\n");
    process.SelectProcessInfo(57);
    ASSERT_EQ(process.SQL().Count(), 8);
    EXPECT_EQ(process.SQL()[0],
              "/*TDbProcess.SelectProcessInfo*/SELECT spid, LTRIM(RTRIM(hostprocess)) AS hpid, "
              "LTRIM(RTRIM(hostname)) AS Terminal");
    EXPECT_EQ(process.SQL()[7], "where blocked <> 0 and spid = 57)");
    process.SelectCorvaneConnections("Hotel");
    EXPECT_EQ(process.SQL()[0].rfind("/*TDbProcess.SelectCorvaneConnections*/", 0), 0u);
    EXPECT_EQ(process.Params().ParamByName("DatabaseName").AsString(), "Hotel");
}

TEST_F(DbProcessTest, ErrorStatusReadsTheStatesProcessId) {
    TXState* state = TXState::Get("Status", nullptr, false, true);
    TDbProcess process(nullptr);
    EXPECT_EQ(process.GetErrorStatus(state), 0);
    EXPECT_EQ(process.SPId(), state->SPID());
    EXPECT_GT(process.SPId(), 0);
    EXPECT_FALSE(process.Active());
}

TEST_F(DbProcessTest, ErrorStatusOnADeadConnectionIsMinusOne) {
    TXState* state = TXState::Get("Dead", nullptr, false, true);
    TRecordingDriver::Install(*state->SQLConnection()).KillConnection();
    FReconnectAnswer = false;
    TDbProcess process(nullptr);
    EXPECT_EQ(process.GetErrorStatus(state), -1);
    EXPECT_EQ(process.SPId(), -1);
    EXPECT_FALSE(process.Active());
}

TEST_F(DbProcessTest, TracingAnUnblockedProcessTriesTenTimes) {
    TXState* state = TXState::Get("Traced", nullptr, false, true);
    TDbProcess process(nullptr);
    process.SetState(state);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(process.TraceProcessInfo(state->SPID()), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(9 * 200));
    EXPECT_TRUE(process.Active()) << "stays open, empty, after the last try";
    EXPECT_TRUE(process.Eof());
}

TEST_F(DbProcessTest, ConnectionListsLeaveOutTheOwnProcess) {
    TXState* state = TXState::Get("Lister", nullptr, false, true);
    TDbProcess process(nullptr);
    process.SetState(state);
    process.SelectAllConnections(FDatabase);
    process.Open();
    EXPECT_TRUE(process.Eof()) << "the only process of the database is the query's own";
    process.Close();
    process.SelectCorvaneConnections(FDatabase);
    process.Open();
    EXPECT_TRUE(process.Eof()) << "the test program is none of the client programs";
}

} // namespace
