/*
 * Drives TXState and TPSQLConnection against the SQLite file that DbStateTest prepares. The tests
 * check which statements the connection sends, how transactions and savepoints end, and when a
 * reconnect is allowed. Most tests reserve a named state from the pool through Reserved, then wrap
 * its driver with TRecordingDriver or TDbFaultInjector. The wrapper sees only the traffic sent
 * after it is installed, so it must be installed after the state exists and before the calls it
 * counts. CountItems reads through a separate SQLite connection and so sees only committed rows.
 * The last test points the registry at a temporary folder and restarts the units to see which
 * native-client library they choose.
 */
#include <gtest/gtest.h>

#include "DbStateFixture.h"
#include "framework/data/DbAdaptDBX.h"
#include "framework/data/DbUser.h"
#include "framework/util/SystemTL.h"
#include "framework/util/UnitController.h"
#include "platform/db/DbErrors.h"
#include "platform/os/Registry.h"
#include "support/ScopeGuard.h"
#include "support/TempDir.h"
#include "support/TestUnits.h"

namespace {

class ConnectionStateTest : public DbStateTest {
protected:
    // Passes false as the third argument, so these states start outside a transaction and must
    // call BeginTrans before opening savepoints, as SavepointNeedsATransaction shows. The Nested
    // test passes true instead and opens savepoints at once.
    TXState* Reserved(const std::string& AName) { return TXState::Get(AName, nullptr, false, true); }

