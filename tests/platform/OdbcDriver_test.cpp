/*
 * Tests the ODBC driver in three parts. BuildOdbcConnectionString turns connection parameters into
 * a connection string. A SQLite file is used through SQLite's ODBC driver, skipped when that
 * library is absent. A SQL Server run is given by an environment variable. The SQLite tests cover
 * bound parameters, row counts, transactions and savepoints, error messages, dialect translation
 * and per-connection process ids.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/db/DbErrors.h"
#include "platform/db/OdbcDriver.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"
#include "platform/os/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// One connection-string case: a name that becomes the test's name, the parameter lines as
// Name=Value, and the expected string.
struct TConnectionStringCase {
    const char* Name;
    std::vector<std::string> Params;
    const char* Expected;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TConnectionStringCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class OdbcConnectionStringTest : public ::testing::TestWithParam<TConnectionStringCase> {};

TEST_P(OdbcConnectionStringTest, BracesValuesThatCouldAddAttributes) {
    TStringList params;
    for (const std::string& line : GetParam().Params)
        params.Add(line);
    EXPECT_EQ(BuildOdbcConnectionString(params), GetParam().Expected);
}

// The parameters map to SERVER, DATABASE, UID and PWD. A value is braced when it holds a
// semicolon, starts with a blank or holds a closing brace, which is then doubled. An equals sign,
// parentheses, brackets and backslashes stay bare. Without User_Name, Trusted_Connection=Yes is
// added.
INSTANTIATE_TEST_SUITE_P(
    Params, OdbcConnectionStringTest,
    ::testing::Values(
        TConnectionStringCase{
            "SemicolonInAValue",
            {"OdbcDriver=FreeTDS", "HostName=srv\\inst", "Database=Hotel", "User_Name=sa", "Password=p;w"},
            "DRIVER={FreeTDS};SERVER=srv\\inst;DATABASE=Hotel;UID=sa;PWD={p;w};"},
        TConnectionStringCase{"ClosingBraceInAValue",
                              {"OdbcDriver=X", "User_Name=u", "Password=a};DRIVER={evil"},
                              "DRIVER={X};UID=u;PWD={a}};DRIVER={evil};"},
        TConnectionStringCase{"LeadingBlankAndEqualsSign",
                              {"OdbcDriver=X", "User_Name= u", "Password=a=b"},
                              "DRIVER={X};UID={ u};PWD=a=b;"},
        TConnectionStringCase{
            "ParenthesesInAPath",
            {"OdbcDriver=X", "Database=C:\\Program Files (x86)\\Hotel [1].db", "User_Name=u"},
            "DRIVER={X};DATABASE=C:\\Program Files (x86)\\Hotel [1].db;UID=u;"},
        TConnectionStringCase{"TrustedWithoutUser",
                              {"OdbcDriver=X", "HostName=h"},
                              "DRIVER={X};SERVER=h;Trusted_Connection=Yes;"}),
    [](const ::testing::TestParamInfo<TConnectionStringCase>& Info) { return std::string(Info.param.Name); });

// SQLite's ODBC driver (Debian's libsqliteodbc) of the build's architecture.
const char* const SqliteOdbcLibrary = CORVANE_SQLITE_ODBC_LIBRARY;

// The ODBC road on a real database, through SQLite's ODBC driver.
class OdbcSqliteTest : public ::testing::Test {
protected:
    // GTEST_SKIP leaves SetUp, and the test body is not run. The table has one column for each
    // type the round-trip test checks.
    void SetUp() override {
        if (!fs::exists(SqliteOdbcLibrary))
            GTEST_SKIP() << "SQLite's ODBC driver is not installed";
        FTemp = std::make_unique<TTempDir>("odbc_");
        FFolder = FTemp->Path();
        Connection.SetDriverName("odbc");
        Connection.Params().SetValues("OdbcDriver", SqliteOdbcLibrary);
        Connection.Params().SetValues("Database", HostFileName((FFolder / "o.db").string()));
        Connection.Open();
        Connection.ExecuteDirect(
            "CREATE TABLE T (Id INTEGER, Name VARCHAR(40), Amount DECIMAL(19,4), At TIMESTAMP)");
    }
    void TearDown() override {
        Connection.Close();
        FTemp.reset();
    }

    // Counts T's rows through a fresh query on the shared connection, to see what a commit or
    // rollback left.
    int Count() {
        TSQLQuery q;
        q.SetSQLConnection(&Connection);
        q.SQL().SetText("SELECT COUNT(*) FROM T");
        q.Open();
        return q.Fields()[0].AsInteger();
    }

    std::unique_ptr<TTempDir> FTemp;
    fs::path FFolder;
    TSQLConnection Connection;
};

TEST_F(OdbcSqliteTest, ParamsAndFieldsRoundTrip) {
    TSQLQuery insert;
    insert.SetSQLConnection(&Connection);
    // Only :Id, :Name, :Amount and :At become parameters; :me in the block comment and :end after
    // -- stay as text.
    insert.SQL().SetText("INSERT INTO T /* from :me */ VALUES (:Id, :Name, :Amount, :At) -- :end");
    const TDateTime at = EncodeDate(2025, 12, 31) + EncodeTime(23, 59, 58, 0);
    insert.Params().ParamByName("Id").SetAsInteger(1);
    // The quote and colon in the value reach the table unchanged because the value is bound, not
    // written into the SQL.
    insert.Params().ParamByName("Name").SetAsString("Müller ':x'");
    insert.Params().ParamByName("Amount").SetAsCurrency(Currency::FromString("1234.5678"));
    insert.Params().ParamByName("At").SetAsDateTime(at);
    EXPECT_EQ(insert.ExecSQL(), 1);
    insert.Params().ParamByName("Id").SetAsInteger(2);
    // Clear leaves each parameter bound with its earlier type, so the same statement runs again
    // with nulls in three columns.
    insert.Params().ParamByName("Name").Clear();
    insert.Params().ParamByName("Amount").Clear();
    insert.Params().ParamByName("At").Clear();
    EXPECT_EQ(insert.ExecSQL(), 1);

    TSQLQuery q;
    q.SetSQLConnection(&Connection);
    q.SQL().SetText("SELECT Id, Name, Amount, At FROM T ORDER BY Id");
    q.Open();
    EXPECT_EQ(q.FieldByName("id").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("Name").AsString(), "Müller ':x'");
    EXPECT_EQ(q.FieldByName("Amount").AsCurrency(), Currency::FromString("1234.5678"));
    EXPECT_EQ(q.FieldByName("At").AsDateTime(), at);
    q.Next();
    EXPECT_TRUE(q.FieldByName("Name").IsNull());
    EXPECT_TRUE(q.FieldByName("Amount").IsNull());
    EXPECT_TRUE(q.FieldByName("At").IsNull());
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(OdbcSqliteTest, ExecuteDirectGivesRowsTouchedAndTransactionsRollBack) {
    EXPECT_EQ(Connection.ExecuteDirect("INSERT INTO T (Id) VALUES (1)"), 1);
    // The handle t is ended by RollbackFreeAndNil and then reused for a new transaction.
    auto t = Connection.BeginTransaction(TDBXIsolation::DirtyRead);
    EXPECT_TRUE(Connection.InTransaction());
    // One row is touched because the table holds a single row at this point.
    EXPECT_EQ(Connection.ExecuteDirect("UPDATE T SET Name = 'x'"), 1);
    Connection.ExecuteDirect("INSERT INTO T (Id) VALUES (2)");
    Connection.RollbackFreeAndNil(t);
    EXPECT_FALSE(Connection.InTransaction());
    // The rollback undid both the update and the second insert.
    EXPECT_EQ(Count(), 1);
    t = Connection.BeginTransaction(TDBXIsolation::DirtyRead);
    Connection.ExecuteDirect("INSERT INTO T (Id) VALUES (3)");
    Connection.CommitFreeAndNil(t);
    EXPECT_EQ(Count(), 2);
}

