// Catalogue selects, cached catalogue queries, scripts, jobs and database options on a real SQLite
// database: the texts sent, and what the embedded database answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbStateFixture.h"
#include "SchemaDataSets.h"
#include "TextLogger.h"
#include "framework/data/MSSQLRDBFX.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbServerRoutines.h"

namespace {

// Answers the server's version select with a version text of the caller's choice.
class TVersionDriver : public TRecordingDriver {
public:
    using TRecordingDriver::TRecordingDriver;
    // Empty means no override: the version select then goes through to the engine unchanged.
    std::string Version;

    std::unique_ptr<IDbDriverCommand> Prepare(const std::string& sql) override {
        // rfind at position 0 is a prefix test, so only texts that begin with the version select
        // are swapped for a one-column select of the chosen text; every other text goes to the
        // recording driver as sent.
        if (sql.rfind("SELECT @@version", 0) == 0 && !Version.empty())
            return TRecordingDriver::Prepare("SELECT '" + Version + "'");
        return TRecordingDriver::Prepare(sql);
    }
};

// Each test gets a state named Schema over the fixture's database, a recording driver on that
// state's connection, and the file logger pointed at an in-memory text logger.
class SchemaCatalogueTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        // Routed into FLogger so tests can compare exact log lines.
        SetFileLoggerInstance(&FLogger);
        FState = TXState::Get("Schema", nullptr, true, true);
        // From here on FDriver->Texts holds each text this state's connection is asked to prepare,
        // which the tests compare or count.
        FDriver = &TRecordingDriver::Install(*FState->SQLConnection());
    }
    void TearDown() override {
        // Cleared before the base teardown so the logger instance never points at FLogger once the
        // fixture is gone.
        SetFileLoggerInstance(nullptr);
        DbStateTest::TearDown();
    }

    // The texts sent but the transaction-count checks.
    std::vector<std::string> Batches() const {
        // Drops every text that mentions @@trancount, so expectations list only the statements the
        // code under test chose to send.
        std::vector<std::string> sent;
        for (const std::string& text : FDriver->Texts)
            if (text.find("@@trancount") == std::string::npos)
                sent.push_back(text);
        return sent;
    }

    TTextLogger FLogger;
    TXState* FState = nullptr;
    TRecordingDriver* FDriver = nullptr;
};

