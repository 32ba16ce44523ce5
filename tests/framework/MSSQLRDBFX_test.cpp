// The schema-maintenance text builders: the server's statements, character for character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchemaDataSets.h"
#include "framework/data/MSSQLRDBFX.h"

namespace {

// An nvarchar length is halved in any letter case: 50 gives 25, 5 gives 2, and 3, which halves to
// 1, is still written as 2. Tmp adds the Tmp_ prefix, a default adds DEFAULT (...) WITH VALUES, a
// computed column writes AS and its text with no type, an unlisted type such as geography keeps
// its length, and ']' in a name is doubled.
TEST(MSSQLRDBFXText, AddColumnSQL) {
    struct Case {
        const char* Name;
        const char* Type;
        const char* Default;
        int Length;
        bool AllowNulls, Tmp, IsIdentity, IsComputed;
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"Name", "nvarchar", "", 50, true, false, false, false, "",
         "ALTER TABLE [T] ADD [Name] nvarchar (25) NULL"},
        {"Name", "NVARCHAR", "", 5, true, false, false, false, "",
         "ALTER TABLE [T] ADD [Name] NVARCHAR (2) NULL"},
        {"Name", "NVarchar", "", 3, true, false, false, false, "",
         "ALTER TABLE [T] ADD [Name] NVarchar (2) NULL"},
        {"Id", "int", "", 4, false, false, true, false, "",
         "ALTER TABLE [T] ADD [Id] int IDENTITY (1, 1) NOT NULL"},
        {"Code", "varchar", "'x'", 10, false, true, false, false, "",
         "ALTER TABLE [T] ADD [Tmp_Code] varchar (10) NOT NULL DEFAULT ('x') WITH VALUES "},
        {"Odd", "geography", "", 16, true, false, false, false, "",
         "ALTER TABLE [T] ADD [Odd] geography (16) NULL"},
        {"Total", "money", "0", 8, true, false, false, true, "[A] + [B]",
         "ALTER TABLE [T] ADD [Total]  AS [A] + [B]"},
        {"a]b", "bit", "", 1, true, false, false, false, "", "ALTER TABLE [T] ADD [a]]b] bit NULL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMSSQLRDBFX::AddColumnSQL("T", c.Name, c.Type, c.Default, c.Length, 99, c.AllowNulls, c.Tmp,
                                            c.IsIdentity, c.IsComputed, c.Text),
                  c.Expected);
}

// One line per column: the nvarchar length halves 100 to 50, the computed column writes AS and its
// text, and Flag's default is found by column name despite the case difference in FLAG. That
// default row is then deleted, leaving Other; in the table name ']' is doubled while the
// apostrophe is kept.
TEST(MSSQLRDBFXText, AddTableSQLWritesALinePerColumnAndUsesEachDefaultOnce) {
    auto columns = MakeColumns({{"Id", "int", "4", 4, false, true, false, "", 1},
                                {"Name", "nvarchar", "(100)", 100, true, false, false, "", 2},
                                {"Both", "int", "4", 4, true, false, true, "[Id] * 2", 3},
                                {"Flag", "bit", "1", 1, false, false, false, "", 4}});
    auto defaults = MakeDefaults({{"FLAG", "((0))"}, {"Other", "1"}});
    TStringList sql;
    TMSSQLRDBFX::AddTableSQL(sql, "Guest's]", *columns, defaults.get());
    EXPECT_EQ(sql.Text(), "CREATE TABLE dbo.[Guest's]]] (\r\n"
                          "[Id] int IDENTITY (1, 1) NOT NULL,\r\n"
                          "[Name] nvarchar (50) NULL,\r\n"
                          "[Both]  AS [Id] * 2,\r\n"
                          "[Flag] bit NOT NULL DEFAULT ((0))) ON [Primary]\r\n");
    EXPECT_EQ(defaults->RecordCount(), 1) << "the used default is deleted";
    EXPECT_EQ(defaults->FieldByName("NameColumn").AsString(), "Other");
}

