// Stored procedures, hand-written queries and field-name lists on a real SQLite database with
// pooled states; failures through the fault-injecting driver wrapper.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "DbStateFixture.h"
#include "TextLogger.h"
#include "framework/data/DataComponents.h"
#include "framework/log/FileLog.h"
#include "framework/util/SystemTL.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbServerRoutines.h"
#include "support/ScopeGuard.h"

namespace {

// Counts how often the NextItem server body actually ran. SetUp resets it, and the tests compare
// it to tell a run that reached the server from one that failed before it.
std::atomic<int> Runs{0};

class StoredProcTest : public DbStateTest {
protected:
    // The procedures are registered before the base fixture's SetUp. They are unregistered only
    // after the base TearDown, so they exist for as long as the fixture's states do.
    void SetUp() override {
        Runs = 0;
        // NextItem writes Last + 1 into its second value by position, so 41 becomes 42. Callers
        // must create their parameters in this same order.
        RegisterServerProcedure("NextItem", {{"Last", ftInteger}, {"Next", ftInteger, ptOutput}},
                                [](TDbProcedureCall& call) {
                                    ++Runs;
                                    call.Values[1] = Variant(call.Values[0].AsInteger() + 1);
                                });
        // Broken throws on every call with server code 208, so any caller sees a plain statement
        // error on a live connection.
        RegisterServerProcedure(
            "Broken", {}, [](TDbProcedureCall&) { throw TDBXError("Invalid object name 'Nowhere'.", 208); });
        DbStateTest::SetUp();
    }
    void TearDown() override {
        // Tests point the logger at a TTextLogger on their own stack, which is gone once the test
        // body ends. Clearing the pointer here keeps later logging away from a dead object.
        SetFileLoggerInstance(nullptr);
        DbStateTest::TearDown();
        UnregisterServerRoutine("NextItem");
        UnregisterServerRoutine("Broken");
    }

