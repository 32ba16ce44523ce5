/*
 * Tests the sqlite driver behind TSQLConnection, TSQLQuery and TSQLStoredProc, which takes
 * server-dialect T-SQL and runs it on a SQLite file. SqliteTest creates an empty database file in
 * its own temporary folder, opens a connection, switches it to WAL and creates a Customer table.
 * Its helpers build queries on that connection or another, insert rows and count them. The tests
 * cover parameter parsing and binding, dataset navigation, transactions and savepoints, emulated
 * server variables, functions and process lists, registered server routines, locking errors,
 * connection settings, and how connections, datasets and reused statement texts let go of each
 * other.
 */
#if !defined(_WIN32)
#include "support/SqliteFile.h"
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <random>

#include "platform/db/DbErrors.h"
#include "platform/db/DbServerRoutines.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/SqlStoredProc.h"
#include "platform/db/SqliteSettings.h"

#include <sqlite3.h>

namespace {

namespace fs = std::filesystem;

// A database file in a folder of its own, removed afterwards.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is held by a unique_ptr so TearDown can free it at a chosen point.
        FTemp = std::make_unique<TTempDir>("dbtest_");
        FFolder = FTemp->Path();
        FPath = (FFolder / "hotel.db").string();
        // Open creates no file, as AMissingDatabaseFileFailsNamingItAndNothingIsCreated shows, so
        // the file is made here first.
        CreateDatabaseFile(FPath);
        Connection = NewConnection();
        // Readers and a writer at once, as the server lets them.
        Connection->ExecuteDirect("PRAGMA journal_mode = WAL");
        // The column types cover each mapping the tests read back: VARCHAR with NOCASE, MONEY as
        // BCD, DATETIME, BIT and FLOAT.
        Connection->ExecuteDirect("CREATE TABLE Customer (CustomerNumber INTEGER PRIMARY KEY, "
                                  "LastName VARCHAR(40) COLLATE NOCASE, Balance MONEY, Born DATETIME, "
                                  "Active BIT, Rate FLOAT)");
    }
    // The connection closes before the folder goes, so the database file is no longer held when it
    // is removed.
    void TearDown() override {
        Connection.reset();
        FTemp.reset();
    }

    std::unique_ptr<TSQLConnection> NewConnection() {
        auto connection = std::make_unique<TSQLConnection>();
        connection->SetDriverName("sqlite");
        connection->Params().SetValues("Database", FPath);
        connection->Open();
        return connection;
    }

    // Builds a query on the given connection, or on the fixture's when none is given. It is not
    // opened, so callers set params first.
    std::unique_ptr<TSQLQuery> Query(const std::string& sql, TSQLConnection* connection = nullptr) {
        auto query = std::make_unique<TSQLQuery>();
        query->SetSQLConnection(connection != nullptr ? connection : Connection.get());
        query->SQL().SetText(sql);
        return query;
    }

    // ExecSQL returns the number of rows changed, and each insert must change exactly one.
    void Insert(int number, const std::string& name) {
        auto q = Query("INSERT INTO Customer (CustomerNumber, LastName) VALUES (:N, :Name)");
        q->Params().ParamByName("N").SetAsInteger(number);
        q->Params().ParamByName("Name").SetAsString(name);
        EXPECT_EQ(q->ExecSQL(), 1);
    }

    // Counts through the fixture connection, so inside its transaction the count includes that
    // transaction's uncommitted rows, as the savepoint test relies on.
    int Count() {
        auto q = Query("SELECT COUNT(*) FROM Customer");
        q->Open();
        return q->Fields()[0].AsInteger();
    }

    std::unique_ptr<TTempDir> FTemp;
    fs::path FFolder;
    std::string FPath;
    std::unique_ptr<TSQLConnection> Connection;
};