// The rows an index or key constraint is built from.
struct ConstraintRows {
    // The name K]1 shows the bracket escaping; IsUnique with Clustered false, FillFactor 80, the
    // default value, and the CascadeDelete, Replication and Disabled flags drive the clauses each
    // type writes.
    std::unique_ptr<TClientDataSet> Constraint =
        MakeDataSet({{"Name", ftString, 128},
                     {"IsUnique", ftBoolean, 0},
                     {"Clustered", ftBoolean, 0},
                     {"FillFactor", ftInteger, 0},
                     {"Value", ftString, 100},
                     {"NameColumn", ftString, 128},
                     {"NameTableRef", ftString, 128},
                     {"CascadeDelete", ftBoolean, 0},
                     {"CascadeUpdate", ftBoolean, 0},
                     {"Replication", ftBoolean, 0},
                     {"Disabled", ftBoolean, 0}},
                    {{"K]1", true, false, 80, "((1))", "Col", "Ref", true, false, false, true}});
    std::unique_ptr<TClientDataSet> Nested = MakeDataSet({{"Name", ftString, 128},
                                                          {"Descending", ftBoolean, 0},
                                                          {"NameColumn", ftString, 128},
                                                          {"NameColumnRef", ftString, 128}},
                                                         {{"A", false, "A", "RA"}, {"B", true, "B", "RB"}});
    std::unique_ptr<TClientDataSet> Helper = MakeHelper();

    // The key's index row, its columns in the dataset field ColumnIndex.
    static std::unique_ptr<TClientDataSet> MakeHelper() {
        TFieldDef columns{"ColumnIndex", ftDataSet, 0};
        columns.ChildDefs = {{"Name", ftString, 128}, {"Descending", ftBoolean, 0}};
        auto helper =
            MakeDataSet({{"Clustered", ftBoolean, 0}, {"FillFactor", ftInteger, 0}, columns}, {{true, 90}});
        TClientDataSet* index =
            dynamic_cast<TDataSetField&>(helper->FieldByName("ColumnIndex")).NestedDataSet();
        for (const auto& [name, descending] : {std::pair{"a", false}, std::pair{"b", true}}) {
            index->Append();
            index->FieldByName("Name").SetAsString(name);
            index->FieldByName("Descending").SetAsBoolean(descending);
            index->Post();
        }
        return helper;
    }
};

// The index uses the constraint row's own flags: UNIQUE, NONCLUSTERED, FILLFACTOR 80 and ON
// [Primary]. The primary key and unique take CLUSTERED and 90 from the helper. The foreign key
// pairs A and B with RA and RB, adds ON DELETE CASCADE and NOT FOR REPLICATION, and, since
// Disabled is true, a trailing NOCHECK CONSTRAINT.
TEST(MSSQLRDBFXText, AddConstraintSQL) {
    const struct {
        TConstraintType Type;
        const char* Expected;
    } cases[] = {
        {ctIndex,
         "CREATE UNIQUE NONCLUSTERED INDEX [K]]1] ON [T] ([A],[B] DESC) WITH FILLFACTOR = 80 ON [Primary]"},
        {ctPKey,
         "ALTER TABLE [T] WITH NOCHECK ADD CONSTRAINT [K]]1] PRIMARY KEY  CLUSTERED ([A],[B] DESC) WITH "
         "FILLFACTOR = 90"},
        {ctUnique, "ALTER TABLE [T] WITH NOCHECK ADD CONSTRAINT [K]]1] UNIQUE  CLUSTERED ([A],[B] DESC) WITH "
                   "FILLFACTOR = 90"},
        {ctDefault, "ALTER TABLE [T] WITH NOCHECK ADD CONSTRAINT [K]]1] DEFAULT ((1)) FOR [Col]"},
        {ctFKey,
         "ALTER TABLE [T] WITH NOCHECK ADD CONSTRAINT [K]]1] FOREIGN KEY ([A],[B]) REFERENCES [Ref] "
         "([RA],[RB]) ON DELETE CASCADE NOT FOR REPLICATION ALTER TABLE [T] NOCHECK CONSTRAINT [K]]1]"},
    };
    for (const auto& c : cases) {
        // A new ConstraintRows per case gives each call the same starting rows.
        ConstraintRows rows;
        EXPECT_EQ(
            TMSSQLRDBFX::AddConstraintSQL(c.Type, "T", *rows.Constraint, *rows.Nested, rows.Helper.get()),
            c.Expected);
    }
}

