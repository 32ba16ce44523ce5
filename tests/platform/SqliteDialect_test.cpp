/*
 * Checks TSqliteDialect::Translate, which turns one text in the server dialect into a list of
 * TSqliteStep values that the SQLite driver runs in order. Parameterised cases cover two kinds of
 * text. Pure rewrites must yield a single Sql step with the changed text. Control statements must
 * yield a single step of another kind that carries a name or number instead of text. Separate
 * tests cover batches that split into several steps, DECLARE/SET/EXEC steps with their variables
 * and outputs, and texts that must throw a TDBXError quoting the statement. The second argument is
 * the connection's spid, which replaces @@spid.
 */
#include <gtest/gtest.h>

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteDialect.h"

namespace {

using TKind = TSqliteStep::TKind;

// One rewrite: the input and the exact text of the single Sql step it must give, blanks included.
// A dropped table hint leaves the blanks on both sides of it, so "dbo.Customer WITH (NOLOCK)
// WHERE" becomes "Customer  WHERE" with two spaces.
struct TRewriteCase {
    const char* Sql;
    const char* Expected;
};

class SqliteDialectRewriteTest : public ::testing::TestWithParam<TRewriteCase> {};

// Each rewrite case must stay one Sql step. The spid 57 only appears in the @@spid case, where it
// replaces the variable as a literal number.
TEST_P(SqliteDialectRewriteTest, RewritesTheServerDialect) {
    const std::vector<TSqliteStep> steps = TSqliteDialect::Translate(GetParam().Sql, 57);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Kind, TKind::Sql);
    EXPECT_EQ(steps[0].Text, GetParam().Expected);
}

// Table hints go with or without WITH, and dbo. and [dbo]. prefixes go too. TOP n becomes LIMIT n
// at the end of its own SELECT, so a subquery gets its LIMIT inside its parentheses. @@ variables
// become function calls. IsNull and len are renamed, while SPACE and getdate are kept. The N
// prefix is dropped, text inside quotes is never touched, and a leading WITH of a common table
// expression is not taken for a hint.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SqliteDialectRewriteTest,
    ::testing::Values(TRewriteCase{"SELECT * FROM dbo.Customer WITH (NOLOCK) WHERE A = ?",
                                   "SELECT * FROM Customer  WHERE A = ?"},
                      TRewriteCase{"SELECT * FROM Customer  WITH ( READPAST,READCOMMITTED,UPDLOCK,ROWLOCK ) ",
                                   "SELECT * FROM Customer   "},
                      TRewriteCase{"select x from T (nolock) join [dbo].U with (updlock, rowlock) on 1=1",
                                   "select x from T  join U  on 1=1"},
                      TRewriteCase{"SELECT TOP 1 Product FROM CurrencyRate ORDER BY Id",
                                   "SELECT Product FROM CurrencyRate ORDER BY Id LIMIT 1"},
                      TRewriteCase{"SELECT DISTINCT TOP (5) a FROM T WHERE b IN (SELECT TOP 1 c FROM U)",
                                   "SELECT DISTINCT a FROM T WHERE b IN (SELECT c FROM U LIMIT 1) LIMIT 5"},
                      TRewriteCase{"/*TPSQLConnection.SetSPID*/SELECT @@spid",
                                   "/*TPSQLConnection.SetSPID*/SELECT 57"},
                      TRewriteCase{"SELECT @@trancount, @@Identity, @@rowcount",
                                   "SELECT __trancount(), last_insert_rowid(), changes()"},
                      TRewriteCase{"SELECT IsNull(Name, '') + SPACE(3), len(x), getdate() FROM T",
                                   "SELECT ifnull(Name, '') || SPACE(3), length(x), getdate() FROM T"},
                      TRewriteCase{"SELECT N'abc', 'with (nolock) top 1 dbo.x'",
                                   "SELECT 'abc', 'with (nolock) top 1 dbo.x'"},
                      TRewriteCase{"WITH c AS (SELECT 1 AS n) SELECT n FROM c",
                                   "WITH c AS (SELECT 1 AS n) SELECT n FROM c"}));