TEST_F(SqliteTest, ParamsOfEveryTypeRoundTripIncludingNull) {
    auto insert = Query("INSERT INTO Customer VALUES (:N, :Name, :Balance, :Born, :Active, :Rate)");
    // The 89 milliseconds check that DATETIME keeps sub-second time exactly on the way back.
    const TDateTime born = EncodeDate(1971, 3, 4) + EncodeTime(5, 6, 7, 89);
    insert->Params().ParamByName("N").SetAsInteger(7);
    // The quote and the ":y" inside the value must stay text, not SQL or a parameter, and the
    // non-ASCII letter must survive.
    insert->Params().ParamByName("Name").SetAsString("Åkerlund 'x' :y");
    // 15 digits with 4 decimals must come back equal, with no rounding.
    insert->Params().ParamByName("Balance").SetAsCurrency(Currency::FromString("99999999999.9999"));
    insert->Params().ParamByName("Born").SetAsDateTime(born);
    insert->Params().ParamByName("Active").SetAsBoolean(true);
    insert->Params().ParamByName("Rate").SetAsFloat(0.25);
    EXPECT_EQ(insert->ExecSQL(), 1);
    insert->Params().ParamByName("N").SetAsInteger(8);
    // Cleared params are sent as Null, so row 8 holds only its key. A param never given a value
    // fails instead, as the next test shows.
    for (const char* name : {"Name", "Balance", "Born", "Active", "Rate"})
        insert->Params().ParamByName(name).Clear();
    EXPECT_EQ(insert->ExecSQL(), 1);

    auto q = Query("SELECT * FROM Customer WHERE CustomerNumber = :N");
    q->Params().ParamByName("N").SetAsInteger(7);
    q->Open();
    EXPECT_EQ(q->FieldByName("LastName").AsString(), "Åkerlund 'x' :y");
    EXPECT_EQ(q->FieldByName("Balance").AsCurrency(), Currency::FromString("99999999999.9999"));
    EXPECT_EQ(q->FieldByName("Born").AsDateTime(), born);
    EXPECT_TRUE(q->FieldByName("Active").AsBoolean());
    EXPECT_EQ(q->FieldByName("Rate").AsFloat(), 0.25);
    q->Close();
    q->Params().ParamByName("N").SetAsInteger(8);
    q->Open();
    // Null shows both on the field and through its Variant, while AsString and AsCurrency give
    // empty and zero.
    for (const char* name : {"LastName", "Balance", "Born", "Active", "Rate"}) {
        EXPECT_TRUE(q->FieldByName(name).IsNull()) << name;
        EXPECT_TRUE(q->FieldByName(name).AsVariant().IsNull()) << name;
    }
    EXPECT_EQ(q->FieldByName("LastName").AsString(), "");
    EXPECT_EQ(q->FieldByName("Balance").AsCurrency(), Currency());
}

TEST_F(SqliteTest, AMissingParameterValueIsAnError) {
    auto q = Query("SELECT * FROM Customer WHERE CustomerNumber = :N");
    // N was never set, so Open throws rather than binding Null.
    EXPECT_THROW(q->Open(), EDatabaseError);
}

TEST_F(SqliteTest, ANameInsideAStringLiteralIsNoParameter) {
    Insert(1, "a:b");
    auto q = Query("SELECT LastName FROM Customer WHERE LastName = 'a:b' AND CustomerNumber = :N");
    // Only :N counts: the ":b" inside the quoted literal stays text, so the count is 1.
    ASSERT_EQ(q->Params().Count(), 1);
    q->Params()[0].SetAsInteger(1);
    q->Open();
    EXPECT_EQ(q->Fields()[0].AsString(), "a:b");
}

TEST_F(SqliteTest, ARepeatedParameterNameIsOneParamBoundEverywhere) {
    Insert(1, "x");
    Insert(2, "y");
    auto q = Query("SELECT COUNT(*) FROM Customer WHERE CustomerNumber = :N OR CustomerNumber = :N + 1");
    // :N used twice is one param bound at both places: 1 matches row 1 and 1 + 1 matches row 2, so
    // the count is 2.
    ASSERT_EQ(q->Params().Count(), 1);
    q->Params()[0].SetAsInteger(1);
    q->Open();
    EXPECT_EQ(q->Fields()[0].AsInteger(), 2);
}

TEST_F(SqliteTest, NavigationAndFields) {
    for (int i = 1; i <= 3; ++i)
        Insert(i, "N" + std::to_string(i));
    auto q = Query("SELECT CustomerNumber, LastName, Balance FROM Customer ORDER BY CustomerNumber");
    q->Open();
    ASSERT_EQ(q->FieldCount(), 3);
    EXPECT_EQ(q->Fields()[0].FieldName(), "CustomerNumber");
    EXPECT_EQ(q->Fields()[0].DataType(), ftInteger);
    EXPECT_EQ(q->Fields()[1].DataType(), ftString);
    // Size 40 comes from the declared VARCHAR(40); MONEY reads as ftBCD.
    EXPECT_EQ(q->Fields()[1].Size(), 40);
    EXPECT_EQ(q->Fields()[2].DataType(), ftBCD);
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    // Field names match without case.
    EXPECT_EQ(q->FieldByName("customernumber").AsInteger(), 1);
    EXPECT_EQ(q->FindField("NoSuchField"), nullptr);
    q->Next();
    q->Next();
    EXPECT_EQ(q->FieldByName("LastName").AsString(), "N3");
    // Next past the last row sets Eof but keeps the last row's values, so LastName still reads N3.
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName("LastName").AsString(), "N3");
    // Prior from Eof lands on N2, so the Eof position counts as being on the last row.
    q->Prior();
    EXPECT_EQ(q->FieldByName("LastName").AsString(), "N2");
    // A kept row reads Null as the live one does.
    EXPECT_TRUE(q->FieldByName("Balance").IsNull());
    EXPECT_EQ(q->FieldByName("Balance").AsCurrency(), Currency());
    // A Null field also reads as 0 as an integer.
    EXPECT_EQ(q->FieldByName("Balance").AsInteger(), 0);
    q->First();
    EXPECT_EQ(q->FieldByName("LastName").AsString(), "N1");
    q->Last();
    EXPECT_EQ(q->FieldByName("CustomerNumber").AsInteger(), 3);
    // RecordCount works here because the dataset is bidirectional; a unidirectional one throws
    // instead.
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_FALSE(q->IsEmpty());

    auto empty = Query("SELECT * FROM Customer WHERE 1 = 0");
    empty->Open();
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_TRUE(empty->Eof());
    // An empty result is both Bof and Eof, and its fields still exist and read Null.
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_TRUE(empty->FieldByName("LastName").IsNull());
}

