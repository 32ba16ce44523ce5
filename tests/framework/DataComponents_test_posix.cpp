// The table query on a real SQLite database: naming, opening the caller's text, and the
// recovery of failed opens through the fault-injecting driver wrapper.

#include "framework/data/DataComponents.h"
#include "support/Reconnects.h"
#include "support/SqliteFile.h"

#include "framework/data/DbAdaptDBX.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "framework/util/SystemTL.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbFaultInjector.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

// A state whose liveness check the test can make fail.
class TTestState : public TPSQLConnection {
public:
    using TPSQLConnection::TPSQLConnection;
    // Reports the state as dead while ReportDead is set, and otherwise gives the connection's own
    // answer. The unknown-error tests use it to steer the recovery between reconnecting and
    // rethrowing.
    bool IsAlive() override { return !ReportDead && TPSQLConnection::IsAlive(); }
    bool ReportDead = false;
};

// Hears of the components it watches going away.
class TWatcher : public TComponent {
public:
    // Counts the opRemove notifications received. It starts at zero and is never reset.
    int Removed = 0;

protected:
    // Calls the base handler first so TComponent's own bookkeeping still runs, then counts
    // removals only. Other operations pass through uncounted.
    void Notification(TComponent* AComponent, TOperation operation) override {
        TComponent::Notification(AComponent, operation);
        if (operation == TOperation::opRemove) {
            ++Removed;
        }
    }
};

class TDataComponentsTest : public ::testing::Test {
protected:
    // Each test gets a fresh SQLite file in its own temporary directory and a connected test state
    // seeded with the two Items rows. Only then is the fault injector installed on that
    // connection, so the statement counts the tests read leave out the setup statements.
    void SetUp() override {
        FTemp = std::make_unique<TTempDir>("extquery-test-");
        FDir = FTemp->Path();
        FState = std::make_unique<TTestState>(nullptr);
        TStringList params;
        params.Add("DriverName=sqlite");
        params.Add("HostName=(local)");
        CreateDatabaseFile(DatabaseFile());
        params.Add("Database=" + DatabaseFile());
        FState->SetupConnection("Test", params, false, 2000);
        FState->SetConnected(true);
        FState->Execute("CREATE TABLE Items (Id INTEGER, Name TEXT)");
        FState->Execute("INSERT INTO Items VALUES (1, 'Kaffe'), (2, 'Kage')");
        FFaults = &TDbFaultInjector::Install(*FState->GetSQLConnection());
        // Stands in for the observers that allow a reconnect outside a night audit.
        FAllowReconnect = AnswerReconnects();
    }

    // Releases in reverse order of use: the reconnect observer first, then the state with its
    // connection, and last the directory that holds the database file.
    void TearDown() override {
        FAllowReconnect.reset();
        FState.reset();
        FTemp.reset();
    }

    // SetUp and the tests that swap the file under a live connection all use this same path.
    std::string DatabaseFile() const { return (FDir / "test.db").string(); }

    // Every call makes a new query with no owner and no table definition on the test state. Its
    // two-line text picks the single row with Id 2, so a successful open always shows Kage.
    std::unique_ptr<TExtQuery> ItemQuery() {
        auto query = std::make_unique<TExtQuery>(nullptr, FState.get());
        query->SQL().Add("SELECT Name FROM Items");
        query->SQL().Add("WHERE Id = 2");
        return query;
    }

    std::unique_ptr<TTempDir> FTemp;
    std::filesystem::path FDir;
    std::unique_ptr<TTestState> FState;
    TDbFaultInjector* FFaults = nullptr;
    std::unique_ptr<TzoObserver> FAllowReconnect;
};

TEST_F(TDataComponentsTest, AQueryWithoutDefinitionOpensExactlyTheCallersText) {
    auto query = ItemQuery();
    query->Open();
    // Each line of the SQL list ends with CR LF, the last one too. The open leaves the caller's
    // text exactly as written.
    EXPECT_EQ(query->SQL().Text(), "SELECT Name FROM Items\r\nWHERE Id = 2\r\n");
    EXPECT_EQ(query->FieldByName("Name").AsString(), "Kage");
    EXPECT_TRUE(query->ActiveExt());
    EXPECT_FALSE(query->SqlIsChanged());
    // Only the select reached the driver: one statement for the open, with nothing sent before it.
    EXPECT_EQ(FFaults->StatementCount(), 1);
}

TEST_F(TDataComponentsTest, ResetLeavesAnUnbuiltQueryWithoutText) {
    auto query = ItemQuery();
    query->Open();
    // Reset closes the query, drops its fields and empties the SQL list, and it flags the text as
    // changed.
    query->Reset();
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(query->SQL().Count(), 0);
    EXPECT_EQ(query->FieldCount(), 0);
    EXPECT_TRUE(query->SqlIsChanged());
}