// A control statement case: the kind of the single step, the name it carries in Text and the
// number it carries in Value. Fields the kind doesn't use must be empty or 0.
struct TStepCase {
    const char* Sql;
    TKind Kind;
    const char* Text;
    int Value;
};

class SqliteDialectStepTest : public ::testing::TestWithParam<TStepCase> {};

// Spid 51 is passed, but none of these texts refers to @@spid.
TEST_P(SqliteDialectStepTest, TurnsControlStatementsIntoDriverSteps) {
    const std::vector<TSqliteStep> steps = TSqliteDialect::Translate(GetParam().Sql, 51);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Kind, GetParam().Kind);
    EXPECT_EQ(steps[0].Text, GetParam().Text);
    EXPECT_EQ(steps[0].Value, GetParam().Value);
}

// SET LOCK_TIMEOUT puts its milliseconds in Value, and -1 is kept as is. READ UNCOMMITTED gives
// Value 1 and READ COMMITTED gives 0. The trancount-guarded save and the multi-line
// version-checking rollback batch each collapse to one Savepoint or RollbackTo step that keeps
// only the savepoint name. Leading comments are ignored, and TRAN is accepted as well as
// TRANSACTION.
INSTANTIATE_TEST_SUITE_P(
    Statements, SqliteDialectStepTest,
    ::testing::Values(
        TStepCase{"/*TPSQLConnection.SetLockTimeOut*/SET LOCK_TIMEOUT 2000", TKind::LockTimeOut, "", 2000},
        TStepCase{"SET LOCK_TIMEOUT -1", TKind::LockTimeOut, "", -1},
        TStepCase{"/*TPSQLConnection.SetConnectionDefaults*/SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED",
                  TKind::Isolation, "", 1},
        TStepCase{"SET TRANSACTION ISOLATION LEVEL READ COMMITTED", TKind::Isolation, "", 0},
        TStepCase{"/*TPDbxNestedTransaction.BeginTran*/IF (SELECT @@trancount) >= 1 Save Transaction Level0",
                  TKind::Savepoint, "Level0", 0},
        TStepCase{"/* TPDbxNestedTransaction.Rollback*/\rDECLARE @Version VARCHAR(60), @IX INT\r"
                  "SET @Version = @@version\rSET @IX = CHARINDEX('2000', @Version)\r"
                  "IF @IX = 0 BEGIN\r  IF @@TRANCOUNT >= 1 AND XACT_STATE() <> -1 ROLLBACK TRANSACTION "
                  "Level2\rEND\r"
                  "ELSE\r  IF @@TRANCOUNT >= 1 ROLLBACK TRANSACTION Level2",
                  TKind::RollbackTo, "Level2", 0},
        TStepCase{"SAVE TRANSACTION Point1", TKind::Savepoint, "Point1", 0},
        TStepCase{"ROLLBACK TRANSACTION Point1", TKind::RollbackTo, "Point1", 0},
        TStepCase{"BEGIN TRANSACTION", TKind::BeginTransaction, "", 0},
        TStepCase{"COMMIT TRAN", TKind::CommitTransaction, "", 0}));