// The select calls only set up parts; CreateSQL assembles them into SQL(), and each text is
// compared literally, with its CRLF line ends and, where the method writes one, its leading tag
// comment.
TEST_F(SchemaCatalogueTest, SelectsBuildTheServersCatalogueTexts) {
    TDbObjectTypeSet functionsAndProcedures;
    functionsAndProcedures.Include(otFunction);
    functionsAndProcedures.Include(otProcedure);
    const struct {
        std::function<void(TMSSQLRDBFX&)> Select;
        const char* Expected;
    } cases[] = {
        {[](TMSSQLRDBFX& q) { q.SelectTableList(); },
         "/*TMSSQLRDBFX.SelectTableList*/ SELECT Sysobjects.name as Name,user_name(sysobjects.uid) as "
         "Tableowner "
         "FROM SysObjects WITH (NOLOCK)\r\nWHERE OBJECTPROPERTY(sysobjects.id,'IsUserTable') = 1 and not "
         "Sysobjects.name LIKE 'dtproperties'\r\n  AND NOT Sysobjects.name LIKE 'zzz%' AND NOT "
         "Sysobjects.name = "
         "'sysdiagrams'\r\nORDER BY Name\r\n"},
        {[&](TMSSQLRDBFX& q) { q.SelectObjects(functionsAndProcedures); },
         "SELECT (CASE WHEN SO.XTYPE = 'V' THEN 2  WHEN SO.XTYPE = 'FN' OR SO.XTYPE = 'TF' THEN 1  WHEN "
         "SO.XType = "
         "'P' THEN 3  ELSE 4 END) AS MyXType, SO.XType, SO.Name FROM dbo.SysObjects SO WITH (NOLOCK) INNER "
         "JOIN "
         "dbo.SysUsers SU WITH (NOLOCK) on SO.uid = SU.uid and SU.name = 'dbo' WHERE SO.status>=0 and "
         "(SO.XType = "
         "'FN' OR SO.XType = 'TF' OR SO.XType = 'P')  ORDER BY MyXType, SO.Name\r\n"},
        {[](TMSSQLRDBFX& q) { q.DeleteConstraintSQL(); },
         "SELECT COUNT(*) from sysobjects  WITH (NOLOCK) where id = object_id( :Name ) AND "
         "(\r\n:ConstraintType =1 "
         "and OBJECTPROPERTY(id, N'IsPrimaryKey') = 1\r\nOR :ConstraintType =0 and OBJECTPROPERTY(id, "
         "N'IsForeignKey') = 1\r\nOR :ConstraintType =2 and OBJECTPROPERTY(id, N'IsDefaultCnst') = "
         "1\r\n)\r\n"},
        {[](TMSSQLRDBFX& q) { q.SelectFkey("Guest"); }, "exec sp_fkeys @fktable_name = :TableName\r\n"},
        {[](TMSSQLRDBFX& q) { q.SelectPkey(); }, "exec sp_pkeys :TableName\r\n"},
        {[](TMSSQLRDBFX& q) { q.SelectObjectText(); }, "EXEC sp_helptext :Name\r\n"},
        {[](TMSSQLRDBFX& q) { q.SelectTriggers(); },
         "SELECT DISTINCT sysobjects.name FROM sysobjects WHERE sysobjects.type in ('TR')\r\n"},
        {[](TMSSQLRDBFX& q) { q.SelectConstraintIsDisabled(); },
         "/*TMSSQLRDBFX.SelectConstraintIsDisabled*/ SELECT OBJECTPROPERTY(object_id(:Name), "
         "'CnstIsDisabled')\r\n"},
        {[](TMSSQLRDBFX& q) { q.SelectDefaultConstraint("Guest"); },
         "/*TMSSQLRDBFX.SelectDefaultConstraint*/ SELECT INFORMATION_SCHEMA.COLUMNS.column_default,\r\n"
         "INFORMATION_SCHEMA.COLUMNS.column_name,INFORMATION_SCHEMA.COLUMNS.Table_name,sysobjects.name as "
         "DefaultConstraintName\r\nFROM information_schema.columns inner join syscolumns  WITH (NOLOCK) "
         "on\r\n"
         "object_id(INFORMATION_SCHEMA.COLUMNS.table_name) =syscolumns.id\r\nINNER JOIN sysobjects  WITH "
         "(NOLOCK) "
         "on sysobjects.id=syscolumns.cdefault\r\nWHERE column_default is not null and "
         "INFORMATION_SCHEMA.COLUMNS.column_name = syscolumns.name\r\nAND "
         "INFORMATION_SCHEMA.COLUMNS.Table_name "
         "=:TableName\r\n"},
        {[](TMSSQLRDBFX& q) { q.SelectConstraintIsForReplication("FK"); },
         "/*TMSSQLRDBFX.ConstraintIsForReplication*/ SELECT OBJECTPROPERTY(object_id(:Name), "
         "'CnstIsNotRepl')\r\n"},
    };
    for (const auto& c : cases) {
        // A fresh query per case, so parts set by one select cannot carry into the next.
        TMSSQLRDBFX query(nullptr, FState);
        c.Select(query);
        query.CreateSQL();
        EXPECT_EQ(query.SQL().Text(), c.Expected);
    }
    // SelectFkey also binds its table argument to the :TableName parameter that appears in its
    // text.
    TMSSQLRDBFX query(nullptr, FState);
    query.SelectFkey("Guest");
    EXPECT_EQ(query.Params().ParamByName("TableName").AsString(), "Guest");
}