TEST_F(SqliteTest, FieldByNameOfAnUnknownFieldNamesTheDataSet) {
    auto q = Query("SELECT * FROM Customer");
    q->SetName("Query1");
    q->Open();
    try {
        q->FieldByName("Nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        // The message starts with the dataset's Name set above.
        EXPECT_EQ(e.Message(), "Query1: Field 'Nope' not found");
    }
}

TEST_F(SqliteTest, AUniDirectionalDataSetStreamsAndRefusesToGoBack) {
    for (int i = 1; i <= 5; ++i)
        Insert(i, "x");
    auto q = Query("SELECT CustomerNumber FROM Customer ORDER BY CustomerNumber");
    // Set before Open; rows are then read forward only.
    q->UniDirectional = true;
    q->Open();
    int sum = 0;
    while (!q->Eof()) {
        sum += q->Fields()[0].AsInteger();
        q->Next();
    }
    // 1 + 2 + 3 + 4 + 5 = 15, so every row was read exactly once.
    EXPECT_EQ(sum, 15);
    // Going back and counting rows both throw on a unidirectional dataset.
    EXPECT_THROW(q->Prior(), EDatabaseError);
    EXPECT_THROW(q->RecordCount(), EDatabaseError);
}

TEST_F(SqliteTest, ExecuteTakesParamsByNameAndGivesRowsTouched) {
    Insert(1, "a");
    Insert(2, "b");
    TParams params;
    params.CreateParam(ftString, "Name", ptInput).SetAsString("z");
    params.CreateParam(ftInteger, "Min", ptInput).SetAsInteger(1);
    // Execute binds the TParams by name; Min 1 matches both rows, so 2 rows are touched.
    EXPECT_EQ(
        Connection->Execute("UPDATE Customer SET LastName = :Name WHERE CustomerNumber >= :Min", &params), 2);
    // 'Z' matches the 'z' written through LastName's NOCASE collation, so both rows go.
    EXPECT_EQ(Connection->ExecuteDirect("DELETE FROM Customer WHERE LastName = 'Z'"), 2);
}

TEST_F(SqliteTest, TransactionsRollBackAndCommit) {
    // t is handed back to RollbackFreeAndNil or CommitFreeAndNil, which end the transaction and
    // set t to nullptr.
    auto t = Connection->BeginTransaction(TDBXIsolation::DirtyRead);
    EXPECT_TRUE(Connection->InTransaction());
    // A second BeginTransaction while one is open throws, so transactions do not nest.
    EXPECT_THROW(Connection->BeginTransaction(), EDatabaseError);
    Insert(1, "gone");
    Connection->RollbackFreeAndNil(t);
    EXPECT_EQ(t, nullptr);
    EXPECT_FALSE(Connection->InTransaction());
    EXPECT_EQ(Count(), 0);

    t = Connection->BeginTransaction(TDBXIsolation::DirtyRead);
    Insert(2, "kept");
    Connection->CommitFreeAndNil(t);
    EXPECT_EQ(Count(), 1);
}

TEST_F(SqliteTest, SavepointBatchesRollBackToTheNewestSavepoint) {
    // Outside a transaction the conditional savepoint does nothing.
    Connection->ExecuteDirect(
        "/*TPDbxNestedTransaction.BeginTran*/IF (SELECT @@trancount) >= 1 Save Transaction Level0");
    EXPECT_FALSE(Connection->InTransaction());

    // The savepoint batches are T-SQL, guarded by IF on @@trancount, and must act as savepoints
    // inside the open transaction.
    auto t = Connection->BeginTransaction(TDBXIsolation::DirtyRead);
    Insert(1, "outer");
    Connection->ExecuteDirect(
        "/*TPDbxNestedTransaction.BeginTran*/IF (SELECT @@trancount) >= 1 Save Transaction Level0");
    Insert(2, "level0");
    Connection->ExecuteDirect(
        "/*TPDbxNestedTransaction.BeginTran*/IF (SELECT @@trancount) >= 1 Save Transaction Level1");
    Insert(3, "level1");
    // @IX is declared without a value, so IF @IX = 0 is not true and the ELSE branch rolls back to
    // Level1. Only row 3 goes, leaving 2 rows and the transaction open.
    Connection->ExecuteDirect(
        "/* TPDbxNestedTransaction.Rollback*/\rDECLARE @Version VARCHAR(60), @IX INT\r"
        "IF @IX = 0 BEGIN IF @@TRANCOUNT >= 1 AND XACT_STATE() <> -1 "
        "ROLLBACK TRANSACTION Level1 END\rELSE IF @@TRANCOUNT >= 1 ROLLBACK TRANSACTION Level1");
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(Connection->InTransaction());
    // Rolling back to Level0 undoes row 2 as well, leaving the outer row 1, which the commit
    // keeps.
    Connection->ExecuteDirect(
        "/* TPDbxNestedTransaction.Rollback*/\rIF @@TRANCOUNT >= 1 ROLLBACK TRANSACTION Level0");
    EXPECT_EQ(Count(), 1);
    Connection->CommitFreeAndNil(t);
    EXPECT_EQ(Count(), 1);
}

TEST_F(SqliteTest, ServerVariablesAndFunctions) {
    // Server variables and functions the dialect answers. getdate must be within 1.0 / 24 / 60 of
    // Now, one minute in days.
    auto q = Query("SELECT @@spid, @@trancount, getdate(), IsNull(NULL, 'd'), space(3), len('abc')");
    q->Open();
    const int spid = q->Fields()[0].AsInteger();
    EXPECT_GT(spid, 0);
    EXPECT_EQ(q->Fields()[1].AsInteger(), 0);
    EXPECT_NEAR(q->Fields()[2].AsDateTime(), Now(), 1.0 / 24 / 60);
    EXPECT_EQ(q->Fields()[3].AsString(), "d");
    EXPECT_EQ(q->Fields()[4].AsString(), "   ");
    EXPECT_EQ(q->Fields()[5].AsInteger(), 3);
    // Reopening on the same connection gives the same @@spid; another connection gets a different
    // one.
    q->Close();
    q->Open();
    EXPECT_EQ(q->Fields()[0].AsInteger(), spid);

    auto other = NewConnection();
    auto q2 = Query("SELECT @@spid", other.get());
    q2->Open();
    EXPECT_NE(q2->Fields()[0].AsInteger(), spid);

    auto t = Connection->BeginTransaction(TDBXIsolation::DirtyRead);
    // Inside a transaction @@trancount reads 1.
    auto count = Query("/*TPSQLConnection.TransactionCount*/SELECT @@trancount");
    count->Open();
    EXPECT_EQ(count->Fields()[0].AsInteger(), 1);
    Connection->RollbackFreeAndNil(t);
}

TEST_F(SqliteTest, TheServerProcessListHoldsTheConnectionItself) {
    // The process list has exactly one row, this connection: its spid, blocked 0, the file path as
    // the database name, and @@ERROR 0.
    auto q = Query("SELECT spid, blocked, (select name from master..sysdatabases  WITH (NOLOCK) where dbid = "
                   "master..sysprocesses.dbid), @@ERROR FROM master..sysprocesses  WITH (NOLOCK)");
    auto spid = Query("SELECT @@spid");
    spid->Open();
    q->Open();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->Fields()[0].AsInteger(), spid->Fields()[0].AsInteger());
    EXPECT_EQ(q->Fields()[1].AsInteger(), 0);
    EXPECT_EQ(q->Fields()[2].AsString(), FPath);
    EXPECT_EQ(q->Fields()[3].AsInteger(), 0);
    q->Next();
    EXPECT_TRUE(q->Eof());
}

