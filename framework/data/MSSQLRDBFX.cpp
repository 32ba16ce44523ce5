/*
 * Builds SQL Server statement texts for schema changes from quoted names and from the rows of
 * column and constraint datasets, and runs them through RunGuarded with a TGuardedCall that names
 * the operation, its logged names and values, and the question put to the caller. Names go through
 * QuotedName and literal text through QuotedLiteralText before they enter a statement. The
 * builders walk the datasets they are given: some start at the first row, some at the current one,
 * and AddTableSQL deletes default rows it uses. Callers therefore position datasets before the
 * call and must not rely on cursor positions afterwards.
 */
#include "framework/data/MSSQLRDBFX.h"

#include <cmath>

#include "framework/data/MSSQLRDBFXGuard.h"
#include "framework/log/FileLog.h"
#include "framework/util/SQLKL.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Types written without a length.
constexpr const char* kTypesWithoutLength[] = {"Bit",      "DateTime",   "Float", "Image",
                                               "Int",      "Money",      "Real",  "SmallDateTime",
                                               "SmallInt", "SmallMoney", "Text",  "TinyInt"};

// Gives the spelling from SQLServerTypeNames that matches AType ignoring case, so "nvarchar" and
// "NVARCHAR" both reach the exact comparisons in HasLength and LengthPart. A type not in the list
// maps to the list's last entry.
std::string ServerTypeName(const std::string& AType) {
    const std::string upper = UpperCase(AType);
    for (const char* name : SQLServerTypeNames)
        if (UpperCase(name) == upper)
            return name;
    return SQLServerTypeNames.back();
}

// The comparison is case-sensitive, so it relies on ATypeName already being normalised by
// ServerTypeName.
bool HasLength(const std::string& ATypeName) {
    for (const char* name : kTypesWithoutLength)
        if (ATypeName == name)
            return false;
    return true;
}

// Half of ALength, halves rounded to even.
int Halved(int ALength) {
    // Under the default rounding mode, 7 gives 4 and 5 gives 2.
    return static_cast<int>(std::nearbyint(ALength / 2.0));
}

// Concatenates every digit in the text, wherever it stands: "50" gives 50 and "1 (2)" gives 12.
// Text without digits gives 0, and std::stoi throws std::out_of_range on a digit run beyond int.
int LeadingDigitsOf(const std::string& AText) {
    std::string digits;
    for (char c : AText)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.empty() ? 0 : std::stoi(digits);
}

// " (<length>)" for a type that takes one; NVarchar lengths count bytes and are halved.
std::string LengthPart(const std::string& AType, const std::string& ALengthText, int ALength) {
    const std::string name = ServerTypeName(AType);
    if (!HasLength(name))
        return {};
    // Only NVarchar uses the numeric length: a stored length of 100 yields " (50)". Every other
    // type repeats ALengthText exactly as given.
    if (name == "NVarchar")
        return " (" + std::to_string(Halved(ALength)) + ")";
    return " (" + ALengthText + ")";
}

bool BoolField(TDataSet& ADataSet, const std::string& AName) {
    const TField& field = ADataSet.FieldByName(AName);
    // A null field counts as false.
    return !field.IsNull() && field.AsBoolean();
}

std::string TextField(TDataSet& ADataSet, const std::string& AName) {
    return ADataSet.FieldByName(AName).AsString();
}

// Moves to the row whose AField equals AValue ignoring case; False (position undefined) when none.
bool LocateIgnoringCase(TDataSet& ADataSet, const std::string& AField, const std::string& AValue) {
    // Starts from the first row, so the dataset's earlier position is lost even when the search
    // fails.
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
        if (SameText(TextField(ADataSet, AField), AValue))
            return true;
    return false;
}

// "," between the rows of ADataSet from its current row on, ")" after the last; AItem writes one.
std::string RowList(TDataSet& ADataSet, const std::function<std::string()>& AItem) {
    std::string text;
    // Next runs before the Eof test, so the separator chosen for an item depends on whether
    // another row follows it. A dataset already at Eof gives an empty string with no closing ")".
    while (!ADataSet.Eof()) {
        text += AItem();
        ADataSet.Next();
        text += ADataSet.Eof() ? ")" : ",";
    }
    return text;
}

