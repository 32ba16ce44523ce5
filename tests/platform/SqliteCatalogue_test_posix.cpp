// The server's catalogue on the embedded database, through both roads to it: the embedded driver
// and SQLite's ODBC driver.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "platform/db/DbErrors.h"
#include "platform/db/DbServerRoutines.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

// SQLite's ODBC driver (Debian's libsqliteodbc) of the build's architecture.
const char* const SqliteOdbcLibrary = CORVANE_SQLITE_ODBC_LIBRARY;

// One catalogue query with the first row it must return; Name also labels the generated test.
struct TCatalogueCase {
    const char* Name;
    const char* Sql;
    const char* Expected; // the first row's columns joined by "|"
};

// gtest calls this to print a parameter; printing only the name keeps failure output readable
// instead of a byte dump of the struct.
void PrintTo(const TCatalogueCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Parameterised by driver name and case, so every query runs once through the embedded driver and
// once through ODBC.
class CatalogueTest : public ::testing::TestWithParam<std::tuple<const char*, TCatalogueCase>> {
protected:
    void SetUp() override {
        const std::string driver = std::get<0>(GetParam());
        // On machines without the driver library the ODBC run is skipped, not failed.
        if (driver == "odbc" && !std::filesystem::exists(SqliteOdbcLibrary))
            GTEST_SKIP() << "SQLite's ODBC driver is not installed";
        // The one example routine: the registry is the domain's, not the tests'.
        RegisterServerProcedure("NextInSeries", {{"SeriesName", ftString}, {"Next", ftInteger, ptOutput}},
                                [](TDbProcedureCall& call) { call.Values[1] = Variant(1); });
        // The NextInSeries registered above is the one procedure the cases find: one xtype P
        // object in ObjectKinds and the parameter @Next in RoutineParameters.
        FConnection.SetDriverName(driver);
        if (driver == "odbc")
            FConnection.Params().SetValues("OdbcDriver", SqliteOdbcLibrary);
        const std::string path = (FFolder.Path() / "hotel.db").string();
        // A trigger's body is a batch of its own, which the dialect would split: made directly.
        sqlite3* db = nullptr;
        // The file is made with the plain SQLite API before the connection opens it.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The schema gives each case something to find: LastName with NOCASE and NOT NULL, Remark
        // as NVARCHAR(10), Balance as MONEY with default 0, and the trigger CustomerBorn on
        // Customer.
        sqlite3_exec(db,
                     "CREATE TABLE Customer (CustomerNumber INTEGER PRIMARY KEY, "
                     "LastName VARCHAR(40) COLLATE NOCASE NOT NULL, Remark NVARCHAR(10), "
                     "Balance MONEY DEFAULT 0, Born DATETIME);"
                     "CREATE TRIGGER CustomerBorn AFTER INSERT ON Customer BEGIN SELECT NEW.Born; END",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        FConnection.Params().SetValues("Database", path);
        FConnection.Open();
        // The view goes through the connection. Table, trigger, view and procedure make
        // ObjectKinds' total of 4.
        FConnection.ExecuteDirect(
            "CREATE VIEW Debtors AS SELECT CustomerNumber FROM Customer WHERE Balance < 0");
    }
    void TearDown() override {
        // Unregisters so the next case, or another suite, can register its own NextInSeries.
        FConnection.Close();
        UnregisterServerRoutine("NextInSeries");
    }

    // Joins the current row's fields with "|"; an empty result gives an empty string, since Eof
    // stops the loop before any field.
    std::string FirstRow(const std::string& sql) {
        TSQLQuery query;
        query.SetSQLConnection(&FConnection);
        query.SQL().SetText(sql);
        query.Open();
        std::string row;
        for (int i = 0; !query.Eof() && i < query.FieldCount(); ++i)
            row += (i == 0 ? "" : "|") + query.Fields()[i].AsString();
        return row;
    }

    TTempDir FFolder;
    TSQLConnection FConnection;
};

TEST_P(CatalogueTest, AnswersAsTheServersCatalogue) {
    const TCatalogueCase& c = std::get<1>(GetParam());
    // The SQL is streamed with a failure so the statement shows beside the mismatched row.
    EXPECT_EQ(FirstRow(c.Sql), c.Expected) << c.Sql;
}

// Each case is T-SQL against the catalogue views sysobjects, syscolumns, systypes and
// information_schema, answered from the SQLite schema. ObjectKinds matches xtype 'u' in lower case
// and still counts the table. TableColumns expects LastName as column 2, varchar, length 40, not
// nullable. WideColumnLengthInBytes expects 20 for NVARCHAR(10), two bytes per character.
// RoutineParameters, newest colid first, gives the output parameter @Next with its @ prefix.
// ObjectProperties gives 1 for a user table, 1 for the procedure, 0 for the view and no row for a
// missing name.
INSTANTIATE_TEST_SUITE_P(
    Queries, CatalogueTest,
    ::testing::Combine(
        ::testing::Values("sqlite", "odbc"),
        ::testing::Values(
            TCatalogueCase{"ObjectKinds",
                           "SELECT COUNT(*), SUM(CASE WHEN xtype = 'u' THEN 1 ELSE 0 END), "
                           "SUM(CASE WHEN xtype = 'V' THEN 1 ELSE 0 END), SUM(CASE WHEN xtype = 'P' THEN 1 "
                           "ELSE 0 END) FROM dbo.sysobjects WITH (NOLOCK)",
                           "4|1|1|1"},
            TCatalogueCase{"TriggerParent",
                           "SELECT t.name FROM sysobjects o JOIN sysobjects t ON t.id = o.parent_obj "
                           "WHERE o.xtype = 'TR'",
                           "Customer"},
            TCatalogueCase{"NamesWithoutCase", "SELECT name FROM SysObjects WHERE name = 'CUSTOMER'",
                           "Customer"},
            TCatalogueCase{"TableColumns",
                           "SELECT c.name, c.colid, ST.name, c.length, c.isnullable FROM syscolumns c "
                           "JOIN sysobjects o ON o.id = c.id JOIN systypes ST ON c.xtype = ST.xtype AND "
                           "ST.Name <> 'sysname' WHERE o.name = 'customer' AND c.name = 'lastname'",
                           "LastName|2|varchar|40|0"},
            TCatalogueCase{"WideColumnLengthInBytes",
                           "SELECT c.length FROM syscolumns c JOIN sysobjects o ON o.id = c.id "
                           "WHERE o.name = 'Customer' AND c.name = 'Remark'",
                           "20"},
            TCatalogueCase{"EngineTypeNames",
                           "SELECT ST.name FROM SysColumns SC INNER JOIN SysObjects SO ON SC.id = SO.id "
                           "INNER JOIN systypes ST ON SC.xtype = ST.xtype AND ST.Name <> 'sysname' "
                           "WHERE SO.Name = 'Customer' AND SC.Name = 'CustomerNumber'",
                           "int"},
            TCatalogueCase{"RoutineParameters",
                           "SELECT c.name, c.isoutparam, ST.name FROM syscolumns c JOIN sysobjects o "
                           "ON o.id = c.id JOIN systypes ST ON c.xtype = ST.xtype AND ST.Name <> 'sysname' "
                           "WHERE o.name = 'NextInSeries' ORDER BY c.colid DESC",
                           "@Next|1|int"},
            TCatalogueCase{
                "InformationSchema",
                "SELECT INFORMATION_SCHEMA.COLUMNS.column_default, INFORMATION_SCHEMA.COLUMNS.DATA_TYPE "
                "FROM information_schema.columns WHERE INFORMATION_SCHEMA.COLUMNS.Table_name = "
                "'Customer' AND column_name = 'Balance'",
                "0|money"},
            TCatalogueCase{"ObjectIdOfABracketedName",
                           "SELECT name FROM sysobjects WHERE id = object_id(N'[dbo].[Debtors]')", "Debtors"},
            TCatalogueCase{"ObjectProperties",
                           "SELECT OBJECTPROPERTY(object_id('Customer'), 'IsUserTable'), "
                           "OBJECTPROPERTY(object_id('NextInSeries'), N'IsProcedure'), "
                           "OBJECTPROPERTY(object_id('Debtors'), N'IsProcedure'), "
                           "COUNT(*) FROM sysobjects WHERE id = object_id('Nowhere')",
                           "1|1|0|0"},
            TCatalogueCase{"TableOwner",
                           "SELECT Sysobjects.name as Name,user_name(sysobjects.uid) as Tableowner FROM "
                           "SysObjects WITH (NOLOCK) WHERE OBJECTPROPERTY(sysobjects.id,'IsUserTable') = 1",
                           "Customer|dbo"})),
    [](const ::testing::TestParamInfo<CatalogueTest::ParamType>& Info) {
        // Gives names such as sqlite_ObjectKinds and odbc_TableColumns, one for each pair.
        return std::string(std::get<0>(Info.param)) + "_" + std::get<1>(Info.param).Name;
    });

// TableHasIdentity is a property this dialect cannot answer, and the error must carry the
// statement's text.
TEST(CatalogueDialectTest, AnObjectPropertyItCannotAnswerFailsNamingTheStatement) {
    TTempDir folder;
    const std::string path = (folder.Path() / "hotel.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // An empty database file is enough, since the statement fails before touching any table.
    sqlite3_close(db);
    TSQLConnection connection;
    connection.SetDriverName("sqlite");
    connection.Params().SetValues("Database", path);
    connection.Open();
    const std::string sql = "SELECT OBJECTPROPERTY(1, 'TableHasIdentity')";
    try {
        connection.ExecuteDirect(sql);
        // Reached only if ExecuteDirect returns normally.
        FAIL();
    } catch (const TDBXError& e) {
        EXPECT_NE(e.Message().find(sql), std::string::npos) << e.Message();
    }
}

} // namespace