TEST_F(SqliteTest, IdentityRowCountTopHintsAndDboRunForReal) {
    Insert(10, "a");
    // @@Identity gives the last inserted key, 10.
    auto identity = Query("/*TBaseQuery.GetIdentity*/ SELECT @@Identity");
    identity->Open();
    EXPECT_EQ(identity->Fields()[0].AsInteger(), 10);
    // The dbo. prefix and the ROWLOCK hint are accepted. The update touches the one row, so
    // @@rowcount is 1.
    Connection->ExecuteDirect("UPDATE dbo.Customer WITH (ROWLOCK) SET Active = 1");
    auto rowCount = Query("/*TBaseQuery.GetRowCount*/ SELECT @@rowcount");
    rowCount->Open();
    EXPECT_EQ(rowCount->Fields()[0].AsInteger(), 1);
    Insert(11, "b");
    // TOP 1 with ORDER BY DESC returns only 11 of the rows 10 and 11.
    auto top = Query("SELECT TOP 1 CustomerNumber FROM dbo.Customer WITH (NOLOCK) "
                     "WHERE CustomerNumber > :N ORDER BY CustomerNumber DESC");
    top->Params()[0].SetAsInteger(0);
    top->Open();
    EXPECT_EQ(top->RecordCount(), 1);
    EXPECT_EQ(top->Fields()[0].AsInteger(), 11);
}