// The index columns of a key's index row; nil without the row or its dataset field.
TDataSet* ColumnIndexOf(TDataSet* ANestedHelper) {
    if (ANestedHelper == nullptr)
        return nullptr;
    auto* field = dynamic_cast<TDataSetField*>(ANestedHelper->FindField("ColumnIndex"));
    return field != nullptr ? field->NestedDataSet() : nullptr;
}

std::string ClusteredText(bool AClustered) {
    return AClustered ? " CLUSTERED" : " NONCLUSTERED";
}

std::string DropConstraintText(const std::string& ANameTable, const std::string& AName,
                               TConstraintType AType) {
    // object_id finds the name; when it names a constraint, the statement is ALTER TABLE ... DROP
    // CONSTRAINT, and otherwise the name is dropped as an index in table.index form.
    const std::string core = "IF OBJECTPROPERTY(object_id(N'" + QuotedLiteralText(AName) +
                             "'), N'IsConstraint') = 1 ALTER TABLE " + QuotedName(ANameTable) +
                             " DROP CONSTRAINT " + QuotedName(AName) + " ELSE DROP INDEX " +
                             QuotedName(ANameTable) + "." + QuotedName(AName);
    if (AType != ctFKey)
        return core;
    // A foreign key is wrapped in an existence test, so dropping one that is already gone runs
    // nothing.
    return "IF EXISTS (SELECT TOP 1 id FROM sysobjects WITH (NOLOCK) WHERE id = object_id(N'" +
           QuotedLiteralText(AName) + "')) BEGIN " + core + " END";
}

} // namespace

std::string QuotedName(const std::string& AName) {
    // Closing brackets are doubled: "a]b" gives "[a]]b]".
    return "[" + StringReplace(AName, "]", "]]", rfReplaceAll) + "]";
}

std::string QuotedLiteralText(const std::string& AText) {
    // Only doubles single quotes; the caller supplies the surrounding quotes.
    return StringReplace(AText, "'", "''", rfReplaceAll);
}

// ---- Text builders

std::string TMSSQLRDBFX::AddColumnSQL(const std::string& ANameTable, const std::string& AName,
                                      const std::string& AType, const std::string& ADefaultValue, int ALength,
                                      int /*ALengthDefault*/, bool AllowNulls, bool Tmp, bool IsIdentity,
                                      bool IsComputed, const std::string& AText) {
    // Tmp adds the column under the name "Tmp_" + AName.
    std::string sql =
        "ALTER TABLE " + QuotedName(ANameTable) + " ADD " + QuotedName(Tmp ? "Tmp_" + AName : AName) + " ";
    // A computed column gets only its expression; type, identity, nullability and default are left
    // out.
    if (IsComputed)
        return sql + " AS " + AText;
    // The same ALength serves as both the text and the number, so an NVarchar of 200 is written as
    // " (100)".
    sql += AType + LengthPart(AType, std::to_string(ALength), ALength);
    if (IsIdentity)
        sql += " IDENTITY (1, 1)";
    sql += AllowNulls ? " NULL" : " NOT NULL";
    // WITH VALUES makes SQL Server also store the default in existing rows when the new column
    // allows nulls.
    if (!ADefaultValue.empty())
        sql += " DEFAULT (" + ADefaultValue + ") WITH VALUES ";
    return sql;
}