TEST_F(OdbcSqliteTest, AFailingStatementIsNamedInTheError) {
    // The batch variables live in the embedded driver only.
    for (const char* sql : {"SELECT * FROM Missing", "DECLARE @Id INT SET @Id = 1 SELECT @Id"}) {
        try {
            Connection.ExecuteDirect(sql);
            ADD_FAILURE() << sql;
        } catch (const TDBXError& e) {
            // The message must quote the failing SQL, both for a missing table and for a batch the
            // driver cannot run.
            EXPECT_NE(e.Message().find(sql), std::string::npos) << e.Message();
        }
    }
}

TEST_F(OdbcSqliteTest, TheServerDialectRunsTranslated) {
    // The dbo. prefix, N'' literals, SET statements, TOP, WITH ( NOLOCK ) and a SET before the
    // SELECT are SQL Server forms that the connection must translate for SQLite.
    Connection.ExecuteDirect("INSERT INTO dbo.T (Id, Name) VALUES (1, N'a')");
    Connection.ExecuteDirect("SET LOCK_TIMEOUT 2000");
    Connection.ExecuteDirect("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    TSQLQuery q;
    q.SetSQLConnection(&Connection);
    q.SQL().SetText("SET LOCK_TIMEOUT -1; SELECT TOP 1 Name FROM dbo.T WITH ( NOLOCK ) WHERE Id = :Id");
    q.Params().ParamByName("Id").SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "a");
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST_F(OdbcSqliteTest, EachConnectionHasAProcessIdOfItsOwn) {
    auto spid = [](TSQLConnection& connection) {
        TSQLQuery q;
        q.SetSQLConnection(&connection);
        q.SQL().SetText("SELECT @@spid");
        q.Open();
        return q.Fields()[0].AsInteger();
    };
    // A second connection on the same file, to compare its process id with the first.
    TSQLConnection other;
    other.SetDriverName("odbc");
    other.Params().SetValues("OdbcDriver", SqliteOdbcLibrary);
    other.Params().SetValues("Database", HostFileName((FFolder / "o.db").string()));
    other.Open();
    EXPECT_GT(spid(Connection), 0);
    EXPECT_NE(spid(Connection), spid(other));
    EXPECT_EQ(spid(Connection), spid(Connection));
}

TEST_F(OdbcSqliteTest, ADatabaseInAFolderWithParenthesesConnects) {
    // The blank and parentheses in the folder name must pass through the connection string intact.
    const fs::path folder = FFolder / "Program Files (x86)";
    fs::create_directories(folder);
    TSQLConnection other;
    other.SetDriverName("odbc");
    other.Params().SetValues("OdbcDriver", SqliteOdbcLibrary);
    other.Params().SetValues("Database", HostFileName((folder / "p.db").string()));
    other.Open();
    other.ExecuteDirect("CREATE TABLE P (A INTEGER)");
    other.Close();
    EXPECT_TRUE(fs::exists(folder / "p.db"));
}

TEST_F(OdbcSqliteTest, SavepointsRollBackInsideATransactionOnly) {
    // SAVE TRAN outside a transaction is accepted and does not start one.
    Connection.ExecuteDirect("SAVE TRAN Outside");
    EXPECT_FALSE(Connection.InTransaction());
    auto t = Connection.BeginTransaction(TDBXIsolation::ReadCommitted);
    Connection.ExecuteDirect("INSERT INTO T (Id) VALUES (1)");
    Connection.ExecuteDirect("SAVE TRAN Inside");
    Connection.ExecuteDirect("INSERT INTO T (Id) VALUES (2)");
    // Only the second insert is undone; the commit keeps the first, so one row remains.
    Connection.ExecuteDirect("ROLLBACK TRAN Inside");
    Connection.CommitFreeAndNil(t);
    EXPECT_EQ(Count(), 1);
}

// Runs against a real SQL Server when CORVANE_TEST_MSSQL holds an ODBC connection string.
TEST(OdbcSqlServerTest, RunsTheFrameworkTextsUnchanged) {
    const char* configured = std::getenv("CORVANE_TEST_MSSQL");
    if (configured == nullptr || *configured == '\0')
        GTEST_SKIP() << "CORVANE_TEST_MSSQL is not set (an ODBC connection string to a SQL Server)";
    TSQLConnection connection;
    connection.SetDriverName("odbc");
    connection.Params().SetValues("OdbcConnectionString", configured);
    connection.Open();
    connection.ExecuteDirect("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    connection.ExecuteDirect("SET LOCK_TIMEOUT 2000");
    connection.ExecuteDirect("CREATE TABLE #T (Id INT, Amount MONEY)");
    auto t = connection.BeginTransaction(TDBXIsolation::DirtyRead);
    TSQLQuery insert;
    insert.SetSQLConnection(&connection);
    insert.SQL().SetText("INSERT INTO #T VALUES (:Id, :Amount)");
    insert.Params().ParamByName("Id").SetAsInteger(1);
    // A twelve-digit amount with four decimals checks that the value crosses the MONEY column and
    // back without losing digits.
    insert.Params().ParamByName("Amount").SetAsCurrency(Currency::FromString("922337203685.4775"));
    EXPECT_EQ(insert.ExecSQL(), 1);
    TSQLQuery q;
    q.SetSQLConnection(&connection);
    q.SQL().SetText("SELECT Amount, @@trancount AS TranCount FROM #T WITH (NOLOCK)");
    q.Open();
    EXPECT_EQ(q.FieldByName("Amount").AsCurrency(), Currency::FromString("922337203685.4775"));
    // A @@trancount of 1 shows the query runs inside the server transaction that BeginTransaction
    // opened.
    EXPECT_EQ(q.FieldByName("TranCount").AsInteger(), 1);
    q.Close();
    connection.RollbackFreeAndNil(t);
    // The temporary table was created before the transaction, so it outlives the rollback, which
    // leaves it empty.
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
}

} // namespace