TEST_F(SqliteTest, TextComparesCaseInsensitivelyOnNoCaseColumns) {
    Insert(1, "Smith");
    auto q = Query("SELECT CustomerNumber FROM Customer WHERE LastName = :Name");
    // The bound 'SMITH' still matches 'Smith' through the column's NOCASE collation.
    q->Params()[0].SetAsString("SMITH");
    q->Open();
    EXPECT_FALSE(q->IsEmpty());
}

TEST_F(SqliteTest, ConnectionSettingsAreAcceptedAndTheLockTimeOutApplies) {
    // These connection-default statements are accepted without error.
    Connection->ExecuteDirect(
        "/*TPSQLConnection.SetConnectionDefaults*/SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    Connection->ExecuteDirect("/*TPSQLConnection.SetConnectionDefaults*/SET LOCK_TIMEOUT 2000");

    auto writer = NewConnection();
    auto t = writer->BeginTransaction(TDBXIsolation::DirtyRead);
    writer->ExecuteDirect("INSERT INTO Customer (CustomerNumber) VALUES (1)");
    // The writer's open transaction holds the write lock, so the insert below waits. With the 50
    // ms time-out set here it fails with code 1222 instead of waiting 2000 ms.
    Connection->ExecuteDirect("SET LOCK_TIMEOUT 50");
    try {
        Connection->ExecuteDirect("INSERT INTO Customer (CustomerNumber) VALUES (2)");
        FAIL() << "no lock time-out";
    } catch (const TDBXError& e) {
        EXPECT_EQ(e.Message(), DbServerErrors::LockTimeOut);
        EXPECT_EQ(e.ErrorCode, 1222);
    }
    writer->RollbackFreeAndNil(t);
}

TEST_F(SqliteTest, OnlyAReadOnlyConnectionTakesTheBigPageCacheAndNoneMapsTheFile) {
    sqlite3* plain = nullptr;
    // Reads the engine's default cache_size from a plain in-memory database; a writable connection
    // must keep it.
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(plain, "PRAGMA cache_size", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int engineDefault = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(plain);
    // The cases below would prove nothing if the read-only size equalled the default.
    ASSERT_NE(engineDefault, -kSqliteReadOnlyCacheKiB);

    const struct {
        const char* ReadOnly;
        int CacheSize;
    } cases[] = {{"True", -kSqliteReadOnlyCacheKiB}, {"False", engineDefault}, {"", engineDefault}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ReadOnly);
        TSQLConnection connection;
        connection.SetDriverName("sqlite");
        connection.Params().SetValues("Database", FPath);
        if (*c.ReadOnly != 0)
            connection.Params().SetValues("ReadOnly", c.ReadOnly);
        auto cache = Query("PRAGMA cache_size", &connection);
        cache->Open();
        EXPECT_EQ(cache->Fields()[0].AsInteger(), c.CacheSize);
        auto mapped = Query("PRAGMA mmap_size", &connection);
        mapped->Open();
        // mmap_size 0 means the file is not memory-mapped, in every case.
        EXPECT_EQ(mapped->Fields()[0].AsInteger(), 0);
    }
}

TEST_F(SqliteTest, AWriteAfterAReadAgainstANewerCommitIsADeadlock) {
    Insert(1, "a");
    auto t = Connection->BeginTransaction(TDBXIsolation::DirtyRead);
    EXPECT_EQ(Count(), 1);
    auto other = NewConnection();
    // In WAL mode a transaction that has read cannot write after another connection commits. The
    // driver reports this as deadlock error 1205.
    other->ExecuteDirect("INSERT INTO Customer (CustomerNumber) VALUES (2)");
    try {
        Insert(3, "c");
        FAIL() << "no deadlock";
    } catch (const TDBXError& e) {
        EXPECT_NE(e.Message().find("deadlock was detected"), std::string::npos) << e.Message();
        EXPECT_EQ(e.ErrorCode, 1205);
    }
    Connection->RollbackFreeAndNil(t);
}

// The database file is the hotel's: connecting creates nothing and changes nothing of it.
TEST_F(SqliteTest, AMissingDatabaseFileFailsNamingItAndNothingIsCreated) {
    const std::string missing = (FFolder / "missing.db").string();
    TSQLConnection connection;
    connection.SetDriverName("sqlite");
    connection.Params().SetValues("Database", missing);
    try {
        connection.Open();
        FAIL() << "opened";
    } catch (const TDBXError& e) {
        EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
    }
    // The failed open must not leave a new file behind.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SqliteTest, TheJournalModeIsLeftAsItWasFound) {
    // Opens a fresh connection on Path and reads its journal mode; the connection is freed when
    // the lambda returns.
    const auto journalMode = [this](const std::string& Path) {
        auto connection = std::make_unique<TSQLConnection>();
        connection->SetDriverName("sqlite");
        connection->Params().SetValues("Database", Path);
        auto q = Query("PRAGMA journal_mode", connection.get());
        q->Open();
        return q->Fields()[0].AsString();
    };
    const std::string rollback = (FFolder / "rollback.db").string();
    CreateDatabaseFile(rollback);
    // Asking twice shows the first connection left the new file in its rollback mode 'delete'. The
    // fixture's file stays 'wal' as SetUp set it.
    EXPECT_EQ(journalMode(rollback), "delete");
    EXPECT_EQ(journalMode(rollback), "delete");
    EXPECT_EQ(journalMode(FPath), "wal");
}

TEST_F(SqliteTest, AReadOnlyConnectionReadsAndWritesNothing) {
    Insert(1, "a");
    TSQLConnection reader;
    reader.SetDriverName("sqlite");
    reader.Params().SetValues("Database", FPath);
    reader.Params().SetValues("ReadOnly", "True");
    auto q = Query("SELECT COUNT(*) FROM Customer", &reader);
    q->Open();
    EXPECT_EQ(q->Fields()[0].AsInteger(), 1);
    q->Close();
    // The refused write's message contains "readonly".
    try {
        reader.ExecuteDirect("INSERT INTO Customer (CustomerNumber) VALUES (2)");
        FAIL() << "written";
    } catch (const TDBXError& e) {
        EXPECT_NE(e.Message().find("readonly"), std::string::npos) << e.Message();
    }
    // The main connection still counts one row.
    EXPECT_EQ(Count(), 1);
}

TEST_F(SqliteTest, AStatementItCannotRunFailsNamingIt) {
    // A missing table and an IF batch the dialect cannot run both fail with the statement in the
    // message.
    for (const char* sql : {"SELECT * FROM NoSuchTable", "/*TX.BeginTran*/IF 1 = 1 PRINT 'x'"}) {
        try {
            Connection->ExecuteDirect(sql);
            ADD_FAILURE() << sql;
        } catch (const TDBXError& e) {
            EXPECT_NE(e.Message().find(sql), std::string::npos) << e.Message();
        }
    }
}

TEST_F(SqliteTest, RegisteredServerRoutinesRun) {
    // The function is registered with typed arguments and computes on the raw currency value, so
    // 10.00 at 25 percent gives 2.50.
    RegisterServerFunction("GetTaxAmount", {{"Amount", ftCurrency}, {"Percent", ftInteger}},
                           [](const std::vector<Variant>& args) {
                               return Variant(
                                   Currency::FromRaw(args[0].AsCurrency().Raw() * args[1].AsInteger() / 100));
                           });
    RegisterServerProcedure(
        "GetNextNumber", {{"Last", ftInteger}, {"Next", ftInteger, ptOutput}},
        [](TDbProcedureCall& call) { call.Values[1] = Variant(call.Values[0].AsInteger() + 1); });
    auto connection = NewConnection();
    auto q = Query("SELECT dbo.GetTaxAmount(:Amount, 25)", connection.get());
    q->Params()[0].SetAsCurrency(Currency::FromString("10.00"));
    q->Open();
    EXPECT_EQ(q->Fields()[0].AsCurrency(), Currency::FromString("2.50"));

    TSQLStoredProc proc;
    proc.SetSQLConnection(connection.get());
    proc.SetSchemaName("dbo");
    proc.SetStoredProcName("GetNextNumber");
    proc.Params().CreateParam(ftInteger, "Last", ptInput).SetAsInteger(41);
    proc.Params().CreateParam(ftInteger, "Next", ptOutput);
    proc.ExecProc();
    // The procedure sets its output Next to Last + 1, so 41 gives 42.
    EXPECT_EQ(proc.Params().ParamByName("Next").AsInteger(), 42);

    // A procedure returns rows by setting ResultSet to a prepared statement with its parameters
    // bound. From 6 on, only the row with key 6 matches.
    RegisterServerProcedure("CustomersFrom", {{"From", ftInteger}}, [](TDbProcedureCall& call) {
        call.ResultSet =
            call.Connection.Prepare("SELECT CustomerNumber FROM Customer WHERE CustomerNumber >= ?");
        call.ResultSet->BindParam(0, call.Values[0], ftInteger);
    });
    Connection->ExecuteDirect("INSERT INTO Customer (CustomerNumber) VALUES (5)");
    Connection->ExecuteDirect("INSERT INTO Customer (CustomerNumber) VALUES (6)");
    TSQLStoredProc rows;
    rows.SetSQLConnection(connection.get());
    rows.SetStoredProcName("CustomersFrom");
    rows.Params().CreateParam(ftInteger, "From", ptInput).SetAsInteger(6);
    rows.Open();
    EXPECT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.Fields()[0].AsInteger(), 6);
    rows.Close();
    UnregisterServerRoutine("CustomersFrom");

    proc.SetStoredProcName("NoSuchProcedure");
    try {
        proc.ExecProc();
        FAIL();
    } catch (const TDBXError& e) {
        // The message names the missing procedure.
        EXPECT_EQ(e.Message(), "Could not find stored procedure 'NoSuchProcedure'.");
    }
    UnregisterServerRoutine("GetTaxAmount");
    UnregisterServerRoutine("GetNextNumber");
}