void TMSSQLRDBFX::AddTableSQL(TStrings& SQL, const std::string& ANameTable, TDataSet& AColumn,
                              TDataSet* ADConstraint) {
    SQL.Add("CREATE TABLE dbo." + QuotedName(ANameTable) + " (");
    AColumn.First();
    // An empty AColumn adds only the opening line, with no closing ") ON [Primary]".
    while (!AColumn.Eof()) {
        const std::string name = TextField(AColumn, "Name");
        std::string line = QuotedName(name) + " ";
        if (BoolField(AColumn, "IsComputed")) {
            line += " AS " + TextField(AColumn, "Text");
        } else {
            const std::string type = TextField(AColumn, "Type");
            const std::string length = TextField(AColumn, "Length");
            // Non-NVarchar types keep the Length text verbatim; NVarchar takes the digits from it
            // and halves them.
            line += type + LengthPart(type, length, LeadingDigitsOf(length));
            if (BoolField(AColumn, "IsIdentity"))
                line += " IDENTITY (1, 1)";
            line += BoolField(AColumn, "AllowNull") ? " NULL" : " NOT NULL";
            // The matching row is deleted after use, so each default is used once and later
            // lookups search fewer rows. Locating moves ADConstraint's cursor on every column,
            // including on a miss.
            if (ADConstraint != nullptr && LocateIgnoringCase(*ADConstraint, "NameColumn", name)) {
                line += " DEFAULT " + TextField(*ADConstraint, "Value");
                ADConstraint->Delete();
            }
        }
        AColumn.Next();
        // Moving first lets the last column's line carry the table's closing text instead of a
        // comma.
        SQL.Add(line + (AColumn.Eof() ? ") ON [Primary]" : ","));
    }
}

std::string TMSSQLRDBFX::AddConstraintSQL(TConstraintType AType, const std::string& ANameTable,
                                          TDataSet& AConstraintDS, TDataSet& ANestedDS,
                                          TDataSet* ANestedHelper) {
    const std::string table = QuotedName(ANameTable);
    const std::string name = QuotedName(TextField(AConstraintDS, "Name"));
    if (AType == ctIndex) {
        std::string sql = "CREATE";
        if (BoolField(AConstraintDS, "IsUnique"))
            sql += " UNIQUE";
        sql +=
            ClusteredText(BoolField(AConstraintDS, "Clustered")) + " INDEX " + name + " ON " + table + " (";
        // Unlike the key branch, this list starts from ANestedDS's current row, so the caller
        // positions it first.
        sql += RowList(ANestedDS, [&] {
            return QuotedName(TextField(ANestedDS, "Name")) +
                   (BoolField(ANestedDS, "Descending") ? " DESC" : "");
        });
        // A fill factor of zero or less leaves the WITH clause out.
        if (const int fill = AConstraintDS.FieldByName("FillFactor").AsInteger(); fill > 0)
            sql += " WITH FILLFACTOR = " + std::to_string(fill);
        return sql + " ON [Primary]";
    }
    std::string sql = "ALTER TABLE " + table + " WITH NOCHECK ADD CONSTRAINT " + name;
    switch (AType) {
    case ctPKey:
    case ctUnique: {
        sql += AType == ctPKey ? " PRIMARY KEY " : " UNIQUE ";
        // Without a helper row the key is written NONCLUSTERED.
        sql += ClusteredText(ANestedHelper != nullptr && BoolField(*ANestedHelper, "Clustered")) + " (";
        // Each column is looked up in the index columns by name, ignoring case; a column with no
        // entry there, or no index columns at all, is written without DESC.
        TDataSet* columnIndex = ColumnIndexOf(ANestedHelper);
        ANestedDS.First();
        sql += RowList(ANestedDS, [&] {
            const std::string column = TextField(ANestedDS, "Name");
            const bool descending = columnIndex != nullptr &&
                                    LocateIgnoringCase(*columnIndex, "Name", column) &&
                                    BoolField(*columnIndex, "Descending");
            return QuotedName(column) + (descending ? " DESC" : "");
        });
        if (ANestedHelper != nullptr)
            if (const int fill = ANestedHelper->FieldByName("FillFactor").AsInteger(); fill > 0)
                sql += " WITH FILLFACTOR = " + std::to_string(fill);
        return sql;
    }
    case ctDefault:
        return sql + " DEFAULT " + TextField(AConstraintDS, "Value") + " FOR " +
               QuotedName(TextField(AConstraintDS, "NameColumn"));
    default:
        break;
    }
    // This foreign-key list also starts at ANestedDS's current row; RowList supplies the closing
    // bracket.
    sql +=
        " FOREIGN KEY (" + RowList(ANestedDS, [&] { return QuotedName(TextField(ANestedDS, "NameColumn")); });
    sql += " REFERENCES " + QuotedName(TextField(AConstraintDS, "NameTableRef")) + " (";
    // Rewinds so the referenced columns are read from the first row.
    ANestedDS.First();
    sql += RowList(ANestedDS, [&] { return QuotedName(TextField(ANestedDS, "NameColumnRef")); });
    if (BoolField(AConstraintDS, "CascadeDelete"))
        sql += " ON DELETE CASCADE";
    if (BoolField(AConstraintDS, "CascadeUpdate"))
        sql += " ON UPDATE CASCADE";
    // NOT FOR REPLICATION is written when Replication is false or null.
    if (!BoolField(AConstraintDS, "Replication"))
        sql += " NOT FOR REPLICATION";
    // A disabled key gets a second statement in the same text, which turns checking off once the
    // constraint exists.
    if (BoolField(AConstraintDS, "Disabled"))
        sql += " ALTER TABLE " + table + " NOCHECK CONSTRAINT " + name;
    return sql;
}