TEST_F(SchemaCatalogueTest, TheEmbeddedCatalogueAnswersTheObjectSelects) {
    // Creates a table, a view and a trigger in SQLite so the catalogue selects have objects to
    // find on the embedded engine.
    RunOnDatabase("CREATE TABLE Guest (Id INTEGER, Name TEXT); CREATE VIEW GuestView AS SELECT Id FROM Guest;"
                  "CREATE TRIGGER GuestTrigger AFTER INSERT ON Guest BEGIN SELECT 1; END;");
    TDbObjectTypeSet viewsAndTriggers;
    viewsAndTriggers.Include(otView);
    viewsAndTriggers.Include(otTrigger);
    // Rows are written as each field followed by '|' and ';' after each row. The view comes back
    // as 2|V|GuestView|, where 2 is the MyXType that the server text gives views, and the trigger
    // as 4 through the ELSE branch. Items is not created in this test, so it is expected to exist
    // in the database beforehand.
    const struct {
        std::function<void(TMSSQLRDBFX&)> Select;
        const char* Rows;
    } cases[] = {
        {[&](TMSSQLRDBFX& q) { q.SelectObjects(viewsAndTriggers); }, "2|V|GuestView|;4|TR|GuestTrigger|;"},
        {[](TMSSQLRDBFX& q) { q.SelectTableList(); }, "Guest|dbo|;Items|dbo|;"},
        {[](TMSSQLRDBFX& q) { q.SelectTriggers(); }, "GuestTrigger|;"},
        {[](TMSSQLRDBFX& q) { q.SelectDefaultConstraint("Guest"); }, ""},
        {[](TMSSQLRDBFX& q) {
             // The text has to be assembled first so the :Name and :ConstraintType parameters
             // exist to be filled; with no such primary key the count comes back as 0.
             q.DeleteConstraintSQL();
             q.CreateSQL();
             q.Params().ParamByName("Name").SetAsString("PK_Guest");
             q.Params().ParamByName("ConstraintType").SetAsInteger(ctPKey);
         },
         "0|;"},
    };
    for (const auto& c : cases) {
        TMSSQLRDBFX query(nullptr, FState);
        c.Select(query);
        // Open runs whatever text the case left, then the loop reads every row until Eof.
        query.Open();
        std::string rows;
        for (; !query.Eof(); query.Next()) {
            for (int i = 0; i < query.Fields().Count(); ++i)
                rows += query.Fields()[i].AsString() + "|";
            rows += ";";
        }
        EXPECT_EQ(rows, c.Rows);
    }
}

TEST_F(SchemaCatalogueTest, TheColumnListReadsDescriptionsByServerVersion) {
    TMSSQLRDBFX query(nullptr, FState);
    // The column-list select is kept as separate lines; index 12 is the description join, which
    // depends on the version text passed in.
    query.SelectTableColumnList("2000");
    EXPECT_EQ(query.SelectSQL()[0], "/*TMSSQLRDBFX.SelectTableColumnList*/SELECT SO.name AS nameTable");
    EXPECT_EQ(query.SelectSQL()[12],
              "  LEFT JOIN sysProperties XP  WITH (NOLOCK) on XP.id = SC.id and XP.smallId = "
              "SC.colorder AND XP.Name = 'MS_Description'");
    // A second call on the same query replaces the lines, so index 12 now holds the
    // sys.extended_properties join instead of the sysProperties one used for 2000.
    query.SelectTableColumnList("2008 R2");
    EXPECT_EQ(query.SelectSQL()[12],
              "  LEFT JOIN sys.extended_properties XP  WITH (NOLOCK) ON XP.major_id = SO.id "
              "and XP.minor_id = SC.colid AND XP.Name = 'MS_Description'");
    // The where part holds four conditions and the ordering uses the nameTable alias from the
    // select line.
    EXPECT_EQ(query.WhereSQL().Count(), 4);
    EXPECT_EQ(query.OrderBySQL(), "ORDER BY nameTable");
}