TEST_F(SqliteTest, BatchesRunWithTheirVariablesAndProcedures) {
    Connection->ExecuteDirect("CREATE TABLE Series (Name VARCHAR(20), Next INTEGER)");
    Connection->ExecuteDirect("INSERT INTO Series VALUES ('BILLIDENTITY', 41)");
    RegisterServerProcedure(
        "NextInSeries",
        {{"TableName", ftString},
         {"Increase", ftInteger},
         {"Identity", ftInteger, ptOutput},
         {"Hotel", ftInteger},
         {"Department", ftInteger},
         {"ChangeDate", ftString}},
        [](TDbProcedureCall& call) {
            auto next = call.Connection.Prepare("SELECT Next FROM Series WHERE Name = ?");
            next->BindParam(0, call.Values[0], ftString);
            next->Execute();
            next->Fetch();
            call.Values[2] = Variant(static_cast<int>(next->GetInt64(0)) + call.Values[3].AsInteger() +
                                     call.Values[4].AsInteger());
            auto advance = call.Connection.Prepare("UPDATE Series SET Next = Next + ? WHERE Name = ?");
            advance->BindParam(0, call.Values[1], ftInteger);
            advance->BindParam(1, call.Values[0], ftString);
            advance->Execute();
        });
    // The batch declares @Identity, runs the procedure with it as OUTPUT and selects it. The two
    // literal -1 values go to Hotel and Department by position, across the line breaks inside the
    // argument list.
    auto q = Query("/*TIdentityFX.GetNextNumber*/DECLARE @Identity INT\r"
                   "EXEC dbo.NextInSeries :TableName, :Increase, @Identity OUTPUT\r, -1, -1\r, :AChangeDate\r"
                   "SELECT @Identity");
    q->Params().ParamByName("TableName").SetAsString("BILLIDENTITY");
    q->Params().ParamByName("Increase").SetAsInteger(1);
    q->Params().ParamByName("AChangeDate").SetAsString("20240131");
    q->Open();
    // 41 + (-1) + (-1) = 39, and the procedure then advances Series by Increase 1 to 42.
    EXPECT_EQ(q->Fields()[0].AsInteger(), 39) << "41 and the two -1 values given";
    q->Close();
    q->Open();
    // The second run gives 42 - 2 = 40 and moves Series to 43; @Identity is declared again on each
    // run.
    EXPECT_EQ(q->Fields()[0].AsInteger(), 40) << "the series advanced; the variable starts anew";
    q->Close();

    auto set =
        Query("DECLARE @Name VARCHAR(20) SET @Name = :Name SELECT Next FROM Series WHERE Name = @Name");
    set->Params().ParamByName("Name").SetAsString("BILLIDENTITY");
    set->Open();
    // Series stands at 43 after the two runs; SET assigns the bound param to @Name.
    EXPECT_EQ(set->Fields()[0].AsInteger(), 43);
    set->Close();

    UnregisterServerRoutine("NextInSeries");
    // Once unregistered, EXEC reports the procedure as missing.
    const std::string missing = "EXEC dbo.NextInSeries 'BILLIDENTITY'";
    try {
        Connection->ExecuteDirect(missing);
        FAIL();
    } catch (const TDBXError& e) {
        EXPECT_EQ(e.Message(), "Could not find stored procedure 'NextInSeries'.");
    }
}

