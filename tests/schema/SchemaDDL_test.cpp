#include "schema/SchemaDDL.h"

#include <gtest/gtest.h>

#include "schema/CorvaneDef.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// An in-memory database with a second in-memory database attached as dbo, as the SQLite
// connection attaches it, and the 317 tables created in it.
class SQLiteSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &FDb), SQLITE_OK);
        // The tests find the tables in dbo.sqlite_master, so the attach has to come before the
        // statements.
        Exec("ATTACH DATABASE ':memory:' AS dbo");
        // A failing statement fails the test, but ASSERT inside Exec only leaves Exec, so the loop
        // goes on with the next statement.
        for (std::string_view statement : SchemaDDL::SQLiteStatements()) {
            Exec(std::string(statement));
        }
    }
    // Closing the main connection also discards the attached dbo database.
    void TearDown() override { sqlite3_close(FDb); }

    // Returns SQLite's result code without asserting, so a test can expect SQLITE_CONSTRAINT.
    int ExecCode(const std::string& ASql) {
        return sqlite3_exec(FDb, ASql.c_str(), nullptr, nullptr, nullptr);
    }

    void Exec(const std::string& ASql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(FDb, ASql.c_str(), nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases SQLite's buffer.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << ASql;
    }

    // The rows of a query, each row's columns joined by "|".
    std::vector<std::string> Rows(const std::string& ASql) {
        sqlite3_stmt* statement = nullptr;
        std::vector<std::string> rows;
        // EXPECT rather than ASSERT, because a function returning a vector cannot use ASSERT; the
        // failure is reported and the test goes on.
        EXPECT_EQ(sqlite3_prepare_v2(FDb, ASql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(FDb);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                // Every value is read as text, so a count comes back as "317" and a NULL column as
                // the word NULL.
                row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }

    sqlite3* FDb = nullptr;
};

} // namespace

// sqlite_sequence is left out because SQLite creates it by itself once an AUTOINCREMENT table
// exists.
TEST_F(SQLiteSchemaTest, CreatesEveryTableWithItsDataColumnsInOrder) {
    const TCorvaneDef schema;
    ASSERT_EQ(
        Rows("SELECT count(*) FROM dbo.sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"),
        std::vector<std::string>{"317"});
    for (int t = 0; t < schema.Count(); ++t) {
        const TTableDef& table = schema.Items(t);
        // Data columns are the descriptors without a related table; repeated calls hold one.
        std::vector<std::string> expected;
        for (int i = 0; i < table.Count(); ++i) {
            if (table.Items(i).FTableName.empty()) {
                expected.push_back(table.Items(i).FieldName);
            }
        }
        EXPECT_EQ(Rows("SELECT name FROM pragma_table_info('" + table.TableName() + "', 'dbo')"), expected)
            << table.TableName();
    }
}

// pk is the column's 1-based position in the primary key, so AccountDaily's key is AccountNumber,
// Date, FK_DepartmentNumber and HotelCustomerNumber in that order.
TEST_F(SQLiteSchemaTest, KeysTypesAndKeywordColumns) {
    // Column: type, not null, primary-key position.
    EXPECT_EQ(
        Rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('AccountDaily', 'dbo')"),
        (std::vector<std::string>{"AccountNumber|INTEGER|1|1", "AmountCredit|INTEGER|0|0",
                                  "AmountDebit|INTEGER|0|0", "Date|VARCHAR(8)|1|2",
                                  "FK_DepartmentNumber|SMALLINT|1|3", "HotelCustomerNumber|INTEGER|1|4",
                                  "TurnOverCredit|DECIMAL(19,4)|0|0", "TurnOverDebit|DECIMAL(19,4)|0|0"}));
    // The declared type name is reported as written.
    EXPECT_EQ(Rows("SELECT type FROM pragma_table_info('CurrencyRate', 'dbo') WHERE name = 'Exchange_'"),
              std::vector<std::string>{"MONEY"});
    // A key-less table has no primary key.
    EXPECT_EQ(Rows("SELECT count(*) FROM pragma_table_info('MisTable', 'dbo') WHERE pk > 0"),
              std::vector<std::string>{"0"});
    // Customer's YieldNumber is an integer column, though its descriptor ends as a string.
    EXPECT_EQ(Rows("SELECT type FROM pragma_table_info('Customer', 'dbo') WHERE name = 'YieldNumber'"),
              std::vector<std::string>{"INTEGER"});
}

// A GroupName that matches 'REVENUE' and 'costs' shows the column compares without case, and
// AUTOINCREMENT numbers the rows from 1.
TEST_F(SQLiteSchemaTest, AutoIncrementKeysAndCaseInsensitiveText) {
    Exec("INSERT INTO dbo.AccountGroups (GroupName) VALUES ('Revenue')");
    // The unqualified name still finds the dbo table, because main holds no table of that name.
    Exec("INSERT INTO AccountGroups (GroupName) VALUES ('Costs')");
    EXPECT_EQ(Rows("SELECT AccountGroupNumber, GroupName FROM dbo.AccountGroups WHERE GroupName = 'REVENUE' "
                   "OR GroupName = 'costs'"),
              (std::vector<std::string>{"1|Revenue", "2|Costs"}));
    // The identity column is numbered also where the key has further columns.
    Exec("INSERT INTO dbo.GTB_Table (FK_GTB_Image, PK_FK_GTB_Plan) VALUES (1, 5)");
    // The identical second insert succeeds because the identity column gets 2, keeping the
    // composite key unique.
    Exec("INSERT INTO dbo.GTB_Table (FK_GTB_Image, PK_FK_GTB_Plan) VALUES (1, 5)");
    EXPECT_EQ(Rows("SELECT PK_GTB_Table, PK_FK_GTB_Plan FROM dbo.GTB_Table"),
              (std::vector<std::string>{"1|5", "2|5"}));

    // Text keys compare without regard to case, as on the server.
    Exec("INSERT INTO dbo.CustomerImagesXTAB (CustomerNumber, ImageName) VALUES (7, 'Front.png')");
    // The same customer with a name differing only in case is a duplicate key; with customer 8 it
    // is not.
    EXPECT_EQ(
        ExecCode("INSERT INTO dbo.CustomerImagesXTAB (CustomerNumber, ImageName) VALUES (7, 'FRONT.PNG')"),
        SQLITE_CONSTRAINT);
    EXPECT_EQ(
        ExecCode("INSERT INTO dbo.CustomerImagesXTAB (CustomerNumber, ImageName) VALUES (8, 'FRONT.PNG')"),
        SQLITE_OK);
}

// Statement t must belong to table t of TCorvaneDef, so the list order is checked by each
// statement's head.
TEST(SqlServerDDL, OneStatementPerTableInListOrder) {
    const TCorvaneDef schema;
    const auto statements = SchemaDDL::SqlServerStatements();
    ASSERT_EQ(statements.size(), 317u);
    for (int t = 0; t < schema.Count(); ++t) {
        const std::string head = "CREATE TABLE [dbo].[" + schema.Items(t).TableName() + "] (";
        EXPECT_EQ(statements[static_cast<std::size_t>(t)].substr(0, head.size()), head);
    }
    // Index 3 is the fourth table in the list, AccountGroups.
    const std::string_view accountGroups = statements[3];
    EXPECT_NE(accountGroups.find("[AccountGroupNumber] int IDENTITY(1,1) NOT NULL"), std::string_view::npos);
    EXPECT_NE(accountGroups.find("CONSTRAINT [PK_AccountGroups] PRIMARY KEY ([AccountGroupNumber])"),
              std::string_view::npos);
}