std::string TMSSQLRDBFX::DeleteColumnSQL(const std::string& ANameTable, const std::string& AName) {
    return "ALTER TABLE " + QuotedName(ANameTable) + " DROP COLUMN " + QuotedName(AName);
}

std::string TMSSQLRDBFX::RenameObjectSQL(const std::string& OldName, const std::string& NewName,
                                         const std::string& ANameTable, const std::string& ObjectType) {
    // With a table given, the object is addressed as table.object, as sp_rename expects for
    // columns and indexes.
    const std::string object = ANameTable.empty() ? OldName : ANameTable + "." + OldName;
    std::string sql =
        "EXEC Sp_rename '" + QuotedLiteralText(object) + "', '" + QuotedLiteralText(NewName) + "'";
    if (!ObjectType.empty())
        sql += ", '" + QuotedLiteralText(ObjectType) + "'";
    return sql;
}

namespace {

std::string GuardedDrop(const std::string& AName, const std::string& ATest, const std::string& AStatement) {
    // AStatement ends with "[dbo].[", so dropping the leading bracket of the quoted name closes it
    // correctly: name P becomes "[dbo].[P]". The name inside object_id is used unqualified and
    // with its quotes doubled.
    return "IF EXISTS (SELECT * FROM dbo.sysobjects WHERE id = object_id(N'" + QuotedLiteralText(AName) +
           ATest + AStatement + QuotedName(AName).substr(1);
}

} // namespace

std::string TMSSQLRDBFX::DeleteSPObjectSQL(const std::string& ANameObject) {
    return GuardedDrop(ANameObject, "') and OBJECTPROPERTY(id, N'IsProcedure') = 1)",
                       " DROP PROCEDURE [dbo].[");
}

std::string TMSSQLRDBFX::DeleteUDFObjectSQL(const std::string& ANameObject) {
    return GuardedDrop(ANameObject, "') and xtype in (N'FN', N'IF', N'TF'))", " DROP FUNCTION [dbo].[");
}

std::string TMSSQLRDBFX::DeleteViewObjectSQL(const std::string& ANameObject) {
    return GuardedDrop(ANameObject, "') and OBJECTPROPERTY(id, N'IsView') = 1)", " DROP VIEW [dbo].[");
}

std::string TMSSQLRDBFX::EnableAllTriggersSQL(bool Enabled) {
    // The table name is quoted, so that a name with a blank or a bracket cannot break the batch
    // half way, and the cursor is local, so that a failed batch leaves none allocated.
    const char* lines[] = {
        "DECLARE @string VARCHAR(8000)",
        "DECLARE @tableName NVARCHAR(500)",
        "DECLARE cur CURSOR LOCAL FOR",
        "  SELECT name",
        "  FROM sysobjects",
        "  WHERE id IN (SELECT parent_obj FROM sysobjects WHERE xtype='tr')",
        "OPEN cur",
        "FETCH NEXT FROM cur INTO @tableName",
        "WHILE @@fetch_status = 0",
        "BEGIN",
        Enabled ? "  SET @string ='Alter table '+ QUOTENAME(@tableName) + ' Enable trigger all'"
                : "  SET @string ='Alter table '+ QUOTENAME(@tableName) + ' Disable trigger all'",
        "  EXEC (@string)",
        "  FETCH NEXT FROM cur INTO @tableName",
        "END",
        "CLOSE cur",
        "DEALLOCATE cur",
    };
    std::string sql;
    // Lines are joined with CRLF, and every line, including the last, gets one.
    for (const char* line : lines)
        sql += std::string(line) + "\r\n";
    return sql;
}

