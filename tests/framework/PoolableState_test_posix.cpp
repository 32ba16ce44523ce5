/*
 * Tests the state pool and TXState against a real SQLite file. Each call to TXState::Get either
 * hands back a pooled state or connects a new one. Range states (last argument false) are made as
 * needed, reused and dropped when idle too long. Reserved states serve one caller until dropped.
 * The pool holds at most 30 states, and Drop commits, rolls back or returns depending on its flags
 * and on the connection. The fixture records every state announced with CorvaneMsgStateConnected.
 */
#include "support/SqliteFile.h"
#include <gtest/gtest.h>

#include "DbStateFixture.h"
#include "TextLogger.h"
#include "framework/data/DbAdaptDBX.h"
#include "framework/log/FileLog.h"
#include "framework/util/SystemTL.h"

namespace {

class StatePoolTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        // Every state the broadcaster announces as connected is collected, so tests can count new
        // connections.
        FWatch = GetCorvaneBroadcaster()->CreateAttached([this](TzoObserver*, int Msg, TObject* Data) {
            if (Msg == CorvaneMsgStateConnected)
                FConnected.push_back(static_cast<TDbState*>(Data));
        });
    }
    void TearDown() override {
        // Released before the base teardown, so no message can reach an observer whose fixture is
        // being destroyed.
        FWatch.reset();
        DbStateTest::TearDown();
    }

    std::unique_ptr<TzoObserver> FWatch;
    std::vector<TDbState*> FConnected;
};

TEST_F(StatePoolTest, LoggedSettingsCarryNoPassword) {
    TTextLogger logger;
    // Restarts the units, so the pool's Init runs again while this logger is installed and its
    // lines are captured.
    TestUnits().Shutdown();
    TestUnits().Startup();
    SetFileLoggerInstance(&logger);
    GetStatePool()->Init(TPoolType::ptNormal, FSettings, "");
    TXState* state = TXState::Get("Logged", nullptr, true, true);
    // Asking again with the old state still in its transaction writes the "InTransaction
    // discovered" line. The old name shows empty and the new one shows "Logged".
    TXState::Get("", state, true, false);
    TXState::Drop(state, false, false);
    SetFileLoggerInstance(nullptr);

    ASSERT_EQ(logger.Lines.size(), 3u);
    EXPECT_EQ(logger.Lines[0],
              "TDbUserSys.Create.GetDbUserFilePath DbUserFileName=" + FSettings + " PoolType=0");
    EXPECT_EQ(logger.Lines[1], "TStateCollection.Init ServerName=(local) DatabaseName=" + FDatabase);
    EXPECT_EQ(logger.Lines[2], "TXState.Get State.InTransaction discovered, should not be possible! "
                               "StateNameOld=  StateNameNew=Logged");
    // The settings' password is pw, so no log line may contain it.
    for (const std::string& line : logger.Lines)
        EXPECT_EQ(line.find("pw"), std::string::npos) << line;
}

TEST_F(StatePoolTest, NoStateForTheAdoProvider) {
    // Only the Dbx provider has states. The Ado request raises, and nothing is added.
    EXPECT_EQ(MessageOf([] { GetStatePool()->Get(TDbAccessProviderType::daptAdo); }),
              "ECorvaneException: TStateItem.Create: No connection state for access provider 'Ado'.");
    EXPECT_EQ(GetStatePool()->Count(), 0);
}

TEST_F(StatePoolTest, DefaultStateIsOneSharedReadOnlyState) {
    TXState* state = TXState::GetDefaultState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(TXState::GetDefaultState(), state);
    EXPECT_EQ(state->Title(), "ReadOnlyState");
    EXPECT_FALSE(state->Writeable());
    EXPECT_TRUE(state->GetConnected());
    EXPECT_TRUE(FConnected.empty()) << "no message 41 for the default state";
    // Dropping the default state, even with commit, leaves it in use and still found as the
    // default.
    TXState::Drop(state, true, false);
    EXPECT_TRUE(state->PoolStateItem()->PoolMeta()->InUse());
    EXPECT_EQ(GetStatePool()->FindDefaultState(), state);
}