// The shapes the domain's texts take, as they are sent and as the engine runs them.
INSTANTIATE_TEST_SUITE_P(
    DomainShapes, SqliteDialectRewriteTest,
    ::testing::Values(
        TRewriteCase{
            "SELECT (CONVERT(VARCHAR, ISNULL(C.FirstName, '')) + ' ' + CONVERT(VARCHAR(10), C.LastName)) "
            "AS FullName FROM Customer C",
            "SELECT (substr(CAST(ifnull(C.FirstName, '') AS TEXT), 1, 30) || ' ' || "
            "substr(CAST(C.LastName AS TEXT), 1, 10)) AS FullName FROM Customer C"},
        TRewriteCase{"SELECT RTRIM(LTRIM(C.ZipCodeOverwrite + ' '+ C.CityOverWrite)) AS PostBy, "
                     "(LTRIM(IsNull(FirstName,'')+' '+IsNull(LastName,''))) AS FullName",
                     "SELECT RTRIM(LTRIM(C.ZipCodeOverwrite || ' '|| C.CityOverWrite)) AS PostBy, "
                     "(LTRIM(ifnull(FirstName,'')||' '||ifnull(LastName,''))) AS FullName"},
        TRewriteCase{"SELECT a + 1, b + c, (d + 2) * 3, x + N'y' FROM T",
                     "SELECT a + 1, b + c, (d + 2) * 3, x || 'y' FROM T"},
        TRewriteCase{"SELECT CONVERT(VARCHAR(MAX), Memo) FROM T", "SELECT CAST(Memo AS TEXT) FROM T"},
        TRewriteCase{"SELECT T.DateStamp AS LineDate, CONVERT(CHAR(8), T.DateStamp, 112) AS GroupDate FROM T",
                     "SELECT T.DateStamp AS LineDate, strftime('%Y%m%d', T.DateStamp) AS GroupDate FROM T"},
        TRewriteCase{
            "SELECT 1 FROM T WHERE T.DateStamp BETWEEN CONVERT(DATETIME, '20240131 00:00:00:000') AND "
            "CONVERT(DATETIME, '20240131 23:59:59:997') OR d = CONVERT(DATETIME, '2024-02-01')",
            "SELECT 1 FROM T WHERE T.DateStamp BETWEEN '2024-01-31 00:00:00.000' AND "
            "'2024-01-31 23:59:59.997' OR d = '2024-02-01 00:00:00.000'"},
        TRewriteCase{"SELECT CONVERT(DATETIME, T.SystemDate)",
                     "SELECT strftime('%Y-%m-%d %H:%M:%f', CASE WHEN T.SystemDate GLOB "
                     "'[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]*' THEN substr(T.SystemDate, 1, 4) || '-' || "
                     "substr(T.SystemDate, 5, 2) || '-' || substr(T.SystemDate, 7) ELSE T.SystemDate END)"},
        TRewriteCase{
            "SELECT *, CONVERT(BIT, 0) AS PerHotel, CONVERT(INT, '5') FROM HotelSetup WITH (NOLOCK)",
            "SELECT *, (CAST(0 AS INTEGER) <> 0) AS PerHotel, CAST('5' AS INTEGER) FROM HotelSetup "},
        TRewriteCase{
            "/*TCashBoxPersonelXTabFX.DeleteForPersonel*/DELETE CashBoxPersonelXTab WHERE FK_Personel = 5",
            "/*TCashBoxPersonelXTabFX.DeleteForPersonel*/DELETE FROM CashBoxPersonelXTab WHERE "
            "FK_Personel = 5"},
        TRewriteCase{"/*TPersonnelLogInfoFX.DeleteAll*/ DELETE PersonnelLogInfo",
                     "/*TPersonnelLogInfoFX.DeleteAll*/ DELETE FROM PersonnelLogInfo"},
        TRewriteCase{"DELETE FROM T WHERE a IN (SELECT b FROM U)",
                     "DELETE FROM T WHERE a IN (SELECT b FROM U)"},
        TRewriteCase{"SELECT a FROM T WHERE b = 5ORDER BY a", "SELECT a FROM T WHERE b = 5 ORDER BY a"},
        TRewriteCase{"SELECT 1.5e3, 0x1F, 2.5 FROM T", "SELECT 1.5e3, 0x1F, 2.5 FROM T"}));