    // The name is spliced into the SQL unescaped, so it must not contain a single quote. The
    // statement reaches the driver as one text, which is what tests compare with Texts.back().
    static void Insert(TXState* AState, const std::string& AName) {
        AState->Execute("INSERT INTO Items (Name) VALUES ('" + AName + "')");
    }
};

// Every open must send the isolation level and lock timeout once each: an explicit SetConnected, a
// Reconnect, and an open implied by a statement on a closed connection. The 2000 given to
// SetupConnection is the value expected after SET LOCK_TIMEOUT.
TEST_F(ConnectionStateTest, ConnectionDefaultsFollowEveryOpen) {
    TPSQLConnection state(nullptr);
    TStringList params;
    params.Add("DriverName=sqlite");
    params.Add("Database=" + FDatabase);
    state.SetupConnection("1", params, false, 2000);
    TRecordingDriver& driver = TRecordingDriver::Install(*state.SQLConnection());
    // Returns the running count of isolation statements since Texts was last cleared, and checks
    // in passing that the lock timeout was sent as many times.
    const auto defaultsSent = [&] {
        const int isolation = driver.CountContaining(
            "/*TPSQLConnection.SetConnectionDefaults*/SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
        EXPECT_EQ(driver.CountContaining("/*TPSQLConnection.SetConnectionDefaults*/SET LOCK_TIMEOUT 2000"),
                  isolation);
        return isolation;
    };

    state.SetConnected(true);
    EXPECT_EQ(defaultsSent(), 1);
    // Reconnect adds a second pair, so the running total becomes 2.
    state.Reconnect();
    EXPECT_EQ(defaultsSent(), 2);
    state.SetConnected(false);
    // Clearing the record restarts the count, so the implicit open below must show exactly one
    // pair.
    driver.Texts.clear();
    Insert(&state, "opened on demand");
    // Three texts in this order: isolation level, lock timeout, then the INSERT.
    ASSERT_EQ(driver.Texts.size(), 3u);
    EXPECT_EQ(defaultsSent(), 1) << "an implicit open gets the defaults before the statement";
    EXPECT_EQ(driver.Texts.back(), "INSERT INTO Items (Name) VALUES ('opened on demand')");
}

// The server process id is queried once per open and then cached, so a second SPID call sends
// nothing. Closing and reopening, or reconnecting, makes the next call query again. That gives
// totals of 1, 2 and 3.
TEST_F(ConnectionStateTest, SpidIsReadOncePerOpenConnection) {
    TXState* state = Reserved("Spid");
    TRecordingDriver& driver = TRecordingDriver::Install(*state->SQLConnection());
    const int spid = state->SPID();
    EXPECT_NE(spid, 0);
    EXPECT_EQ(state->SPID(), spid);
    EXPECT_EQ(driver.CountContaining("/*TSQLQuery.SetSPID*/SELECT @@spid"), 1);
    state->SetConnected(false);
    state->SetConnected(true);
    state->SPID();
    // Counts any text that mentions @@spid, not only the tagged form.
    EXPECT_EQ(driver.CountContaining("@@spid"), 2);
    state->Reconnect();
    state->SPID();
    EXPECT_EQ(driver.CountContaining("@@spid"), 3);
}

// Savepoints are named Level0, Level1 and Level2 by depth. Rolling back Level2, committing Level1
// and then rolling back Level0 undoes the rows level0 and level1. Only the row inserted before the
// first savepoint survives.
TEST_F(ConnectionStateTest, NestedSavepointsRollBackOnTheDatabase) {
    TXState* state = TXState::Get("Nested", nullptr, true, true);
    TNestedTransaction& nested = state->NestedTran();
    Insert(state, "kept");
    nested.BeginTran();
    Insert(state, "level0");
    nested.BeginTran();
    Insert(state, "level1");
    nested.BeginTran();
    Insert(state, "level2");
    ASSERT_EQ(nested.Count(), 3);
    // Index 0 is the outermost savepoint, the first one opened.
    EXPECT_EQ(nested.Strings(0), "Level0");
    EXPECT_EQ(nested.Strings(2), "Level2");

    nested.Rollback();
    EXPECT_EQ(nested.Count(), 2);
    nested.Commit();
    EXPECT_EQ(nested.Count(), 1);
    nested.Rollback();
    EXPECT_EQ(nested.Count(), 0);
    state->Commit();
    EXPECT_EQ(CountItems(), 1) << "only the row before Level0 was committed";
}

TEST_F(ConnectionStateTest, SavepointNeedsATransaction) {
    TXState* state = Reserved("NoTran");
    EXPECT_EQ(MessageOf([&] { state->NestedTran().BeginTran(); }),
              "ECorvaneException: TPDbxNestedTransaction.BeginTran: Begin Nested Transaction require "
              "State.InTransaction = true.");
}

// A second BeginTrans inside an open transaction starts nothing new. One RollBack ends the
// transaction and undoes the insert made after the first begin.
TEST_F(ConnectionStateTest, SecondBeginTransChangesNothing) {
    TXState* state = Reserved("Twice");
    state->BeginTrans();
    Insert(state, "a");
    state->BeginTrans();
    EXPECT_TRUE(state->InTransaction());
    state->RollBack();
    EXPECT_EQ(CountItems(), 0);
    EXPECT_FALSE(state->InTransaction());
}

// The error text and code 266 apply to the next begin only. The failed begin must leave
// InTransaction false, so the following BeginTrans really begins a transaction.
TEST_F(ConnectionStateTest, RefusedBeginOnALiveConnectionRaises) {
    TXState* state = Reserved("Refused");
    TDbFaultInjector& faults = TDbFaultInjector::Install(*state->SQLConnection());
    faults.RefuseNextBegin("Transaction count exceeded.", 266);
    EXPECT_THROW(state->BeginTrans(), Exception);
    EXPECT_FALSE(state->InTransaction());
    // The next begin is a real one: its writes roll back.
    state->BeginTrans();
    Insert(state, "a");
    state->RollBack();
    EXPECT_EQ(CountItems(), 0);
}

// After a transaction ends on a dead connection, the state holds no stale transaction: the next
// BeginTrans begins a real one, so later writes do not commit on their own.
TEST_F(ConnectionStateTest, TransactionEndOnDeadConnection) {
    struct Case {
        bool Commit;
        const char* Expected;
    };
    const std::string lost = DbServerErrors::LostConnection;
    const Case cases[] = {
        {true, "EBrokenConnectionException: TPSQLConnection.StateTransactionEnd: Broken connection (Commit "
               "failed)"},
        {false, "EBrokenConnectionException: TPSQLConnection.StateTransactionEnd: Broken connection (Commit "
                "failed)"},
    };
    for (const Case& c : cases) {
        // Each case uses its own state name, so the two runs never share a pooled state.
        TXState* state = Reserved(c.Commit ? "DeadCommit" : "DeadRollback");
        TDbFaultInjector& faults = TDbFaultInjector::Install(*state->SQLConnection());
        state->BeginTrans();
        state->NestedTran().BeginTran();
        // The connection dies while a savepoint is open, so ending the transaction must also empty
        // the nested list.
        faults.KillConnection();
        const std::string message = MessageOf([&] {
            if (c.Commit)
                state->Commit();
            else
                state->RollBack();
        });
        // Only the start of the message is compared, since more text may follow it.
        EXPECT_EQ(message.substr(0, std::string(c.Expected).size()), c.Expected);
        EXPECT_FALSE(state->InTransaction());
        EXPECT_EQ(state->NestedTran().Count(), 0);

        state->StartTransaction("");
        Insert(state, "must roll back");
        state->RollBack();
        // CountItems reads through another connection, so a row that had committed on its own
        // would show here as 1.
        EXPECT_EQ(CountItems(), 0) << (c.Commit ? "after commit" : "after rollback");
    }
}

TEST_F(ConnectionStateTest, CommitOnDeadConnectionCarriesTheServerText) {
    TXState* state = Reserved("DeadText");
    TDbFaultInjector& faults = TDbFaultInjector::Install(*state->SQLConnection());
    state->BeginTrans();
    faults.KillConnection();
    // The server's lost-connection text may appear anywhere in the message, not only at its start.
    EXPECT_NE(MessageOf([&] { state->Commit(); }).find(DbServerErrors::LostConnection), std::string::npos);
    EXPECT_TRUE(state->IsAlive()) << "commit reconnected the state";
}

// The observer installed in SetUp answers with FReconnectAnswer, so setting it to false makes the
// observer refuse. After the refused Reconnect the state stays closed, with TransactionCount at -1
// as for a state never opened.
TEST_F(ConnectionStateTest, ReconnectNeedsAnObserversConsent) {
    TXState* state = Reserved("Refused");
    FReconnectAnswer = false;
    EXPECT_EQ(
        MessageOf([&] { state->Reconnect(); }),
        "EBrokenConnectionException: TPSQLConnection.Reconnect: Reconnect not allowed while NightAudit or "
        "Webupdate is running.");
    EXPECT_FALSE(state->GetConnected());
    EXPECT_EQ(state->TransactionCount(), -1);
    EXPECT_FALSE(state->IsAlive());
}

TEST_F(ConnectionStateTest, NobodyAllowsAReconnectByDefault) {
    // Dropping the fixture's observer leaves nobody to answer. The answer is then a refusal, both
    // before and after SetupConnection.
    FAllowReconnect.reset();
    TPSQLConnection state(nullptr);
    EXPECT_FALSE(state.ReconnectAllowed());
    TStringList params;
    params.Add("DriverName=sqlite");
    params.Add("Database=" + FDatabase);
    state.SetupConnection("1", params, false, 2000);
    EXPECT_NE(MessageOf([&] { state.Reconnect(); }).find("Reconnect not allowed"), std::string::npos);
}

// GetDefaultState returns a state that is not Writeable. The insert fails with a message
// containing readonly. Commit does not end the transaction here: InTransaction stays true until
// RollBack.
TEST_F(ConnectionStateTest, ReadOnlyStateCommitsNothing) {
    TXState* state = TXState::GetDefaultState();
    EXPECT_FALSE(state->Writeable());
    state->BeginTrans();
    // Its database is open read-only.
    EXPECT_NE(MessageOf([&] { Insert(state, "not committed"); }).find("readonly"), std::string::npos);
    EXPECT_EQ(MessageOf([&] { state->Commit(); }), "no exception");
    EXPECT_TRUE(state->InTransaction());
    state->RollBack();
    EXPECT_EQ(CountItems(), 0);
}

TEST_F(ConnectionStateTest, TheDriverIsToldWhetherTheStateOnlyReads) {
    // The default state's driver gets ReadOnly=True, while a reserved writer state carries no
    // ReadOnly value at all.
    EXPECT_EQ(TXState::GetDefaultState()->SQLConnection()->Params().Values("ReadOnly"), "True");
    EXPECT_EQ(Reserved("Writer")->SQLConnection()->Params().Values("ReadOnly"), "");
}

TEST_F(ConnectionStateTest, CancelIsUnsupported) {
    EXPECT_EQ(
        MessageOf([&] { Reserved("Cancel")->Cancel(); }),
        "ECorvaneException: TPSQLConnection.Cancel: Unsupported method. DBX does not support asynchronuos "
        "communication.");
}

// The server time is only checked to be later than a fixed date. TransactionCount is 0 on an open
// connection with no transaction and 1 inside one. SetLockTimeOut stores the value and also sends
// it as the last statement.
TEST_F(ConnectionStateTest, ServerValuesAndLockTimeOut) {
    TXState* state = Reserved("Values");
    EXPECT_GT(state->GetServerDateTime(), EncodeDate(2020, 1, 1));
    EXPECT_EQ(state->TransactionCount(), 0);
    state->BeginTrans();
    EXPECT_EQ(state->TransactionCount(), 1);
    state->RollBack();
    TRecordingDriver& driver = TRecordingDriver::Install(*state->SQLConnection());
    state->SetLockTimeOut(500);
    EXPECT_EQ(state->LockTimeOut(), 500);
    EXPECT_EQ(driver.Texts.back(), "/*TPSQLConnection.SetLockTimeOut*/SET LOCK_TIMEOUT 500");
}

// Brackets are taken from the server and database names only.
TEST_F(ConnectionStateTest, SetupStripsBracketsFromNamesOnly) {
    TPSQLConnection state(nullptr);
    TStringList params;
    params.Add("HostName=[srv]");
    params.Add("Database=[Hotel]");
    params.Add("User_Name=[sa]");
    params.Add("Password=p[1]");
    // SetupConnection names the underlying connection after its first argument, "7" here.
    state.SetupConnection("7", params, true, 2000);
    EXPECT_EQ(state.GetParams().Values("HostName"), "srv");
    EXPECT_EQ(state.GetParams().Values("Database"), "Hotel");
    // Brackets are kept on the user name and on the password, whether they wrap the value or sit
    // inside it.
    EXPECT_EQ(state.GetParams().Values("User_Name"), "[sa]");
    EXPECT_EQ(state.GetParams().Values("Password"), "p[1]");
    EXPECT_EQ(state.SQLConnection()->Name(), "7");
    EXPECT_FALSE(state.Writeable());
}

// A state built without a pool entry returns empty strings and ignores the default passed to
// GetServiceParam. It also reports TransactionCount as -1 and is not alive.
TEST_F(ConnectionStateTest, StateOutsideThePoolHasNoSettings) {
    TPSQLConnection state(nullptr);
    EXPECT_EQ(state.Title(), "");
    EXPECT_EQ(state.GetDatabaseName(), "");
    EXPECT_EQ(state.GetServerName(), "");
    EXPECT_EQ(state.GetServiceParam("Export", "Folder", "x"), "");
    EXPECT_EQ(state.TransactionCount(), -1);
    EXPECT_FALSE(state.IsAlive());
}

TEST_F(ConnectionStateTest, ServiceParamsComeFromTheSettingsFile) {
    TXState* state = Reserved("Service");
    // Section and key lookup ignores case: export and folder find the Folder key in [Export]. A
    // missing key returns the given default.
    EXPECT_EQ(state->GetServiceParam("export", "folder", "x"), "C:\\Export");
    EXPECT_EQ(state->GetServiceParam("Export", "Missing", "x"), "x");
    EXPECT_EQ(state->GetServerName(), "(local)");
    EXPECT_EQ(state->GetDatabaseName(), FDatabase);
    EXPECT_EQ(state->Title(), "Service");

    TDbUserCollection list;
    TStringList params;
    params.Add("HostName=srv");
    list.Sync(params);
    TPSQLConnection fromParams(nullptr);
    // An entry created by Sync from plain params has no settings sections, so the lookup falls
    // back to the default.
    fromParams.SetDbUser(list.CurrentDbUser());
    EXPECT_EQ(fromParams.GetServiceParam("Export", "Folder", "default"), "default");
}

// Registry access is redirected to a temporary folder. The guards restore the old folder and stop
// the units even when an assertion returns early. The library is chosen at unit start-up: empty
// with no keys, the 10.0 release's library when keys for both 11.0 and 10.0 exist, and empty again
// after shutdown.
TEST(NativeClientProbe, LowestRegisteredReleaseWins) {
    const TTempDir folder("corvane-registry-probe-");
    const TScopeGuard restoreFolder([oldFolder = RegistryFolder()] { SetRegistryFolder(oldFolder); });
    SetRegistryFolder(folder.Name());
    const TScopeGuard stopUnits([] { TestUnits().Shutdown(); });
    TestUnits().Startup();
    EXPECT_EQ(VendorLib(), "");
    {
        TRegistry registry(rkLocalMachine);
        // OpenKey with true creates the key. 11.0 is written first, so the 10.0 result is not
        // simply the first key created.
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Microsoft\\Microsoft SQL Server Native Client 11.0", true));
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Microsoft\\Microsoft SQL Server Native Client 10.0", true));
    }
    // Restarting the units makes start-up probe the registry again.
    TestUnits().Shutdown();
    TestUnits().Startup();
    EXPECT_EQ(VendorLib(), "sqlncli10.dll");
    TestUnits().Shutdown();
    EXPECT_EQ(VendorLib(), "");
}

} // namespace
