// The guarded schema operations on a real SQLite database: what each sends, and the error
// protocol's every answer through the fault injector.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbStateFixture.h"
#include "SchemaDataSets.h"
#include "TextLogger.h"
#include "framework/data/MSSQLRDBFX.h"

namespace {

// Every failure injected through FailNext carries this text, so the tests can find it in the
// question's description, in exception messages and in log lines.
constexpr const char* kServerError = "Cannot drop the table 'X', because it does not exist.";

// Each test starts with a Guest table holding one row, FLogger installed as the file logger, and a
// reserved state "Schema" opened inside a transaction. A recording driver on that state's
// connection keeps every statement it sends.
class GuardedSchemaTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        // Guest gives DeleteColumn, AddConstraint and DeleteConstraint a real table and column to
        // work on, and Note is the column later dropped.
        RunOnDatabase("CREATE TABLE Guest (Id INTEGER, Name TEXT, Note TEXT);"
                      "INSERT INTO Guest VALUES (1, 'Alva', 'x')");
        // Installed before any operation runs, so every log line the operations write lands in
        // FLogger.Lines.
        SetFileLoggerInstance(&FLogger);
        FState = TXState::Get("Schema", nullptr, true, true);
        // The driver appends each statement text to Texts, and FailNextStatement makes only the
        // next statement fail. That is what lets a test count the statements sent and force
        // exactly one error.
        FDriver = &TRecordingDriver::Install(*FState->SQLConnection());
    }
    void TearDown() override {
        // Cleared before the fixture is destroyed, so the global logger never points at the
        // destroyed FLogger member.
        SetFileLoggerInstance(nullptr);
        DbStateTest::TearDown();
    }

    // The callback answers AAnswer and notes each question.
    TDialogEvent Answering(int AAnswer) {
        // Each question is stored as question, description and status code joined by " | ". The
        // tests compare this exact text, and read the question as the part before the first
        // separator.
        return [this, AAnswer](int& ModalResult, const std::string& QuestMsg, const std::string& Description,
                               int AStatusCode) {
            Asked.push_back(QuestMsg + " | " + Description + " | " + std::to_string(AStatusCode));
            ModalResult = AAnswer;
        };
    }

    // Arms one failure only, so an operation that retries succeeds on its second attempt unless
    // FailNext is called again.
    void FailNext() { FDriver->FailNextStatement(kServerError, 3701); }

    // The first value of ASql's first row as another connection reads it, or the engine's error.
    std::string FirstValue(const std::string& ASql) const {
        sqlite3* db = nullptr;
        sqlite3_open(FDatabase.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db, ASql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            result = sqlite3_errmsg(db);
        else if (sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // sqlite3_finalize accepts a null statement, so this line also runs after a failed
        // prepare.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return result;
    }

    TTextLogger FLogger;
    TXState* FState = nullptr;
    TRecordingDriver* FDriver = nullptr;
    std::vector<std::string> Asked;
};

// For each operation, with the next statement failing and the callback answering 5, the test
// expects false, exactly one statement sent and exactly one question asked.
TEST_F(GuardedSchemaTest, EachOperationSendsItsStatementAndAsksItsQuestion) {
    // The name "Room]s" checks quoting: inside [ ] the ']' is doubled, giving [Room]]s].
    auto table = MakeDataSet({{"Name", ftString, 128}}, {{"Room]s"}});
    auto columns = MakeColumns({{"Id", "int", "4", 4, false, false, false, "", 1}});
    const struct {
        std::function<bool(TDialogEvent&)> Call;
        const char* Sent;
        const char* Question;
    } cases[] = {
        {[&](TDialogEvent& e) { return TMSSQLRDBFX::CreateTable(e, FState, *table, *columns, nullptr); },
         "CREATE TABLE dbo.[Room]]s] (\r\n[Id] int NOT NULL)\r\n", // the embedded engine has no filegroups
         "Exception by Creating Table 'Room]s'"},
        {[&](TDialogEvent& e) { return TMSSQLRDBFX::DeleteTable(e, FState, "O'Brien"); },
         "DROP TABLE [dbo].[O'Brien]", "Exception by Deleting Table 'O'Brien'"},
        {[&](TDialogEvent& e) { return TMSSQLRDBFX::DeleteColumn(e, FState, "Guest", "Note"); },
         "ALTER TABLE [Guest] DROP COLUMN [Note]", "Exception by Deleting Column 'Note' on Table 'Guest'"},
        {[&](TDialogEvent& e) {
             return TMSSQLRDBFX::AddConstraint(e, FState, "Guest", "IX", "CREATE INDEX IX ON Guest (Name)");
         },
         "CREATE INDEX IX ON Guest (Name)", "Exception by Adding Constraint 'IX' ON Table 'Guest'"},
        {[&](TDialogEvent& e) { return TMSSQLRDBFX::DeleteConstraint(e, FState, "Guest", "PK'1", ctPKey); },
         "IF OBJECTPROPERTY(object_id(N'PK''1'), N'IsConstraint') = 1 ALTER TABLE [Guest] DROP CONSTRAINT "
         "[PK'1] "
         "ELSE DROP INDEX [Guest].[PK'1]",
         "Exception by Deleting Constraint 'PK'1' on Table 'Guest'"},
        {[&](TDialogEvent& e) { return TMSSQLRDBFX::DeleteConstraint(e, FState, "Guest", "FK", ctFKey); },
         "IF EXISTS (SELECT TOP 1 id FROM sysobjects WITH (NOLOCK) WHERE id = object_id(N'FK')) BEGIN IF "
         "OBJECTPROPERTY(object_id(N'FK'), N'IsConstraint') = 1 ALTER TABLE [Guest] DROP CONSTRAINT [FK] "
         "ELSE DROP "
         "INDEX [Guest].[FK] END",
         "Exception by Deleting Constraint 'FK' on Table 'Guest'"},
        {[&](TDialogEvent& e) { return TMSSQLRDBFX::HandleTriggers(e, FState, false); }, nullptr,
         "Exception by Executing HandleTriggers"},
    };
    // Texts and Asked are cleared on each pass, so the size checks count only this case's
    // statement and question.
    for (const auto& c : cases) {
        FDriver->Texts.clear();
        Asked.clear();
        FailNext();
        TDialogEvent answer = Answering(5);
        EXPECT_FALSE(c.Call(answer)) << c.Question;
        ASSERT_EQ(FDriver->Texts.size(), 1u) << c.Question;
        // HandleTriggers has no literal text in the table, so its expected statement comes from
        // EnableAllTriggersSQL(false) itself.
        EXPECT_EQ(FDriver->Texts[0], c.Sent != nullptr ? c.Sent : TMSSQLRDBFX::EnableAllTriggersSQL(false));
        ASSERT_EQ(Asked.size(), 1u);
        // Only the question is compared here, because the description part is the injected server
        // error and is the same for every case.
        EXPECT_EQ(Asked[0].substr(0, Asked[0].find(" | ")), c.Question);
    }
}

// With an empty callback and no injected failure, each operation returns true. The changes reach
// the file once the caller commits.
TEST_F(GuardedSchemaTest, OperationsRunOnTheDatabaseInsideTheCallersTransaction) {
    TDialogEvent none;
    RunOnDatabase("CREATE TABLE Gone (A INTEGER)");
    auto table = MakeDataSet({{"Name", ftString, 128}}, {{"Room"}});
    auto columns = MakeColumns({{"Id", "int", "4", 4, false, false, false, "", 1},
                                {"Name", "nvarchar", "80", 80, true, false, false, "", 2}});
    // The default for Id shows up in the stored table definition as DEFAULT ((0)).
    auto defaults = MakeDefaults({{"Id", "((0))"}});
    EXPECT_TRUE(TMSSQLRDBFX::CreateTable(none, FState, *table, *columns, defaults.get()));
    EXPECT_TRUE(TMSSQLRDBFX::DeleteColumn(none, FState, "Guest", "Note"));
    EXPECT_TRUE(
        TMSSQLRDBFX::AddConstraint(none, FState, "Guest", "IX_Name", "CREATE INDEX IX_Name ON Guest (Name)"));
    EXPECT_TRUE(TMSSQLRDBFX::DeleteTable(none, FState, "Gone"));
    // FirstValue reads through a second connection, so the checks below see nothing until this
    // commit.
    FState->Commit();
    EXPECT_EQ(FirstValue("SELECT Note FROM Guest"), "no such column: Note");
    EXPECT_EQ(FirstValue("SELECT name FROM sqlite_master WHERE type = 'index'"), "IX_Name");
    EXPECT_EQ(FirstValue("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Gone'"), "0");
    // The expected text writes the nvarchar column, declared with 80, as (40).
    EXPECT_EQ(FirstValue("SELECT sql FROM sqlite_master WHERE name = 'Room'"),
              "CREATE TABLE [Room] (\r\n[Id] int NOT NULL DEFAULT ((0)),\r\n[Name] nvarchar (40) NULL)");
}

// The table maps each answer to its outcome. Answer 3 raises EAbort with the server text, 5 and 8
// return false, and 0 and 2 let the original TDBXError through.
TEST_F(GuardedSchemaTest, TheAnswersOfTheCallback) {
    const struct {
        int Answer;
        const char* Outcome;
    } cases[] = {
        {3, "EAbort: Cannot drop the table 'X', because it does not exist."},
        {5, "False"},
        {8, "False"},
        {0, "TDBXError: Cannot drop the table 'X', because it does not exist."},
        {2, "TDBXError: Cannot drop the table 'X', because it does not exist."},
    };
    for (const auto& c : cases) {
        // Answer 8 sets IgnoreAllErrors, and while it is set no question is asked. It is therefore
        // reset on every pass, or each case after 8 would skip the callback.
        IgnoreAllErrors() = false;
        Asked.clear();
        FailNext();
        TDialogEvent answer = Answering(c.Answer);
        std::string outcome;
        try {
            outcome = TMSSQLRDBFX::DeleteTable(answer, FState, "X") ? "True" : "False";
        } catch (const Exception& e) {
            outcome = e.ClassName() + ": " + e.Message();
        }
        EXPECT_EQ(outcome, c.Outcome) << c.Answer;
        // Every answer gets exactly one question. Its status code is 1 here, not the 3701 given to
        // the injector.
        EXPECT_EQ(Asked, std::vector<std::string>{"Exception by Deleting Table 'X' | " +
                                                  std::string(kServerError) + " | 1"})
            << c.Answer;
        // Only answer 8 leaves IgnoreAllErrors set.
        EXPECT_EQ(IgnoreAllErrors(), c.Answer == 8);
    }
}

// X exists, so the second attempt can succeed. Answer 4 reruns DeleteTable from its start: its
// entry line is logged twice, the error line once in between, and the DROP is sent twice with only
// one question asked.
TEST_F(GuardedSchemaTest, ARetryRunsTheWholeOperationAgain) {
    RunOnDatabase("CREATE TABLE X (A INTEGER)");
    FailNext();
    TDialogEvent retry = Answering(4);
    FLogger.Lines.clear();
    EXPECT_TRUE(TMSSQLRDBFX::DeleteTable(retry, FState, "X"));
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_EQ(FLogger.Lines, (std::vector<std::string>{"TMSSQLRDBFX.DeleteTable NameTable=X",
                                                       "TMSSQLRDBFX.DeleteTable NameTable=X EMsg=" +
                                                           std::string(kServerError),
                                                       "TMSSQLRDBFX.DeleteTable NameTable=X"}));
    EXPECT_EQ(FDriver->CountContaining("DROP TABLE [dbo].[X]"), 2);
}

TEST_F(GuardedSchemaTest, WithoutACallbackOrAfterIgnoreAllAnErrorGivesFalseWithoutAsking) {
    TDialogEvent none;
    FailNext();
    // With an empty callback a failure gives false at once, and nothing is appended to Asked.
    EXPECT_FALSE(TMSSQLRDBFX::HandleTriggers(none, FState, true)) << "an ignored trigger error is no success";
    FailNext();
    TDialogEvent ignoreAll = Answering(8);
    // This first failure asks once and the answer 8 sets IgnoreAllErrors. The next two failures,
    // in DeleteColumn and in HandleTriggers, return false without calling the callback.
    EXPECT_FALSE(TMSSQLRDBFX::DeleteColumn(ignoreAll, FState, "Guest", "Note"));
    FailNext();
    EXPECT_FALSE(TMSSQLRDBFX::DeleteColumn(ignoreAll, FState, "Guest", "Note"));
    FailNext();
    EXPECT_FALSE(TMSSQLRDBFX::HandleTriggers(ignoreAll, FState, true));
    EXPECT_EQ(Asked.size(), 1u) << "asked once, before the answer 8";
    // Even with no question asked, the last error is still logged, with Enabled=1 and the server
    // message.
    EXPECT_EQ(FLogger.Lines.back(), "TMSSQLRDBFX.HandleTriggers Enabled=1 Msg=" + std::string(kServerError));
}

// After Commit the state is no longer in a transaction. AddConstraint then reports its own
// message, carrying the SQL and status code 0, instead of the server error.
TEST_F(GuardedSchemaTest, AStatementOutsideATransactionTakesTheErrorPath) {
    FState->Commit();
    TDialogEvent ignore = Answering(5);
    EXPECT_FALSE(
        TMSSQLRDBFX::AddConstraint(ignore, FState, "Guest", "IX", "CREATE INDEX IX ON Guest (Name)"));
    EXPECT_EQ(
        Asked,
        std::vector<std::string>{
            "Exception by Adding Constraint 'IX' ON Table 'Guest' | AddConstraint: Transaction "
            "unexpecatbly rolled back by sql server performing following sql:\rCREATE INDEX IX ON Guest "
            "(Name)\r Please validate data: Ex. By creating foreign keys with check the data can be "
            "inconsistent. | 0"});
    // With the transaction check switched off, the same kind of statement outside a transaction
    // succeeds.
    CheckTransactionCount() = false;
    EXPECT_TRUE(TMSSQLRDBFX::DeleteTable(ignore, FState, "Guest")) << "without the check";
}

} // namespace