// A \r-separated batch gives three steps in order: DECLARE, EXEC and SELECT. The EXEC step drops
// the dbo. prefix from Procedure. Its arguments, spread over lines with leading commas, become one
// SELECT of the six arguments with OUTPUT removed.
TEST(SqliteDialectTest, DeclareAndExecBatchesBecomeSteps) {
    const std::vector<TSqliteStep> steps =
        TSqliteDialect::Translate("/*TIdentityFX.GetNextNumber*/DECLARE @Identity INT\r"
                                  "EXEC dbo.GetNextNumber ?, ?, @Identity OUTPUT\r, ?\r, -1\r, ?\r"
                                  "SELECT @Identity",
                                  51);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].Kind, TKind::Declare);
    EXPECT_EQ(steps[0].Variable, "@Identity");
    EXPECT_EQ(steps[1].Kind, TKind::Exec);
    EXPECT_EQ(steps[1].Procedure, "GetNextNumber");
    EXPECT_EQ(steps[1].Text, "SELECT ?, ?, @Identity, ?, -1, ?");
    // Only the four ? markers count as parameters; the -1 literal and the @Identity variable do
    // not.
    EXPECT_EQ(steps[1].ParamCount, 4);
    // Outputs has one entry per argument, six in all, in argument order. An entry holds the
    // variable name where the argument was marked OUTPUT and is empty otherwise.
    EXPECT_EQ(steps[1].Outputs, (std::vector<std::string>{"", "", "@Identity", "", "", ""}));
    EXPECT_EQ(steps[2].Kind, TKind::Sql);
    EXPECT_EQ(steps[2].Text, "SELECT @Identity");

    // Without line breaks the batch still splits at statement keywords. DECLARE comes first. Then
    // SET, which becomes a SetVariable step whose Text selects the assigned expression. The rest
    // of the query is left as written, its @UserIdNumber reference included.
    const std::vector<TSqliteStep> set = TSqliteDialect::Translate(
        "DECLARE @UserIdNumber INT SET @UserIdNumber = ? SELECT DISTINCT C.HotelNumber FROM Customer C "
        "WHERE C.UserIdNumber = @UserIdNumber UNION SELECT 0",
        51);
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[1].Kind, TKind::SetVariable);
    EXPECT_EQ(set[1].Variable, "@UserIdNumber");
    EXPECT_EQ(set[1].Text, "SELECT ?");
    EXPECT_EQ(set[2].Text,
              "SELECT DISTINCT C.HotelNumber FROM Customer C WHERE C.UserIdNumber = @UserIdNumber "
              "UNION SELECT 0");
}

// Semicolons split the batch, and each piece is translated on its own, so hints, prefixes and TOP
// are rewritten per step.
TEST(SqliteDialectTest, SplitsBatchesIntoStatements) {
    const std::vector<TSqliteStep> steps =
        TSqliteDialect::Translate("SET LOCK_TIMEOUT 10; UPDATE dbo.T SET a = ?; SELECT TOP 2 a FROM T", 51);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].Kind, TKind::LockTimeOut);
    // The blank after each semicolon stays at the front of the next step's text. ParamCount counts
    // only this step's markers.
    EXPECT_EQ(steps[1].Text, " UPDATE T SET a = ?");
    EXPECT_EQ(steps[1].ParamCount, 1);
    EXPECT_EQ(steps[2].Text, " SELECT a FROM T LIMIT 2");
}

// Each text must throw a TDBXError whose message contains the whole input. The texts cover several
// failures: unsupported SET options, and lock time-outs beyond int range or not numeric. An
// unknown @@ variable, TOP PERCENT and a parameterised TOP. Assigning an undeclared variable, or
// using an undeclared one. An unsupported CONVERT style, and CONVERT to DATETIME of an expression
// or of a literal that isn't a date. DELETE with a join, EXEC with named arguments, and an unknown
// function.
TEST(SqliteDialectTest, TextsItCannotTranslateFailNamingTheStatement) {
    for (const char* sql :
         {"SET NOCOUNT ON", "SET LOCK_TIMEOUT 99999999999", "SET LOCK_TIMEOUT x", "SELECT @@servername",
          "SELECT TOP 10 PERCENT a FROM T", "SELECT TOP (?) a FROM T", "DECLARE @a INT SET @b = 1",
          "SELECT @x", "SELECT CONVERT(CHAR(8), d, 104)", "SELECT CONVERT(DATETIME, a + b)",
          "SELECT CONVERT(DATETIME, 'tomorrow')", "DELETE T FROM T JOIN U ON 1 = 1", "EXEC X @a = 1",
          "SELECT OBJECTPROPERTY(1, 'TableHasIdentity')"}) {
        try {
            TSqliteDialect::Translate(sql, 51);
            // Reached only when no exception was thrown; the failure names the text that got
            // through.
            ADD_FAILURE() << sql;
        } catch (const TDBXError& e) {
            EXPECT_NE(e.Message().find(sql), std::string::npos) << e.Message();
        }
    }
}

} // namespace