// ---- Guarded operations

bool TMSSQLRDBFX::CreateTable(TDialogEvent& ADialogEvent, TXState* AState, TDataSet& TableDS,
                              TDataSet& ColumnDS, TDataSet* ADConstraint) {
    const std::string table = TextField(TableDS, "Name");
    TGuardedCall call;
    call.Operation = "CreateTable";
    call.Names = "NameTable";
    call.Values = {table};
    call.Question = "Exception by Creating Table '" + table + "'";
    return RunGuarded(ADialogEvent, AState, call, [&] {
        TStringList lines;
        AddTableSQL(lines, table, ColumnDS, ADConstraint);
        // The lambda builds the statement text each time RunGuarded calls it.
        const std::string sql = TableText(AState, lines);
        ExecuteChecked(AState, "CreateTable", sql, sql);
    });
}

bool TMSSQLRDBFX::DeleteTable(TDialogEvent& ADialogEvent, TXState* AState, const std::string& AName) {
    TGuardedCall call;
    call.Operation = "DeleteTable";
    call.Names = "NameTable";
    call.Values = {AName};
    call.Question = "Exception by Deleting Table '" + AName + "'";
    return RunGuarded(ADialogEvent, AState, call, [&] {
        ExecuteChecked(AState, "DeleteTable", "DROP TABLE [dbo]." + QuotedName(AName), "Drop Table");
    });
}

bool TMSSQLRDBFX::DeleteColumn(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                               const std::string& AName) {
    TGuardedCall call;
    call.Operation = "DeleteColumn";
    call.Names = "NameTable;Column";
    call.Values = {ANameTable, AName};
    call.Question = "Exception by Deleting Column '" + AName + "' on Table '" + ANameTable + "'";
    return RunGuarded(ADialogEvent, AState, call, [&] {
        const std::string sql = DeleteColumnSQL(ANameTable, AName);
        ExecuteChecked(AState, "DeleteColumn", sql, sql);
    });
}

bool TMSSQLRDBFX::AddConstraint(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                                const std::string& AName, const std::string& ASQL) {
    TGuardedCall call;
    call.Operation = "AddConstraint";
    call.Names = "Table;Constraint";
    call.Values = {ANameTable, AName};
    call.Question = "Exception by Adding Constraint '" + AName + "' ON Table '" + ANameTable + "'";
    call.DescriptionSuffix =
        "\r Please validate data: Ex. By creating foreign keys with check the data can be inconsistent.";
    return RunGuarded(ADialogEvent, AState, call,
                      [&] { ExecuteChecked(AState, "AddConstraint", ASQL, ASQL); });
}

bool TMSSQLRDBFX::DeleteConstraint(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                                   const std::string& AName, TConstraintType AType) {
    TGuardedCall call;
    call.Operation = "DeleteConstraint";
    call.Names = "NameTable;Constraint;Type";
    // The type is logged as its enumerator value, from 0 for ctFKey to 4 for ctUnique.
    call.Values = {ANameTable, AName, static_cast<int32_t>(AType)};
    call.Question = "Exception by Deleting Constraint '" + AName + "' on Table '" + ANameTable + "'";
    return RunGuarded(ADialogEvent, AState, call, [&] {
        const std::string sql = DropConstraintText(ANameTable, AName, AType);
        ExecuteChecked(AState, "DeleteConstraint", sql, sql);
    });
}

bool TMSSQLRDBFX::HandleTriggers(TDialogEvent& ADialogEvent, TXState* AState, bool Enabled) {
    TGuardedCall call;
    call.Operation = "HandleTriggers";
    call.InfoEntry = false;
    call.ErrorNames = "Enabled;Msg";
    call.Values = {Enabled};
    call.Question = "Exception by Executing HandleTriggers";
    return RunGuarded(ADialogEvent, AState, call, [&] {
        const std::string sql = EnableAllTriggersSQL(Enabled);
        ExecuteChecked(AState, "HandleTriggers", sql, sql);
    });
}