TEST_F(TDataComponentsTest, ALockTimeOutOfARowLockingReadIsRetriedWithoutTheRowLock) {
    auto query = ItemQuery();
    // Only the next statement fails, with the server's lock time-out message and code; the retry
    // runs normally.
    FFaults->FailNextStatement(DbServerErrors::LockTimeOut, DbServerErrors::LockTimeOutCode);
    // Open answers false when it had to give up its hints to succeed. Here the lock time-out on a
    // row-locking read is retried without the row lock, and that retry returns the row.
    EXPECT_FALSE(query->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}));
    EXPECT_TRUE(query->Active());
    // The dropped hint is gone from the query itself as well, not only from the retried statement.
    EXPECT_TRUE(query->TableHintSet().IsEmpty());
    EXPECT_EQ(query->FieldByName("Name").AsString(), "Kage");
}

TEST_F(TDataComponentsTest, AnOpenThatKeepsItsHintsReportsTrue) {
    auto query = ItemQuery();
    // With no fault injected the row lock stays, so Open reports true.
    EXPECT_TRUE(query->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock}));
}

TEST_F(TDataComponentsTest, ALostConnectionReconnectsTheStateAndReopens) {
    auto query = ItemQuery();
    // The lost connection is recovered by reconnecting the state and repeating the open. The
    // observer set up in SetUp is what permits the reconnect.
    FFaults->KillConnection();
    query->Open();
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(query->FieldByName("Name").AsString(), "Kage");
}

TEST_F(TDataComponentsTest, AnUnknownErrorOnADeadStateReconnects) {
    auto query = ItemQuery();
    // For an error that recovery does not know by message or code, the state's liveness decides.
    // With ReportDead set the state counts as dead, so it is reconnected and the open is repeated.
    FFaults->FailNextStatement("Something unexpected", 77);
    FState->ReportDead = true;
    query->Open();
    EXPECT_EQ(query->FieldByName("Name").AsString(), "Kage");
}

// Describes one error that Open passes on untouched, together with the hints and reconnect setting
// the query opens under. Statements is the number of statements the driver sees in all.
struct TNotRecovered {
    const char* Name;
    std::string Message;
    int Code;
    TSQLTableHintSet Hints;
    bool ReconnectEnabled;
    // The open, and for an unknown error the state's liveness check.
    int Statements = 1;
};