TEST_F(SchemaCatalogueTest, GetMSSQLVersionGivesTheWordsAfterSQLServer) {
    TVersionDriver* driver = nullptr;
    // WrapDriver hands over the current driver connection and installs what the lambda returns;
    // driver keeps a raw pointer to it so each case can set the version that is reported.
    FState->SQLConnection()->WrapDriver([&](std::unique_ptr<IDbDriverConnection> inner) {
        auto wrapped = std::make_unique<TVersionDriver>(std::move(inner));
        driver = wrapped.get();
        return wrapped;
    });
    const struct {
        const char* Version;
        const char* Expected;
    } cases[] = {
        {"Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "2008 R2"},
        {"Microsoft SQL Server 2019 (RTM-CU18) - 15.0.4261.1", "2019 (R"},
        {"Some other server 1.0", "Some other server 1.0"},
    };
    // The result is the text after "SQL Server " cut to seven characters: "2008 R2 (SP2)..." gives
    // "2008 R2" and "2019 (RTM-CU18)..." gives "2019 (R"; a text without "SQL Server" comes back
    // whole.
    for (const auto& c : cases) {
        driver->Version = c.Version;
        EXPECT_EQ(TMSSQLRDBFX::GetMSSQLVersion(FState), c.Expected);
    }
    // With the override cleared the engine's own version text passes through, and it starts with
    // "SQLite ".
    driver->Version.clear();
    EXPECT_EQ(TMSSQLRDBFX::GetMSSQLVersion(FState).rfind("SQLite ", 0), 0u) << "the embedded engine's own";
}

// GO lines split the script in any letter case and with blanks around them; each batch keeps its
// CRLF line ends, and the GO line itself is never sent.
TEST_F(SchemaCatalogueTest, ScriptsRunBatchByBatchSplitAtGo) {
    TStringList script;
    script.SetText("CREATE TABLE A (X INTEGER)\r\n go \r\nINSERT INTO A\r\nVALUES (1), (2)\r\n"
                   "GO\r\nUPDATE A SET X = X + 1\r\nGo\r\n");
    TDialogEvent none;
    EXPECT_TRUE(TMSSQLRDBFX::ExecFileScript(none, FState, script, "a.sql"));
    EXPECT_EQ(Batches(), (std::vector<std::string>{"CREATE TABLE A (X INTEGER)\r\n",
                                                   "INSERT INTO A\r\nVALUES (1), (2)\r\n",
                                                   "UPDATE A SET X = X + 1\r\n"}))
        << "a trailing GO leaves nothing to run";
    TStringList empty;
    // An empty script runs nothing and reports false.
    EXPECT_FALSE(TMSSQLRDBFX::ExecFileScript(none, FState, empty, "empty.sql"));
    // Cleared so that only the second script's batches are compared.
    FDriver->Texts.clear();
    // Two GO lines in a row leave an empty batch between them, yet only the one UPDATE is
    // recorded.
    script.SetText("UPDATE A SET X = 0\r\nGO\r\nGO\r\n");
    EXPECT_TRUE(TMSSQLRDBFX::ExecFileScript(none, FState, script, "twice.sql"));
    EXPECT_EQ(Batches(), std::vector<std::string>{"UPDATE A SET X = 0\r\n"})
        << "the empty batch between two GO lines is nothing to the embedded engine";
}

// The first run fails on INSERT with no dialog given, returns false and logs the file name,
// message and failing batch; in the second run the dialog's answer makes the script run again and
// succeed.
TEST_F(SchemaCatalogueTest, AFailingBatchFollowsTheProtocolAndARetryRunsTheScriptAgain) {
    TStringList script;
    script.SetText("CREATE TABLE IF NOT EXISTS B (X INTEGER)\r\nGO\r\nINSERT INTO B VALUES (1)\r\n");
    // The failure is aimed at the INSERT batch, so the CREATE batch before it has already run when
    // the error comes.
    FDriver->FailNextStatement("Invalid object name 'B'.", 208, "INSERT");
    TDialogEvent none;
    EXPECT_FALSE(TMSSQLRDBFX::ExecFileScript(none, FState, script, "b.sql"));
    EXPECT_EQ(FLogger.Lines.back(),
              "TMSSQLRDBFX.ExecFileScript Exception xdResult=0 FileName=b.sql EMsg=Invalid "
              "object name 'B'. SQL=INSERT INTO B VALUES (1)\r\n");
    FDriver->Texts.clear();
    FDriver->FailNextStatement("Deadlock victim", 1205, "INSERT");
    std::vector<std::string> questions;
    // Records every question asked and answers 4; a single recorded question shows the dialog is
    // asked once for the one failure.
    TDialogEvent retry = [&](int& AResult, const std::string& AQuestion, const std::string&, int) {
        questions.push_back(AQuestion);
        AResult = 4;
    };
    EXPECT_TRUE(TMSSQLRDBFX::ExecFileScript(retry, FState, script, "b.sql"));
    EXPECT_EQ(questions, std::vector<std::string>{"Exception by Executing File Script 'b.sql'"});
    // IF NOT EXISTS makes the CREATE batch harmless to repeat; a count of 2 proves the retry began
    // at the script's first batch, not at the failing one.
    EXPECT_EQ(FDriver->CountContaining("CREATE TABLE IF NOT EXISTS B"), 2) << "from the first line again";
}

TEST_F(SchemaCatalogueTest, ScriptsOnceIsMadeOnFirstUseAndRecordsMarkedEntries) {
    // Committed here, while SaveScriptList below runs inside BeginTrans and Commit, because
    // SaveScriptDoneOnce outside a transaction raises, as the last check shows.
    FState->Commit();
    TStringList names;
    names.Add("stale");
    // MakeScriptList empties the list it is given before filling it, so "stale" is gone even
    // though the table is new and empty.
    TMSSQLRDBFX::MakeScriptList(FState, names);
    EXPECT_EQ(names.Count(), 0) << "a new, empty table";
    // SetTime fixes the clock, so the date written with each saved entry is known and can be found
    // in the insert text.
    SetTime(10, 0, 0);
    FState->BeginTrans();
    TStringList entries;
    // Only entries that start with ':' are recorded, and without that mark; the plain and empty
    // entries are skipped, and the apostrophe in O'Neil survives the round trip.
    entries.Add(":a.sql");
    entries.Add("b.sql");
    entries.Add("");
    entries.Add(":O'Neil.sql");
    TMSSQLRDBFX::SaveScriptList(FState, entries);
    FState->Commit();
    TMSSQLRDBFX::MakeScriptList(FState, names);
    EXPECT_EQ(names.Text(), "a.sql\r\nO'Neil.sql\r\n");
    EXPECT_EQ(FDriver->CountContaining("VALUES ('a.sql', '20260302')"), 1);
    // Outside a transaction SaveScriptDoneOnce raises an exception whose message ends with the
    // script name.
    EXPECT_EQ(MessageOf([this] { TMSSQLRDBFX::SaveScriptDoneOnce(FState, "c.sql"); }),
              "Exception: SaveScriptDoneOnce: Transaction unexpecatbly rolled back by sql server performing "
              "following sql:\rc.sql")
        << "outside a transaction";
}

TEST_F(SchemaCatalogueTest, TheEmbeddedDatabaseHasNoAgentJobsAndNoServerOptions) {
    // SQLite has no agent jobs, so both job checks report false; the existence check logs its
    // search and a NO MATCH line, and the running check logs only NO MATCH.
    EXPECT_FALSE(TMSSQLRDBFX::IsSQLJobExisting("5A3B", FState));
    EXPECT_FALSE(TMSSQLRDBFX::IsSQLJobRunning("5A3B", FState));
    EXPECT_EQ(FLogger.Lines, (std::vector<std::string>{
                                 "TMSSQLRDBFX.IsSQLJobExisting: Searching for SQL jobid: {5A3B}",
                                 "TExtStoredProc.IsSQLJobExisting: NO MATCH found for SQL jobid: {5A3B}",
                                 "TExtStoredProc.IsSQLJobRunning: NO MATCH found for SQL jobid: {5A3B}"}));
    FDriver->Texts.clear();
    // On the embedded engine the compatibility, option and mode updates send no ALTER DATABASE at
    // all.
    TMSSQLRDBFX::UpdateCompatibilityMode(FState);
    TMSSQLRDBFX::UpdateSetOptions(FState);
    TMSSQLRDBFX::UpdateSingleMode(FState, true);
    EXPECT_EQ(FDriver->CountContaining("ALTER DATABASE"), 0);
}

TEST_F(SchemaCatalogueTest, EndingTheOtherSessionsLogsWhatFailsAndRaisesNothing) {
    // The default state's connection stands in for another session; its SPID is read first so the
    // expected Kill text can be built.
    const int other = TXState::GetDefaultState()->SPID();
    FLogger.Lines.clear();
    // Sends Kill for the other session but not for its own state's SPID, and logs the engine's
    // refusal instead of raising it.
    TMSSQLRDBFX::DisconnectDbAllSessions(FState, FDatabase);
    EXPECT_EQ(FDriver->CountContaining("Kill " + std::to_string(other)), 1);
    EXPECT_EQ(FDriver->CountContaining("Kill " + std::to_string(FState->SPID())), 0) << "not its own";
    // Exactly two log lines: the kill attempt, then the exception the embedded engine produced.
    ASSERT_EQ(FLogger.Lines.size(), 2u);
    EXPECT_EQ(FLogger.Lines[0], "TDbProcess.DisconnectDbAllSessions Killing spid=" + std::to_string(other));
    EXPECT_EQ(FLogger.Lines[1].rfind("TMSSQLRDBFX.DisconnectDbAllSessions Exception: ", 0), 0u)
        << "the embedded engine cannot end another connection";
}

TEST_F(SchemaCatalogueTest, AJobIsFoundByItsIdInTheServersLetterCase) {
    // The registered sp_help_job answers with two jobs; ids are compared with braces added and
    // with letter case kept, and here status 1 counts as running while status 4 does not.
    RegisterServerProcedure("sp_help_job", {}, [](TDbProcedureCall& ACall) {
        ACall.ResultSet = ACall.Connection.Prepare(
            "SELECT '{AB-1}' AS job_id, 4 AS current_execution_status UNION ALL SELECT '{CD-2}', 1");
    });
    TXState* state = TXState::Get("Jobs", nullptr, false, true);
    EXPECT_TRUE(TMSSQLRDBFX::IsSQLJobExisting("CD-2", state));
    EXPECT_FALSE(TMSSQLRDBFX::IsSQLJobExisting("cd-2", state)) << "the letter case counts";
    EXPECT_TRUE(TMSSQLRDBFX::IsSQLJobRunning("CD-2", state));
    EXPECT_FALSE(TMSSQLRDBFX::IsSQLJobRunning("AB-1", state)) << "4 is idle";
    // Each row is logged as it is compared, and the match line shows the searched id next to the
    // row's id.
    EXPECT_EQ(FLogger.Lines[2], "TExtStoredProc.IsSQLJobExisting: Compare with SQL jobid: {CD-2}");
    EXPECT_EQ(FLogger.Lines[3],
              "TExtStoredProc.IsSQLJobExisting: Match Found SQL jobid: {CD-2} matches {CD-2}");
}

TEST_F(SchemaCatalogueTest, CachedQueriesFollowTheStateOfEachCall) {
    // Two states, each with its own recording driver, so the counts show which connection a cached
    // query actually used.
    TXState* first = TXState::Get("First", nullptr, false, true);
    TXState* second = TXState::Get("Second", nullptr, false, true);
    TRecordingDriver& firstDriver = TRecordingDriver::Install(*first->SQLConnection());
    TRecordingDriver& secondDriver = TRecordingDriver::Install(*second->SQLConnection());
    // The embedded catalogue lists no constraints: as on a server without the constraint.
    EXPECT_FALSE(TMSSQLRDBFX::GetConstraintIsDisabled("FK_Guest", first));
    EXPECT_FALSE(TMSSQLRDBFX::GetConstraintIsDisabled("FK_Guest", second));
    EXPECT_EQ(firstDriver.CountContaining("CnstIsDisabled"), 1);
    // One select on each driver: the cached query runs on the state passed to each call, not on
    // the one it first ran with.
    EXPECT_EQ(secondDriver.CountContaining("CnstIsDisabled"), 1) << "the second call runs on its own state";
    // A constraint the catalogue does not know is reported as for replication.
    EXPECT_TRUE(TMSSQLRDBFX::GetConstraintIsForReplication("Missing", second)) << "a missing constraint";
    // After the first state is dropped, a call on the second still works and nothing more reaches
    // the first state's driver.
    TXState::Drop(first, false, false);
    EXPECT_FALSE(TMSSQLRDBFX::GetConstraintIsDisabled("FK_Guest", second));
    EXPECT_EQ(firstDriver.CountContaining("CnstIsDisabled"), 1);
}

// The same database reached over ODBC, as a server is: the server's own texts go out.
class OdbcSchemaTest : public SchemaCatalogueTest {
protected:
    void SetUp() override {
        // Skipped unless the ODBC library named at build time exists on disk.
        if (!std::filesystem::exists(CORVANE_SQLITE_ODBC_LIBRARY))
            GTEST_SKIP() << "SQLite's ODBC driver is not installed";
        DbStateTest::SetUp();
        // The settings point at the same database through ODBC with server-style connection
        // values, so the code sends the server's own texts rather than the embedded ones.
        WriteSettings(std::string("[Database]\nDriver=odbc\nOdbcDriver=") + CORVANE_SQLITE_ODBC_LIBRARY +
                      "\n"
                      "ServerName=(local)\nDatabaseName=" +
                      FDatabase + "\nUserName=sa\nPassWord=pw\n");
        GetStatePool()->DBUserList()->Clear();
        // The pool is set up again from the new settings so that the Schema state fetched next
        // uses the ODBC connection.
        GetStatePool()->Init(TPoolType::ptNormal, FSettings, "");
        FState = TXState::Get("Schema", nullptr, false, true);
        FDriver = &TRecordingDriver::Install(*FState->SQLConnection());
    }
};

// Each case arms a failure for its first statement, so the call raises TDBXError after exactly one
// text is recorded; CreateTable reports failure by returning false, so its lambda raises the same
// error to keep every case alike.
TEST_F(OdbcSchemaTest, ServerOnlyCallsSendTheServersTexts) {
    const std::string name = FState->GetDatabaseName();
    ASSERT_EQ(name, FDatabase);
    // One table row named Room and one int column that does not allow nulls, which gives the NOT
    // NULL line in the expected CREATE text.
    auto table = MakeDataSet({{"Name", ftString, 128}}, {{"Room"}});
    auto columns = MakeColumns({{"Id", "int", "4", 4, false, false, false, "", 1}});
    TDialogEvent none;
    const struct {
        std::function<void()> Call;
        std::string Sent;
    } cases[] = {
        {[&] {
             if (!TMSSQLRDBFX::CreateTable(none, FState, *table, *columns, nullptr))
                 throw TDBXError("recorded only", 50000);
         },
         "CREATE TABLE dbo.[Room] (\r\n[Id] int NOT NULL) ON [Primary]\r\n"},
        {[this] { TMSSQLRDBFX::UpdateSetOptions(FState); },
         "SET ANSI_NULLS ON SET ANSI_PADDING ON SET ANSI_WARNINGS ON SET ARITHABORT ON SET "
         "CONCAT_NULL_YIELDS_NULL "
         "ON SET QUOTED_IDENTIFIER ON SET NUMERIC_ROUNDABORT OFF"},
        {[this] { TMSSQLRDBFX::UpdateSingleMode(FState, true); },
         "EXEC('ALTER DATABASE [" + name + "] SET SINGLE_USER')"},
        {[this] { TMSSQLRDBFX::UpdateSingleMode(FState, false); },
         "EXEC('ALTER DATABASE [" + name + "] SET MULTI_USER')"},
        {[this] { TMSSQLRDBFX::UpdateCompatibilityMode(FState); },
         "DECLARE @s VARCHAR(250), @DbName sysname, @Major INT, @CbLevelCur INT, @CbLevelNew INT\r"
         "SET @DbName = N'" +
             name +
             "'\r"
             "SELECT @s = CONVERT(VARCHAR, SERVERPROPERTY('ProductVersion'))\r"
             "SELECT @Major = CAST(SUBSTRING(@s, 0, CHARINDEX('.', @s)) AS INT)\r"
             "IF @Major <= 8 --MSSQL2000\rSET @CbLevelNew = 80\rELSE IF @Major = 9 --MSSQL2005\rSET "
             "@CbLevelNew = 90\r"
             "ELSE --MSSQL2008 and newer\rSET @CbLevelNew = 100\r"
             "SELECT @CbLevelCur = compatibility_level\rFROM master.sys.databases WITH (NOLOCK)\rWHERE name "
             "= @DbName\r"
             "--PRINT @DbName\r--PRINT @CbLevelCur\r--PRINT @CbLevelNew\r"
             "IF @CbLevelCur < @CbLevelNew\rBEGIN\r"
             "  SET @s = 'ALTER DATABASE ' + QUOTENAME(@DbName) + ' SET COMPATIBILITY_LEVEL = ' + "
             "CAST(@CbLevelNew AS "
             "VARCHAR)\rEXEC(@s)\r--  PRINT @s\rEND"},
    };
    for (const auto& c : cases) {
        // Cleared and armed again per case, so each comparison sees only that call's single text.
        FDriver->Texts.clear();
        FDriver->FailNextStatement("recorded only", 50000);
        EXPECT_EQ(MessageOf(c.Call), "TDBXError: recorded only") << "server errors reach the caller";
        EXPECT_EQ(FDriver->Texts, std::vector<std::string>{c.Sent});
    }
}

} // namespace