TEST_F(StatePoolTest, RangeStatesAreMadeAnnouncedAndReused) {
    // A range state is writeable and announced when it is made. A second Get while the first is
    // busy makes and announces another one.
    TXState* first = TXState::Get("Work", nullptr, false, false);
    EXPECT_TRUE(first->Writeable());
    ASSERT_EQ(FConnected.size(), 1u);
    EXPECT_EQ(FConnected[0], first);
    TXState* second = TXState::Get("Work", nullptr, false, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(FConnected.size(), 2u);
    TXState::Drop(first, true, false);
    // Once returned, the first range state is handed out again.
    EXPECT_EQ(TXState::Get("Work", nullptr, false, false), first);
    EXPECT_EQ(FConnected.size(), 2u) << "a reused state is not announced again";
}

TEST_F(StatePoolTest, ReservedStateInUseIsRefusedWithoutThePassword) {
    TXState* state = TXState::Get("Mine", nullptr, false, true);
    // A second Get of a reserved state that is in use raises. The message shows Password=*** and
    // never the real value.
    const std::string message = MessageOf([] { TXState::Get("Mine", nullptr, false, true); });
    EXPECT_EQ(message.rfind(
                  "ERangeError: TPoolableCollection.Get: TPoolMetaSingleton.IndexOf Reserved item in use", 0),
              0u)
        << message;
    EXPECT_NE(message.find("Password=***"), std::string::npos);
    EXPECT_EQ(message.find("Password=pw"), std::string::npos);
    // Drop without its flags returns the reserved state, after which Get gives the same object
    // back.
    TXState::Drop(state, false, false);
    EXPECT_EQ(TXState::Get("Mine", nullptr, false, true), state);
}

TEST_F(StatePoolTest, CapacityIsThirtyStates) {
    // Fills the pool with 30 reserved states. The 31st raises a message that lists the pooled
    // names, and the count stays 30.
    for (int i = 0; i < TStateCollection::kCapacity; ++i)
        TXState::Get("S" + std::to_string(i), nullptr, false, true);
    const std::string message = MessageOf([] { TXState::Get("S30", nullptr, false, true); });
    EXPECT_EQ(
        message.rfind("ERangeError: TPoolableCollection.Get: TStateCollection.Get: Capacity range overflow: "
                      "Capacity = 30. by PoolMetaClass = 'TPoolMetaSingleton' and item 'S30'.\rItems in "
                      "pool collection: S0, S1, ",
                      0),
        0u)
        << message;
    EXPECT_EQ(GetStatePool()->Count(), 30);
}

TEST_F(StatePoolTest, ReturnInsideATransactionIsRefused) {
    // Return refuses a state that is still in a transaction and leaves it in use. Drop with commit
    // set commits first and then returns it.
    TXState* state = TXState::Get("Busy", nullptr, true, true);
    EXPECT_EQ(MessageOf([&] { GetStatePool()->Return(state); }),
              "ECorvaneException: TStateCollection.Return: You cannot drop a state (Busy) which is in a "
              "transaction!");
    EXPECT_TRUE(state->PoolStateItem()->PoolMeta()->InUse());
    TXState::Drop(state, true, false);
    EXPECT_FALSE(state->PoolStateItem()->PoolMeta()->InUse());
}

TEST_F(StatePoolTest, DropCommitsOrRollsBack) {
    TXState* state = TXState::Get("Writer", nullptr, true, true);
    // Drop(state, false, true) rolls the insert back and keeps the state in use. Drop(state, true,
    // false) below commits and returns it.
    state->Execute("INSERT INTO Items (Name) VALUES ('rolled back')");
    TXState::Drop(state, false, true);
    EXPECT_EQ(CountItems(), 0);
    EXPECT_TRUE(state->PoolStateItem()->PoolMeta()->InUse()) << "kept for the caller";
    state->StartTransaction("");
    state->Execute("INSERT INTO Items (Name) VALUES ('committed')");
    TXState::Drop(state, true, false);
    EXPECT_EQ(CountItems(), 1);
    EXPECT_FALSE(state->PoolStateItem()->PoolMeta()->InUse());
}

TEST_F(StatePoolTest, DropOfADeadStateReturnsItCleanly) {
    TXState* state = TXState::Get("Dead", nullptr, true, true);
    // The connection is killed inside an open transaction. Drop without commit still returns the
    // state and clears its transaction, without raising.
    TDbFaultInjector::Install(*state->SQLConnection()).KillConnection();
    EXPECT_EQ(MessageOf([&] { TXState::Drop(state, false, false); }), "no exception");
    EXPECT_FALSE(state->PoolStateItem()->PoolMeta()->InUse());
    EXPECT_FALSE(state->InTransaction());

    // The same name gives the same object back, and a fresh transaction on it really writes and
    // rolls back.
    TXState* again = TXState::Get("Dead", nullptr, false, true);
    ASSERT_EQ(again, state);
    again->StartTransaction("");
    again->Execute("INSERT INTO Items (Name) VALUES ('x')");
    again->RollBack();
    EXPECT_EQ(CountItems(), 0) << "the new transaction is real";
}

TEST_F(StatePoolTest, DropWithCommitOnADeadStateRaisesAndReturnsIt) {
    TXState* state = TXState::Get("DeadCommit", nullptr, true, true);
    TDbFaultInjector::Install(*state->SQLConnection()).KillConnection();
    // With commit requested on a dead connection, Drop raises EBrokenConnectionException but still
    // returns the state and leaves no transaction.
    EXPECT_EQ(MessageOf([&] { TXState::Drop(state, true, false); }),
              "EBrokenConnectionException: TXState.Drop: Broken connection (Commit failed)");
    EXPECT_FALSE(state->PoolStateItem()->PoolMeta()->InUse());
    EXPECT_FALSE(state->InTransaction());
}

TEST_F(StatePoolTest, GetWithTransactionRollsBackALeftOverOne) {
    // The insert is left uncommitted. Getting the same state again with a transaction rolls it
    // back and opens a new one, so the later commit saves nothing.
    TXState* state = TXState::Get("Left", nullptr, true, true);
    state->Execute("INSERT INTO Items (Name) VALUES ('left over')");
    EXPECT_EQ(TXState::Get("", state, true, false), state);
    EXPECT_TRUE(state->InTransaction());
    TXState::Drop(state, true, false);
    EXPECT_EQ(CountItems(), 0);
}

TEST_F(StatePoolTest, FailedConnectLeavesNothingInUse) {
    // Points the settings at a file in a directory that does not exist, so connecting fails.
    WriteSettings("[Database]\nDriver=sqlite\nServerName=(local)\nDatabaseName=" +
                  (FFolder / "missing" / "x.db").string() + "\n");
    TestUnits().Shutdown();
    TestUnits().Startup();
    GetStatePool()->Init(TPoolType::ptNormal, FSettings, "");
    EXPECT_NE(MessageOf([] { TXState::Get("Fails", nullptr, false, true); }), "no exception");
    // The failed connect leaves no state in the pool. Once the file exists, the same name
    // connects.
    EXPECT_EQ(GetStatePool()->Count(), 0);
    std::filesystem::create_directories(FFolder / "missing");
    CreateDatabaseFile(FFolder / "missing" / "x.db");
    TXState* state = TXState::Get("Fails", nullptr, false, true);
    EXPECT_TRUE(state->GetConnected());
}

TEST_F(StatePoolTest, IdleRangeStatesAreDroppedAfterThirtyOneMinutes) {
    // The clock is set by the test. At 10:00 idle and reserved are returned, while busy stays in
    // use.
    SetTime(10, 0, 0);
    TXState* idle = TXState::Get("Range", nullptr, false, false);
    TXState* busy = TXState::Get("Range", nullptr, false, false);
    TXState* reserved = TXState::Get("Reserved", nullptr, false, true);
    TXState::Drop(idle, true, false);
    TXState::Drop(reserved, true, false);
    ASSERT_EQ(GetStatePool()->Count(), 3);

    // 30:59 after its return the idle range state is kept by Recycle.
    SetTime(10, 30, 59);
    GetStatePool()->Recycle();
    EXPECT_EQ(GetStatePool()->Count(), 3) << "idle 30:59 is kept";

    SetTime(10, 31, 0);
    // At exactly 31:00 the idle range state is dropped during this return. Get("Range") then finds
    // busy, and the reserved state stays although it is just as old.
    TXState::Drop(busy, true, false); // returning a range state recycles
    EXPECT_EQ(GetStatePool()->Count(), 2) << "idle 31:00 is dropped";
    EXPECT_EQ(TXState::Get("Range", nullptr, false, false), busy);
    EXPECT_EQ(TXState::Get("Reserved", nullptr, false, true), reserved) << "reserved states are not recycled";
}

TEST_F(StatePoolTest, ConnectionStringSelectsTheSettingsEntry) {
    TStateCollection* pool = GetStatePool();
    // Init with a connection string adds a second settings entry and makes it current. The new
    // state connects with that entry's host name.
    const int fileEntry = pool->DBUserList()->Index();
    pool->Init(TPoolType::ptNormal, "", "DriverName=sqlite;HostName=other host;Database=" + FDatabase);
    EXPECT_EQ(pool->DBUserList()->Count(), 2);
    EXPECT_EQ(pool->DBUserList()->CurrentDbUser()->Params().Values("HostName"), "other host");
    TXState* state = TXState::Get("Other", nullptr, false, true);
    EXPECT_EQ(state->GetServerName(), "other host");
    EXPECT_NE(pool->DBUserList()->Index(), fileEntry);
}

TEST_F(StatePoolTest, OwnMetaSynchronisesTheSettings) {
    TStateCollection* pool = GetStatePool();
    // Reserve builds a description from explicit values, and Get with the last argument false
    // connects without announcing. Since the file's entry already has these values, no settings
    // entry is added.
    TXState* state = pool->Get(pool->Reserve("Own", "(local)", FDatabase, "sa", "pw"),
                               TDbAccessProviderType::daptDbx, false);
    EXPECT_EQ(state->Title(), "Own");
    EXPECT_TRUE(FConnected.empty()) << "not announced without ANotify";
    EXPECT_EQ(pool->DBUserList()->Count(), 1) << "the file's entry already holds these parameters";
}

TEST_F(StatePoolTest, MetaMustMatchTheCurrentSettings) {
    // A description whose host and database differ from the current settings entry is refused in
    // TStateItem's constructor, and nothing is added.
    auto meta = TPoolMetaFactory::Singleton("Mismatch", false);
    meta->Params().Add("HostName=elsewhere");
    meta->Params().Add("Database=db");
    meta->Params().Add("DbAccessProvider=Dbx");
    EXPECT_EQ(MessageOf([&] { TStateItem item(GetStatePool(), std::move(meta)); }),
              "ECorvaneException: TStateItem.Create: DbUser at current index does not mach metadata (Meta: "
              "Host=elsewhere; Db=db; DbUser: Index=0; Host=(local); Db=" +
                  FDatabase + ")");
    EXPECT_EQ(GetStatePool()->Count(), 0);
}

TEST_F(StatePoolTest, PoolDestructionIsAnnounced) {
    TStateCollection* seen = nullptr;
    // Shutdown announces the collection being destroyed, then clears both the pool and the default
    // state.
    auto watch = GetCorvaneBroadcaster()->CreateAttached([&](TzoObserver*, int Msg, TObject* Data) {
        if (Msg == CorvaneMsgStatePoolDestroy)
            seen = static_cast<TStateCollection*>(Data);
    });
    TStateCollection* pool = GetStatePool();
    // Makes sure a default state exists before shutdown, so clearing it is observable.
    TXState::GetDefaultState();
    TestUnits().Shutdown();
    EXPECT_EQ(seen, pool);
    EXPECT_EQ(GetStatePool(), nullptr);
    EXPECT_EQ(TXState::GetDefaultState(), nullptr);
}

} // namespace