// Lets gtest show a failing case by its name rather than as raw bytes.
void PrintTo(const TNotRecovered& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Shares the SQLite setup of TDataComponentsTest and takes its error from the test parameter.
class TOpenNotRecovered : public TDataComponentsTest, public ::testing::WithParamInterface<TNotRecovered> {};

// The injected message and code arrive unchanged in the thrown TDBXError, and the query stays
// closed. The statement count shows no repeat: the case on a live state counts 2 (the failed open
// plus the liveness check), and every other case counts 1.
TEST_P(TOpenNotRecovered, TheFirstErrorPropagatesUnchanged) {
    const TNotRecovered& c = GetParam();
    auto query = ItemQuery();
    query->ReconnectEnabled = c.ReconnectEnabled;
    FFaults->FailNextStatement(c.Message, c.Code);
    try {
        query->Open(c.Hints);
        FAIL() << "the open succeeded";
    } catch (const TDBXError& E) {
        EXPECT_EQ(E.Message(), c.Message);
        EXPECT_EQ(E.ErrorCode, c.Code);
    }
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(FFaults->StatementCount(), c.Statements);
}

// A deadlock is rethrown even with the row lock. A lock time-out under sthNoLock has no row lock
// to drop. A lost connection is not recovered with ReconnectEnabled off, and a failed login is not
// retried. An unknown error on a live state is rethrown after the liveness check.
INSTANTIATE_TEST_SUITE_P(
    DataComponents, TOpenNotRecovered,
    ::testing::Values(TNotRecovered{"Deadlock", DbServerErrors::Deadlock, DbServerErrors::DeadlockCode,
                                    TSQLTableHintSet{TSQLTableHint::sthRowLock}, true},
                      TNotRecovered{"LockTimeOutWithoutRowLock", DbServerErrors::LockTimeOut,
                                    DbServerErrors::LockTimeOutCode,
                                    TSQLTableHintSet{TSQLTableHint::sthNoLock}, true},
                      TNotRecovered{"NetworkErrorWithoutReconnect", DbServerErrors::LostConnection,
                                    DbServerErrors::LostConnectionCode,
                                    TSQLTableHintSet{TSQLTableHint::sthNoLock}, false},
                      TNotRecovered{"LoginFailed", "Login failed for user 'hotel'.", 18456,
                                    TSQLTableHintSet{TSQLTableHint::sthNoLock}, true},
                      TNotRecovered{"OtherErrorOnALiveState", "Invalid object name 'Itemz'.", 208,
                                    TSQLTableHintSet{TSQLTableHint::sthNoLock}, true, 2}),
    [](const ::testing::TestParamInfo<TNotRecovered>& Case) { return std::string(Case.param.Name); });

TEST_F(TDataComponentsTest, AQueryWithoutStateIsNotRecovered) {
    auto query = ItemQuery();
    // Without a state there is nothing to reconnect, so even a lost connection reaches the caller
    // as the driver's TDBXError.
    query->SetState(nullptr);
    FFaults->FailNextStatement(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
    EXPECT_THROW(query->Open(), TDBXError);
}

// When the repeated open also fails, the caller gets a new ECorvaneException instead of the first
// error.
TEST_F(TDataComponentsTest, AFailedRepetitionRaisesTheRecoveryError) {
    auto query = ItemQuery();
    // The reconnect finds another database file in its place: an empty one, without table Items.
    FFaults->KillConnection();
    // The original file is moved aside and an empty one is created at the same path. The reconnect
    // then succeeds, but the select fails for want of the Items table.
    std::filesystem::rename(DatabaseFile(), FDir / "moved.db");
    CreateDatabaseFile(DatabaseFile());
    try {
        query->Open();
        FAIL() << "the open succeeded";
    } catch (const ECorvaneException& E) {
        // The message starts with the method name and a recovery marker. Then comes the Params
        // part, empty here because the query has no table definition, and then the original error
        // with its code.
        const std::string head =
            "TExtQuery.SetActive: (After recovery attempt)\rParams: \rOriginal SQL Error (code=1200): ";
        EXPECT_EQ(E.Message().substr(0, head.size()), head);
        // The repeated open's own error follows that head, and it names the missing table.
        EXPECT_NE(E.Message().find("Items"), std::string::npos) << E.Message();
    }
}

// With a table definition, the Params part of the recovery error carries the definition's assigned
// field values, here Id set to 2.
TEST_F(TDataComponentsTest, TheRecoveryErrorShowsTheDefinitionsValues) {
    TTableDef def;
    def.SetTableName("Items");
    def.Add("Id", ftInteger, 4, true, true, true, 0, 0, "", "", "", "");
    auto query = ItemQuery();
    query->SetTableDef(&def);
    query->TableDef()->SetValues("Id", Variant(2));
    FFaults->KillConnection();
    std::filesystem::rename(DatabaseFile(), FDir / "moved.db");
    CreateDatabaseFile(DatabaseFile());
    try {
        query->Open();
        FAIL() << "the open succeeded";
    } catch (const ECorvaneException& E) {
        // The expected part is built from GetAssignedFieldValues itself. The test therefore fixes
        // where the values go, framed by CR on both sides, but not their format.
        const std::string params = "\rParams: " + query->TableDef()->GetAssignedFieldValues() + "\r";
        EXPECT_NE(E.Message().find(params), std::string::npos) << E.Message();
    }
}

// A descendant names itself after its own class.
class TCustomerFX : public TExtQuery {
public:
    // The base constructor has already named the query after TExtQuery. This body calls
    // NameComponent again, and a virtual call in a constructor body reaches this class's
    // ClassName, so the query is renamed CustomerFX.
    TCustomerFX(TComponent* AOwner, TXState* AState) : TExtQuery(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TCustomerFX"; }
};

// The leading T of the class name is dropped. The second query finds ExtQuery taken by the first
// and gets the suffix 1.
TEST_F(TDataComponentsTest, TwoQueriesOfOneOwnerAreExtQueryAndExtQuery1) {
    TComponent owner;
    EXPECT_EQ((new TExtQuery(&owner, FState.get()))->Name(), "ExtQuery");
    EXPECT_EQ((new TExtQuery(&owner, FState.get()))->Name(), "ExtQuery1");
}

// Names must be unique up the whole owner chain. Module holds no ExtQuery, but its owner top does,
// so the two queries under module become ExtQuery1 and ExtQuery2.
TEST_F(TDataComponentsTest, QueriesAreNamedAfterTheirClassAndMadeUniqueUpTheOwnerChain) {
    TComponent top;
    auto* module = new TComponent(&top);
    auto* taken = new TComponent(&top);
    taken->SetName("ExtQuery");
    auto* first = new TExtQuery(module, FState.get());
    auto* second = new TExtQuery(module, FState.get());
    auto* customer = new TCustomerFX(module, FState.get());
    TExtQuery alone(nullptr, FState.get());
    EXPECT_EQ(first->Name(), "ExtQuery1");
    EXPECT_EQ(second->Name(), "ExtQuery2");
    // The descendant keeps its bare name, since no component up the chain holds CustomerFX.
    EXPECT_EQ(customer->Name(), "CustomerFX");
    // Without an owner there is nothing to collide with, so the bare name stays even though other
    // queries already carry it.
    EXPECT_EQ(alone.Name(), "ExtQuery");
}

// Leaving the block destroys owner, which frees related, the query it owns. FreeNotification makes
// the watcher hear that as exactly one opRemove.
TEST_F(TDataComponentsTest, DestroyingAQueryFreesTheQueriesItOwns) {
    TWatcher watcher;
    {
        auto owner = ItemQuery();
        auto* related = new TExtQuery(owner.get(), FState.get());
        related->FreeNotification(&watcher);
        related->SQL().Add("SELECT 1");
        related->Open();
    }
    EXPECT_EQ(watcher.Removed, 1);
}

} // namespace
