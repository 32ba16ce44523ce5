// The column update on a real SQLite database: in place through a temporary column, or by
// rebuilding the table; what it sends and what the table holds afterwards.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "DbStateFixture.h"
#include "SchemaDataSets.h"
#include "framework/data/MSSQLRDBFX.h"

namespace {

// Each test starts from Guest with two rows, the second with Note NULL; FOld describes the columns
// as they are and FDefaults is empty.
class ColumnUpdateTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase("CREATE TABLE Guest (Id INTEGER, Name varchar (40) NOT NULL, Note varchar (10));"
                      "INSERT INTO Guest VALUES (1, 'Alva', 'short'), (2, 'Bo', NULL)");
        FState = TXState::Get("Schema", nullptr, true, true);
        FDriver = &TRecordingDriver::Install(*FState->SQLConnection());
        FOld = Columns({});
        FDefaults = MakeDefaults({});
    }

    // The table's columns as they are, then AExtra.
    static std::unique_ptr<TClientDataSet> Columns(const std::vector<std::vector<Variant>>& AExtra) {
        std::vector<std::vector<Variant>> rows = {{"Id", "int", "4", 4, true, false, false, "", 1},
                                                  {"Name", "varchar", "40", 40, false, false, false, "", 2},
                                                  {"Note", "varchar", "10", 10, true, false, false, "", 3}};
        rows.insert(rows.end(), AExtra.begin(), AExtra.end());
        return MakeColumns(rows);
    }

    // Leaves ADataSet on the row whose Name is AName; FAIL only returns from this helper, so the
    // calling test goes on after recording the failure.
    static void MoveTo(TDataSet& ADataSet, const std::string& AName) {
        for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
            if (ADataSet.FieldByName("Name").AsString() == AName)
                return;
        FAIL() << AName;
    }

    // The column to change must be the current row of AColumns and, for a change rather than an
    // add, of FOld too; the texts are cleared so Sent() holds only this update's statements.
    bool Update(TClientDataSet& AColumns, const std::string& AColumn, bool Add) {
        MoveTo(AColumns, AColumn);
        if (!Add)
            MoveTo(*FOld, AColumn);
        FDriver->Texts.clear();
        // FAllColumns is passed by reference and comes back true when the update rebuilt the whole
        // table.
        return TMSSQLRDBFX::UpdateColumn(FDialog, FState, "Guest", AColumns, *FOld, *FDefaults, Add,
                                         FAllColumns);
    }

    // The texts sent but the transaction-count checks.
    std::vector<std::string> Sent() const {
        // Leaves out the @@trancount checks, as Batches does in the catalogue tests.
        std::vector<std::string> sent;
        for (const std::string& text : FDriver->Texts)
            if (text.find("@@trancount") == std::string::npos)
                sent.push_back(text);
        return sent;
    }

    // The rows of ASql as the state reads them, one "a|b|" text per row.
    std::string Rows(const std::string& ASql) {
        TExtSQLQuery query(nullptr, FState);
        query.SQL().SetText(ASql);
        query.Open();
        std::string rows;
        for (; !query.Eof(); query.Next()) {
            for (int i = 0; i < query.Fields().Count(); ++i)
                rows += query.Fields()[i].AsString() + "|";
            rows += ";";
        }
        return rows;
    }

    TXState* FState = nullptr;
    TRecordingDriver* FDriver = nullptr;
    std::unique_ptr<TClientDataSet> FOld;
    std::unique_ptr<TClientDataSet> FDefaults;
    TDialogEvent FDialog;
    bool FAllColumns = false;
};

// A nullable column needs no copying: one ALTER ADD, and the existing rows read it as empty.
TEST_F(ColumnUpdateTest, ANullableColumnIsAddedInPlaceUnderItsName) {
    auto columns = Columns({{"Phone", "varchar", "20", 20, true, false, false, "", 4}});
    EXPECT_TRUE(Update(*columns, "Phone", true));
    EXPECT_EQ(Sent(), std::vector<std::string>{"ALTER TABLE [Guest] ADD [Phone] varchar (20) NULL"});
    EXPECT_EQ(Rows("SELECT Id, Phone FROM Guest"), "1||;2||;");
    EXPECT_FALSE(FAllColumns);
}

// A changed nullable column goes through Tmp_Note: add, copy the non-null values, then drop the
// old column and rename in one batch; row 2's NULL stays NULL.
TEST_F(ColumnUpdateTest, ANullableColumnChangesThroughATemporaryColumn) {
    auto columns = Columns({});
    MoveTo(*columns, "Note");
    columns->Edit();
    columns->FieldByName("Length").SetAsString("100");
    columns->Post();
    EXPECT_TRUE(Update(*columns, "Note", false));
    EXPECT_EQ(
        Sent(),
        (std::vector<std::string>{
            "ALTER TABLE [Guest] ADD [Tmp_Note] varchar (100) NULL",
            "UPDATE [Guest] SET [Tmp_Note] = [Note] WHERE [Note] IS NOT NULL",
            "ALTER TABLE [Guest] DROP COLUMN [Note];\r\nALTER TABLE [Guest] RENAME COLUMN [Tmp_Note] TO "
            "[Note]"}));
    EXPECT_EQ(Rows("SELECT Id, Note FROM Guest"), "1|short|;2||;");
}