    // Creates the parameters in the order NextItem's body indexes them: Last at index 0 as input
    // and Next at index 1 as output.
    static void AddParams(TExtStoredProc& AProc, int ALast) {
        AProc.Params().CreateParam(ftInteger, "Last", ptInput).SetAsInteger(ALast);
        AProc.Params().CreateParam(ftInteger, "Next", ptOutput);
    }
};

// Passing no state falls back to the default state, titled ReadOnlyState. Reconnect starts on and
// tracing starts off. ExecProc stamps a nonzero end time that is not earlier than its start time.
TEST_F(StoredProcTest, WithoutAStateItRunsOnTheDefaultStateInSchemaDbo) {
    TExtStoredProc proc(nullptr, "NextItem", nullptr, false);
    ASSERT_NE(proc.State(), nullptr);
    EXPECT_EQ(proc.State()->Title(), "ReadOnlyState");
    EXPECT_EQ(proc.SchemaName(), "dbo");
    EXPECT_TRUE(proc.ReconnectEnabled());
    EXPECT_FALSE(proc.TraceEnabled());
    AddParams(proc, 41);
    proc.ExecProc();
    EXPECT_EQ(proc.Params().ParamByName("Next").AsInteger(), 42);
    EXPECT_GT(proc.ExecuteEnd(), 0);
    EXPECT_GE(proc.ExecuteEnd(), proc.ExecuteStart());
}

// The state is created outside a transaction, so the single log line reports TranCount=0. The
// caller gets the server text wrapped once by ExecProc, with an empty "Last SQL:" tail after the
// carriage return.
TEST_F(StoredProcTest, AServerErrorReachesTheCallerWrappedAndIsLogged) {
    TTextLogger logger;
    SetFileLoggerInstance(&logger);
    TExtStoredProc proc(nullptr, "Broken", TXState::Get("Writer", nullptr, false, true), false);
    EXPECT_EQ(MessageOf([&] { proc.ExecProc(); }),
              "Exception: TExtStoredProc.ExecProc Exception: Invalid object name 'Nowhere'.\rLast SQL:");
    ASSERT_EQ(logger.Lines.size(), 1u);
    EXPECT_EQ(logger.Lines[0],
              "Error Calling SP ProcName=Broken TranCount=0 E=Invalid object name 'Nowhere'.");
}

// The first run shows that tracing is opt-in. Once tracing is enabled, each run logs one line per
// parameter: input 6, then output 7 produced by NextItem.
TEST_F(StoredProcTest, TracingLogsInputAndOutputParameters) {
    TTextLogger logger;
    SetFileLoggerInstance(&logger);
    TExtStoredProc proc(nullptr, "NextItem", nullptr, false);
    AddParams(proc, 6);
    proc.ExecProc();
    EXPECT_TRUE(logger.Lines.empty()) << "nothing is logged without TraceEnabled";
    proc.SetTraceEnabled(true);
    proc.ExecProc();
    EXPECT_EQ(logger.Lines, (std::vector<std::string>{"Input param Parameter=Last Value=6",
                                                      "Output param Parameter=Next Value=7"}));
}

// The connection is killed before the call, outside any transaction. The failed attempt never
// reaches the server body and the reconnected retry does, which is why Runs ends at 1 and not 2.
TEST_F(StoredProcTest, ADeadConnectionReconnectsAndRunsOnceMore) {
    TXState* state = TXState::Get("Runner", nullptr, false, true);
    TExtStoredProc proc(nullptr, "NextItem", state, false);
    AddParams(proc, 1);
    TRecordingDriver::Install(*state->SQLConnection()).KillConnection();
    proc.ExecProc();
    EXPECT_EQ(proc.Params().ParamByName("Next").AsInteger(), 2);
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(state->IsAlive());
}

// With the transaction flag set, no retry happens: a reconnect would silently drop the
// transaction's work. The error comes back doubly wrapped, and rfind at position 0 checks it as a
// prefix.
TEST_F(StoredProcTest, ADeadConnectionInsideATransactionIsABrokenConnection) {
    TXState* state = TXState::Get("Runner", nullptr, true, true);
    TExtStoredProc proc(nullptr, "NextItem", state, false);
    AddParams(proc, 1);
    TRecordingDriver::Install(*state->SQLConnection()).KillConnection();
    const std::string message = MessageOf([&] { proc.ExecProc(); });
    EXPECT_EQ(message.rfind("Exception: TExtStoredProc.ExecProc Exception: TExtStoredProc.ExecProc: Broken "
                            "connection (Command failed)\r",
                            0),
              0u)
        << message;
    EXPECT_EQ(Runs, 0);
    EXPECT_FALSE(state->InTransaction()) << "the transaction went with the connection";
}

// With reconnect turned off, the driver's own lost-connection text surfaces unchanged, and nothing
// runs on the server.
TEST_F(StoredProcTest, WithoutReconnectTheFirstErrorIsReported) {
    TXState* state = TXState::Get("Runner", nullptr, false, true);
    TExtStoredProc proc(nullptr, "NextItem", state, false);
    proc.SetReconnectEnabled(false);
    AddParams(proc, 1);
    TRecordingDriver::Install(*state->SQLConnection()).KillConnection();
    EXPECT_NE(MessageOf([&] { proc.ExecProc(); }).find(DbServerErrors::LostConnection), std::string::npos);
    EXPECT_EQ(Runs, 0);
}

// TraceProcessInfo returns 0 and creates no trace object while tracing is disabled. With tracing
// on but the second argument false, it creates the trace and still returns 0.
TEST_F(StoredProcTest, TheLockDiagnosisRunsTheProcedureAgainWhileTracing) {
    TExtStoredProc proc(nullptr, "NextItem", TXState::Get("Locked", nullptr, false, true), false);
    AddParams(proc, 1);
    EXPECT_EQ(proc.TraceProcessInfo(&proc, true), 0) << "nothing without TraceEnabled";
    EXPECT_EQ(proc.Trace(), nullptr);

    proc.SetTraceEnabled(true);
    EXPECT_EQ(proc.TraceProcessInfo(&proc, false), 0) << "no lock time-out on the connection";
    ASSERT_NE(proc.Trace(), nullptr);
    EXPECT_EQ(Runs, 0);

    int paused = 0;
    // The guard restores the real sleeper even when an ASSERT below returns early, so later tests
    // never run with the counting stub.
    const TScopeGuard realSleep([] { ResetSleeper(); });
    SetSleeper([&paused](int AMilliseconds) { paused += AMilliseconds; });
    // Sleeps are summed rather than waited out. Ten attempts with nine 200 ms pauses between them
    // give 1800, and the call returns the lock time-out code 1222.
    EXPECT_EQ(proc.TraceProcessInfo(&proc, true), 1222);
    EXPECT_EQ(paused, 9 * 200) << "the trace tried ten times";
    EXPECT_EQ(Runs, 1) << "the worker ran the procedure once";
    EXPECT_TRUE(proc.Trace()->Active()) << "the trace keeps what it found";
    EXPECT_EQ(proc.Trace()->State(), TXState::GetDefaultState());
    // While the trace is active, a further call is skipped and returns 0. Only the next ExecProc
    // closes the trace.
    EXPECT_EQ(proc.TraceProcessInfo(&proc, true), 0) << "an open trace is not traced over";
    proc.ExecProc();
    EXPECT_FALSE(proc.Trace()->Active()) << "the next run closes the trace";
}

class SQLQueryTest : public DbStateTest {};

// Message must appear in the caller's error. Lost selects a killed connection over an injected
// statement failure. Renewed says whether the driver should see SET LOCK_TIMEOUT, the session
// setting sent again after a reconnect.
struct TFailedOpen {
    const char* Name;
    std::string Message;
    int Code;
    bool Lost;
    bool Renewed;
};

// Makes gtest print a case by its name instead of dumping its bytes.
void PrintTo(const TFailedOpen& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SQLQueryFailedOpen : public SQLQueryTest, public ::testing::WithParamInterface<TFailedOpen> {};

// Queries do not retry. Even the lost connection reaches the caller, and only that case renews the
// session. The second Open must succeed on the empty Items table, proving the query stays usable
// after either kind of failure.
TEST_P(SQLQueryFailedOpen, OnlyALostConnectionIsRenewedAndTheErrorAlwaysReachesTheCaller) {
    const TFailedOpen& c = GetParam();
    TXState* state = TXState::Get("Reader", nullptr, false, true);
    TExtSQLQuery query(nullptr, state);
    query.SQL().SetText("SELECT COUNT(*) FROM Items");
    TRecordingDriver& driver = TRecordingDriver::Install(*state->SQLConnection());
    if (c.Lost)
        driver.KillConnection();
    else
        driver.FailNextStatement(c.Message, c.Code);
    EXPECT_NE(MessageOf([&] { query.Open(); }).find(c.Message), std::string::npos);
    EXPECT_EQ(driver.CountContaining("SET LOCK_TIMEOUT") > 0, c.Renewed);
    query.Open();
    EXPECT_EQ(query.Fields()[0].AsInteger(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DataComponents, SQLQueryFailedOpen,
    ::testing::Values(TFailedOpen{"LockTimeOut", DbServerErrors::LockTimeOut, 1222, false, false},
                      TFailedOpen{"StatementErrorOnALiveConnection", "Invalid column name 'x'.", 207, false,
                                  false},
                      TFailedOpen{"LostConnection", DbServerErrors::LostConnection,
                                  DbServerErrors::LostConnectionCode, true, true}),
    [](const ::testing::TestParamInfo<TFailedOpen>& Case) { return std::string(Case.param.Name); });

// A failed statement inside a transaction leaves the transaction open. Dropping the state with
// these arguments commits, so the row inserted before the failure survives and CountItems gives 1.
TEST_F(SQLQueryTest, AFailedOpenInsideATransactionKeepsTheTransactionsWork) {
    TXState* state = TXState::Get("Writer", nullptr, true, true);
    state->Execute("INSERT INTO Items (Name) VALUES ('kept')");
    TExtSQLQuery query(nullptr, state);
    query.SQL().SetText("SELECT COUNT(*) FROM Items");
    TRecordingDriver::Install(*state->SQLConnection()).FailNextStatement("Invalid column name 'x'.", 207);
    EXPECT_THROW(query.Open(), Exception);
    EXPECT_TRUE(state->InTransaction());
    TXState::Drop(state, true, false);
    EXPECT_EQ(CountItems(), 1);
}

// A step that meets the lost connection of a transaction; each reconnects the state.
struct TLostWork {
    // Label used for the test name and for printing.
    const char* Name;
    // The work that runs on the state after its connection has been killed.
    std::function<void(TXState*)> Step;
    // Text expected somewhere in the message that MessageOf returns for Step.
    std::string Raised;
};

void PrintTo(const TLostWork& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Derived from StoredProcTest so that NextItem is registered for the StoredProcedure case.
class TransactionLost : public StoredProcTest, public ::testing::WithParamInterface<TLostWork> {};

// 'first' goes in inside the transaction, then the connection dies. Whatever the step does, the
// state reconnects, so 'second' runs outside any transaction. Drop's commit then fails, and only
// 'second' is counted.
TEST_P(TransactionLost, TheStepAndTheCommitRaiseAndNothingIsWritten) {
    const TLostWork& c = GetParam();
    TXState* state = TXState::Get("Writer", nullptr, true, true);
    state->Execute("INSERT INTO Items (Name) VALUES ('first')");
    TRecordingDriver::Install(*state->SQLConnection()).KillConnection();
    EXPECT_NE(MessageOf([&] { c.Step(state); }).find(c.Raised), std::string::npos);
    EXPECT_TRUE(state->IsAlive()) << "the state reconnected";
    state->Execute("INSERT INTO Items (Name) VALUES ('second')");
    EXPECT_EQ(MessageOf([&] { TXState::Drop(state, true, false); }),
              "EBrokenConnectionException: TPSQLConnection.StateTransactionEnd: Broken connection (Commit "
              "failed)The transaction was lost with its connection.");
    EXPECT_EQ(CountItems(), 1) << "only what ran after the reconnect, outside the transaction";
}

INSTANTIATE_TEST_SUITE_P(
    DataComponents, TransactionLost,
    ::testing::Values(
        TLostWork{"TableQueryOpen",
                  [](TXState* AState) {
                      TExtQuery query(nullptr, AState);
                      query.SQL().SetText("SELECT Name FROM Items");
                      query.Open();
                  },
                  "EBrokenConnectionException: TExtQuery.SetActive: Broken connection (Command failed)\r"},
        TLostWork{"SQLQueryOpen",
                  [](TXState* AState) {
                      TExtSQLQuery query(nullptr, AState);
                      query.SQL().SetText("SELECT Name FROM Items");
                      query.Open();
                  },
                  DbServerErrors::LostConnection},
        TLostWork{"StoredProcedure",
                  [](TXState* AState) {
                      TExtStoredProc proc(nullptr, "NextItem", AState, false);
                      proc.Params().CreateParam(ftInteger, "Last", ptInput).SetAsInteger(1);
                      proc.Params().CreateParam(ftInteger, "Next", ptOutput);
                      proc.ExecProc();
                  },
                  "Broken connection (Command failed)"},
        TLostWork{"Reconnect", [](TXState* AState) { AState->Reconnect(); }, "no exception"}),
    [](const ::testing::TestParamInfo<TLostWork>& Case) { return std::string(Case.param.Name); });

// The default state reached through a query with no state must not send the session setting after
// a failed statement.
TEST_F(SQLQueryTest, TheDefaultStateIsNeverReconnected) {
    TExtSQLQuery query(nullptr);
    query.SQL().SetText("SELECT COUNT(*) FROM Items");
    TRecordingDriver& driver = TRecordingDriver::Install(*query.State()->SQLConnection());
    driver.FailNextStatement("Invalid column name 'x'.", 207);
    EXPECT_THROW(query.Open(), Exception);
    EXPECT_EQ(driver.CountContaining("SET LOCK_TIMEOUT"), 0);
}

// Separators may carry spaces, which parsing trims. IndexOf ignores case and returns -1 for an
// absent name. Names joins with a bare ";", and SetNames replaces the whole list.
TEST(FieldNames, ParseJoinAndFindIgnoringCase) {
    TFieldNames names("a; b ;c");
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names.IndexOf("B"), 1);
    EXPECT_EQ(names.IndexOf("d"), -1);
    EXPECT_EQ(names.Names(), "a;b;c");
    names.SetNames("Id");
    EXPECT_EQ(names.Count(), 1);
    EXPECT_EQ(names.Items(0)->FieldName, "Id");
    names.Add("Name");
    EXPECT_EQ(names.Names(), "Id;Name");
}

// SelectSQL reports a change on each Add even between BeginUpdate and EndUpdate, so the flag is
// already set before the update ends.
TEST_F(SQLQueryTest, SelectSQLMarksTheTableQueryChangedOnEveryChangeInsideAnUpdateToo) {
    TExtQuery query(nullptr, nullptr);
    query.CreateSQL();
    ASSERT_FALSE(query.SqlIsChanged());
    query.SelectSQL().BeginUpdate();
    query.SelectSQL().Add("Name");
    EXPECT_TRUE(query.SqlIsChanged());
    query.SelectSQL().EndUpdate();
}

} // namespace