TEST(MSSQLRDBFXText, DropsRenamesAndTriggers) {
    // Only the bracketed names are escaped here: ']' is doubled and the apostrophe in C' is left
    // alone.
    EXPECT_EQ(TMSSQLRDBFX::DeleteColumnSQL("T]", "C'"), "ALTER TABLE [T]]] DROP COLUMN [C']");
    // Inside quoted strings apostrophes are doubled; with an empty table and type both the prefix
    // and the type argument are left out.
    EXPECT_EQ(TMSSQLRDBFX::RenameObjectSQL("Tmp_N", "N", "Guest's", "COLUMN"),
              "EXEC Sp_rename 'Guest''s.Tmp_N', 'N', 'COLUMN'");
    EXPECT_EQ(TMSSQLRDBFX::RenameObjectSQL("Tmp_T", "T", "", ""), "EXEC Sp_rename 'Tmp_T', 'T'");
    // The name is escaped twice over: apostrophes doubled inside N'...', and ']' doubled inside
    // the brackets of the DROP.
    EXPECT_EQ(TMSSQLRDBFX::DeleteSPObjectSQL("Get'It]"),
              "IF EXISTS (SELECT * FROM dbo.sysobjects WHERE id = object_id(N'Get''It]') and "
              "OBJECTPROPERTY(id, N'IsProcedure') = 1) DROP PROCEDURE [dbo].[Get'It]]]");
    EXPECT_EQ(
        TMSSQLRDBFX::DeleteUDFObjectSQL("F"),
        "IF EXISTS (SELECT * FROM dbo.sysobjects WHERE id = object_id(N'F') and xtype in (N'FN', N'IF', "
        "N'TF')) DROP FUNCTION [dbo].[F]");
    EXPECT_EQ(TMSSQLRDBFX::DeleteViewObjectSQL("V"),
              "IF EXISTS (SELECT * FROM dbo.sysobjects WHERE id = object_id(N'V') and OBJECTPROPERTY(id, "
              "N'IsView') = 1) DROP VIEW [dbo].[V]");
    const std::string lines =
        "DECLARE @string VARCHAR(8000)\r\n"
        "DECLARE @tableName NVARCHAR(500)\r\n"
        "DECLARE cur CURSOR LOCAL FOR\r\n"
        "  SELECT name\r\n"
        "  FROM sysobjects\r\n"
        "  WHERE id IN (SELECT parent_obj FROM sysobjects WHERE xtype='tr')\r\n"
        "OPEN cur\r\n"
        "FETCH NEXT FROM cur INTO @tableName\r\n"
        "WHILE @@fetch_status = 0\r\n"
        "BEGIN\r\n"
        "  SET @string ='Alter table '+ QUOTENAME(@tableName) + ' Enable trigger all'\r\n"
        "  EXEC (@string)\r\n"
        "  FETCH NEXT FROM cur INTO @tableName\r\n"
        "END\r\n"
        "CLOSE cur\r\n"
        "DEALLOCATE cur\r\n";
    EXPECT_EQ(TMSSQLRDBFX::EnableAllTriggersSQL(true), lines);
    std::string disabled = lines;
    // Disabling differs from enabling only in the one word Enable becoming Disable.
    disabled.replace(disabled.find("Enable"), 6, "Disable");
    EXPECT_EQ(TMSSQLRDBFX::EnableAllTriggersSQL(false), disabled);
}

} // namespace