TEST_F(ColumnUpdateTest, AFailedCopyLeavesTheOldColumnAndItsData) {
    auto columns = Columns({});
    // The copy fails, so only the add and the update were sent; after the rollback the old column
    // and its data are unchanged.
    FDriver->FailNextStatement("Arithmetic overflow error converting varchar to data type numeric.", 8115,
                               "UPDATE [Guest]");
    EXPECT_FALSE(Update(*columns, "Note", false));
    EXPECT_EQ(Sent().size(), 2u) << "neither the drop nor the rename ran";
    FState->RollBack();
    EXPECT_EQ(Rows("SELECT Id, Note FROM Guest"), "1|short|;2||;");
}

// A non-null column without a default cannot be added to a table with rows: the count finds 2
// rows, the dialog is asked with that number, and with answer 5 the update returns false having
// changed nothing.
TEST_F(ColumnUpdateTest, AColumnWithoutNullsOrDefaultCannotBeAddedToRows) {
    auto columns = Columns({{"Code", "int", "4", 4, false, false, false, "", 4}});
    std::vector<std::string> asked;
    FDialog = [&](int& AResult, const std::string& AQuestion, const std::string& ADescription, int) {
        asked.push_back(AQuestion + " | " + ADescription);
        AResult = 5;
    };
    EXPECT_FALSE(Update(*columns, "Code", true));
    EXPECT_EQ(asked,
              std::vector<std::string>{"Exception by Updating Column 'Code' on Table 'Guest' | Can not add "
                                       "column 'Code', table 'Guest'; the new column does not allow nulls "
                                       "and do not have a specified default value. (2) records exists."});
    EXPECT_EQ(Sent(), std::vector<std::string>{"SELECT COUNT(*) FROM [Guest] WITH (NOLOCK)\r\n"})
        << "nothing ran on the table";
    FDialog = nullptr;
    // With no callback the add fails the same way.
    EXPECT_FALSE(Update(*columns, "Code", true)) << "without a callback";
}

// Lengthening the NOT NULL Name column first counts nulls, then rebuilds through Tmp_Guest. Note
// is marked computed in FOld, so the INSERT copies only Id and Name and Note comes back empty;
// Code, new in the list, joins FOld for 4 rows.
TEST_F(ColumnUpdateTest, AColumnWithoutNullsRebuildsTheTableAndLaterMovedColumnsFollow) {
    auto columns = Columns({{"Code", "int", "4", 4, true, false, false, "", 4}});
    MoveTo(*columns, "Name");
    columns->Edit();
    columns->FieldByName("Length").SetAsString("60");
    columns->Post();
    MoveTo(*FOld, "Note");
    FOld->Edit();
    FOld->FieldByName("IsComputed").SetAsBoolean(true);
    FOld->Post();
    EXPECT_TRUE(Update(*columns, "Name", false));
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{
                  "SELECT COUNT(*) FROM [Guest] WITH (NOLOCK)\r\nWHERE [Name] IS NULL\r\n",
                  "CREATE TABLE dbo.[Tmp_Guest] (\r\n[Id] int NULL,\r\n[Name] varchar (60) NOT NULL,\r\n"
                  "[Note] varchar (10) NULL,\r\n[Code] int NULL)\r\n",
                  "INSERT INTO [dbo].[Tmp_Guest] ([Id],[Name]) SELECT [Id],[Name] FROM [Guest] TABLOCKX",
                  "DROP TABLE [dbo].[Guest]", "ALTER TABLE [Tmp_Guest] RENAME TO [Guest]"}))
        << "the computed column is not copied";
    EXPECT_TRUE(FAllColumns);
    EXPECT_EQ(FOld->RecordCount(), 4) << "the new column joined the old list";
    EXPECT_EQ(Rows("SELECT Id, Name, Note FROM Guest"), "1|Alva||;2|Bo||;");

    // Changing Note's Id moves the column, which again rebuilds the table; Sent()[1] is the CREATE
    // that follows the null count.
    MoveTo(*columns, "Note");
    columns->Edit();
    columns->FieldByName("Id").SetAsInteger(7);
    columns->Post();
    EXPECT_TRUE(Update(*columns, "Note", false));
    EXPECT_EQ(Sent()[1].rfind("CREATE TABLE dbo.[Tmp_Guest]", 0), 0u) << "a moved column rebuilds again";
}

// When the row copy fails the temporary table is dropped again, and Guest keeps both its rows.
TEST_F(ColumnUpdateTest, AFailedRowCopyRemovesTheTemporaryTable) {
    auto columns = Columns({});
    MoveTo(*columns, "Name");
    FDriver->FailNextStatement("Lock request time out period exceeded.", 1222, "INSERT INTO");
    EXPECT_FALSE(Update(*columns, "Name", false));
    EXPECT_EQ(Sent().back(), "DROP TABLE [dbo].[Tmp_Guest]");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Tmp_Guest'"), "0|;");
    EXPECT_EQ(Rows("SELECT Id, Name FROM Guest"), "1|Alva|;2|Bo|;");
}

// The two-dataset overload copies the source's current row into the appended target row, keeping
// the name and Id but leaving IsIdentity false.
TEST_F(ColumnUpdateTest, TheCopyOverloadTakesTheDescribingColumnsAndClearsTheIdentity) {
    auto source = MakeColumns({{"Code", "int", "4", 4, false, true, false, "", 9}});
    auto target = MakeColumns({});
    target->Append();
    TMSSQLRDBFX::UpdateColumn(*target, *source);
    EXPECT_EQ(target->RecordCount(), 1);
    EXPECT_EQ(target->FieldByName("Name").AsString(), "Code");
    EXPECT_EQ(target->FieldByName("Id").AsInteger(), 9);
    EXPECT_FALSE(target->FieldByName("IsIdentity").AsBoolean());
}

} // namespace