TEST_F(SqliteTest, ConnectionAndDataSetsForgetEachOtherWhenFreed) {
    auto q = Query("SELECT * FROM Customer");
    q->Open();
    // The open query is counted among the connection's datasets.
    EXPECT_EQ(Connection->DataSetCount(), 1);
    // Closing the connection closes its datasets, and reopening the query connects again.
    Connection->Close();
    EXPECT_FALSE(q->Active());
    q->Open();
    EXPECT_TRUE(Connection->Connected());
    // Freeing the connection deactivates the query and clears its connection pointer.
    Connection.reset();
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->SQLConnection(), nullptr);

    Connection = NewConnection();
    auto q2 = Query("SELECT * FROM Customer");
    // A query joins the count at SetSQLConnection, before it opens; freeing it removes it.
    EXPECT_EQ(Connection->DataSetCount(), 1);
    q2.reset();
    EXPECT_EQ(Connection->DataSetCount(), 0);
}

// owner owns both objects and frees them at scope end; by the test's name, the query must go
// before the connection.
TEST_F(SqliteTest, OwnedQueriesGoWithTheirOwnerBeforeTheConnection) {
    TComponent owner;
    auto* connection = new TSQLConnection(&owner);
    connection->SetDriverName("sqlite");
    connection->Params().SetValues("Database", FPath);
    auto* q = new TSQLQuery(&owner);
    q->SetSQLConnection(connection);
    q->SQL().SetText("SELECT * FROM Customer");
    q->Open();
    EXPECT_TRUE(q->Active());
}

// A text's command, its parse and its fields are kept for the next query of the same text; none of
// them may serve that query stale.
TEST_F(SqliteTest, TheNextQueryOfATextGetsItsOwnFieldsAndTheColumnsAsTheyAreNow) {
    Insert(1, "Hansen");
    auto first = Query("SELECT * FROM Customer");
    first->Open();
    // These changes to the first query's field must not carry over to the next query of the same
    // text.
    first->Fields()[0].ProviderFlags = {TProviderFlag::pfInKey};
    first->Fields()[0].Required = true;
    first.reset();

    auto second = Query("SELECT * FROM Customer");
    second->Open();
    // The field belongs to the new dataset, and ProviderFlags and Required are back to a fresh
    // TField's values.
    EXPECT_EQ(second->Fields()[1].DataSet(), second.get());
    EXPECT_EQ(second->Fields()[1].AsString(), "Hansen");
    const TField fresh(nullptr, 0, "CustomerNumber", ftInteger, 0);
    EXPECT_TRUE(second->Fields()[0].ProviderFlags == fresh.ProviderFlags);
    EXPECT_FALSE(second->Fields()[0].Required);
    second.reset();

    // After ALTER TABLE the next query of the same text must see the new column, 7 columns instead
    // of 6.
    Connection->ExecuteDirect("ALTER TABLE Customer ADD COLUMN Note VARCHAR(10)");
    Connection->ExecuteDirect("UPDATE Customer SET Note = 'ny'");
    auto third = Query("SELECT * FROM Customer");
    third->Open();
    ASSERT_EQ(third->FieldCount(), 7);
    EXPECT_EQ(third->Fields()[6].FieldName(), "Note");
    EXPECT_EQ(third->FieldByName("Note").AsString(), "ny");
}

TEST_F(SqliteTest, AChangedTextBindsItsOwnParameters) {
    Insert(1, "Hansen");
    Insert(2, "Jensen");
    const struct {
        const char* Text;
        int Expected;
    } cases[] = {
        // The same driver text with other names.
        {"SELECT COUNT(*) FROM Customer WHERE CustomerNumber = :A OR CustomerNumber = :B", 2},
        {"SELECT COUNT(*) FROM Customer WHERE CustomerNumber = :B OR CustomerNumber = :C", 1},
        // The same names in another order of use.
        {"SELECT COUNT(*) FROM Customer WHERE CustomerNumber = :A AND :A = 1 OR CustomerNumber = :B", 2},
        {"SELECT COUNT(*) FROM Customer WHERE CustomerNumber = :A AND :B = 1 OR CustomerNumber = :A", 1},
    };
    // One query is reused: each SetText reparses the params, and only names present get values, A
    // = 1, B = 2, C = 3.
    auto q = Query("SELECT 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        q->SQL().SetText(c.Text);
        // The fourth text is (CustomerNumber = 1 AND 2 = 1) OR CustomerNumber = 1, which counts 1.
        // This holds only if each name binds its own value wherever it appears in the new text.
        for (const auto& [name, value] : {std::pair{"A", 1}, std::pair{"B", 2}, std::pair{"C", 3}})
            if (TParam* param = q->Params().FindParam(name))
                param->SetAsInteger(value);
        q->Open();
        EXPECT_EQ(q->Fields()[0].AsInteger(), c.Expected);
        q->Close();
    }
}

TEST_F(SqliteTest, ChangingTheTextKeepsValuesOfNamesThatStay) {
    auto q = Query("SELECT * FROM Customer WHERE CustomerNumber = :N");
    q->Params()[0].SetAsInteger(5);
    // N keeps its 5 across the text change, while the new Name starts unbound and needs a value
    // before Open.
    q->SQL().SetText("SELECT * FROM Customer WHERE CustomerNumber = :N AND LastName = :Name");
    ASSERT_EQ(q->Params().Count(), 2);
    EXPECT_EQ(q->Params().ParamByName("N").AsInteger(), 5);
    EXPECT_FALSE(q->Params().ParamByName("Name").Bound());
}

} // namespace
#endif
