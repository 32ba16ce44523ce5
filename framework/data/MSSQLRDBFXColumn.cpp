// The column update: in place through a temporary column, or by rebuilding the table.

#include <exception>

#include "framework/data/MSSQLRDBFX.h"
#include "framework/data/MSSQLRDBFXGuard.h"
#include "framework/log/FileLog.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The column's row of AColumnDS as the update reads it.
struct TColumnRow {
    // The column name, matched case-insensitively against the other datasets.
    std::string Name;
    std::string Type;
    // The Length field as text, kept for the logged values.
    std::string LengthText;
    // The digits of LengthText read as a number; 0 when there are none.
    int Length = 0;
    int LengthDefault = 0;
    bool AllowNull = false;
    bool IsIdentity = false;
    bool IsComputed = false;
    std::string Text;
    int Id = 0;
};

// A null field reads false.
bool BoolOf(TDataSet& ADataSet, const std::string& AName) {
    const TField& field = ADataSet.FieldByName(AName);
    return !field.IsNull() && field.AsBoolean();
}

// A null field reads 0.
int IntegerOf(TDataSet& ADataSet, const std::string& AName) {
    const TField& field = ADataSet.FieldByName(AName);
    return field.IsNull() ? 0 : field.AsInteger();
}

// Reads the current row of AColumnDS only; the caller positions it first.
TColumnRow ReadRow(TDataSet& AColumnDS) {
    TColumnRow row;
    row.Name = AColumnDS.FieldByName("Name").AsString();
    row.Type = AColumnDS.FieldByName("Type").AsString();
    row.LengthText = AColumnDS.FieldByName("Length").AsString();
    // Every digit is kept in order and all other characters are dropped: "(50)" gives 50, "max"
    // gives 0.
    std::string digits;
    for (char c : row.LengthText)
        if (c >= '0' && c <= '9')
            digits += c;
    row.Length = digits.empty() ? 0 : std::stoi(digits);
    row.LengthDefault = IntegerOf(AColumnDS, "LengthDefault");
    row.AllowNull = BoolOf(AColumnDS, "AllowNull");
    row.IsIdentity = BoolOf(AColumnDS, "IsIdentity");
    row.IsComputed = BoolOf(AColumnDS, "IsComputed");
    row.Text = AColumnDS.FieldByName("Text").AsString();
    row.Id = IntegerOf(AColumnDS, "Id");
    return row;
}

// Moves ADataSet to the row whose AField is AValue (ignoring case); False when there is none.
bool MoveToName(TDataSet& ADataSet, const std::string& AField, const std::string& AValue) {
    // When nothing matches, ADataSet is left at Eof.
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
        if (SameText(ADataSet.FieldByName(AField).AsString(), AValue))
            return true;
    return false;
}

// AText is added to the UpdateColumn tag, so each step logs under its own name.
void LogInfo(const std::string& AText, const std::string& ANames, const TConstArray& AValues) {
    if (TFileLogger* logger = FileLoggerInstance())
        logger->Add(letInfo, "TMSSQLRDBFX.UpdateColumn" + AText, ANames, AValues, ppsBasic);
}

// Runs one statement of the update, then the transaction check of AStep.
void Run(TXState* AState, const std::string& AStep, const std::string& ASQL) {
    // Passes the statement both as the SQL to run and as the text handed to ExecuteChecked with
    // AStep.
    ExecuteChecked(AState, AStep, ASQL, ASQL);
}

// Statistics on the column go before the column changes. The embedded database keeps none.
void DropStatistics(TXState* AState, const std::string& ANameTable, const std::string& AName) {
    // Uses the cached statistic rows and drops only the first statistic found on the column.
    if (IsEmbedded(AState))
        return;
    TDataSet& statistics = *TMSSQLRDBFX::IndexStatistic(AState)->Client();
    for (statistics.First(); !statistics.Eof(); statistics.Next())
        if (SameText(statistics.FieldByName("nameTable").AsString(), ANameTable) &&
            SameText(statistics.FieldByName("nameColumn").AsString(), AName)) {
            AState->Execute("DROP STATISTICS " + QuotedName(statistics.FieldByName("nameTable").AsString()) +
                            "." + QuotedName(statistics.FieldByName("name").AsString()));
            return;
        }
}

// The batch that changes the column in place.
std::string InPlaceBatch(TXState* AState, const std::string& T, const TColumnRow& C,
                         const std::string& ADefault, bool Add) {
    LogInfo(" (in temp column)", "NameTable;NameColumn", {T, C.Name});
    // A computed column is dropped and added again in one batch, or only added when Add is set.
    if (C.IsComputed) {
        const std::string added =
            TMSSQLRDBFX::AddColumnSQL(T, C.Name, C.Type, ADefault, C.Length, C.LengthDefault, C.AllowNull,
                                      false, C.IsIdentity, true, C.Text);
        return Add ? added : TMSSQLRDBFX::DeleteColumnSQL(T, C.Name) + ";\r\n" + added;
    }
    const std::string added = TMSSQLRDBFX::AddColumnSQL(
        T, C.Name, C.Type, ADefault, C.Length, C.LengthDefault, C.AllowNull, !Add, C.IsIdentity, false, "");
    if (Add)
        return added;
    // When updating, the add runs at once so that the copy below has Tmp_<name> to write into.
    Run(AState, "UpdateColumn6", added);
    // The copy runs alone, so that a value the new type cannot hold stops the change before the
    // old column is dropped.
    const std::string copy = "UPDATE " + QuotedName(T) + " SET " + QuotedName("Tmp_" + C.Name) + " = " +
                             QuotedName(C.Name) + " WHERE " + QuotedName(C.Name) + " IS NOT NULL";
    Run(AState, "UpdateColumn6", copy);
    // Dropping the old column and renaming Tmp_<name> back is left to the caller's batch, run as
    // UpdateColumn7.
    return TMSSQLRDBFX::DeleteColumnSQL(T, C.Name) + ";\r\n" + RenameText(AState, "Tmp_" + C.Name, C.Name, T);
}

// Stops a change that would leave nulls in a column that allows none.
void CheckNulls(TXState* AState, const std::string& T, const TColumnRow& C, bool Add,
                bool AllColumnsUseTmpTable) {
    // With Add every row is counted; otherwise only rows where the column is null.
    TExtSQLQuery count(nullptr, AState);
    count.SQL().Add("SELECT COUNT(*) FROM " + QuotedName(T) + " WITH (NOLOCK)");
    if (!Add)
        count.SQL().Add("WHERE " + QuotedName(C.Name) + " IS NULL");
    count.Open();
    const int rows = count.Eof() ? 0 : count.Fields()[0].AsInteger();
    if (rows <= 0)
        return;
    // Adding a column that allows no nulls and has no default fails on any non-empty table.
    if (Add)
        throw Exception(
            "Can not add column '" + C.Name + "', table '" + T +
            "'; the new column does not allow nulls and do not have a specified default value. (" +
            std::to_string(rows) + ") records exists.");
    // Nulls in an updated column stop the change unless the table is already being rebuilt.
    if (!AllColumnsUseTmpTable)
        throw Exception("Can not update column '" + C.Name + "', table '" + T +
                        "'; column does not allow nulls. (" + std::to_string(rows) +
                        ") illegal records found.");
    count.Close();
}

// Copies the rows of T into Tmp_T; the half-built Tmp_T goes when that fails.
void MoveData(TXState* AState, const std::string& T, const std::string& ACreateText, TDataSet& OldColumnDS) {
    const std::string tmp = "Tmp_" + T;
    // IDENTITY_INSERT is only switched on the server, and only when the create text has an
    // identity column.
    const bool identity = ACreateText.find("IDENTITY") != std::string::npos && !IsEmbedded(AState);
    try {
        if (identity) {
            LogInfo(" (SetIdentity ON)", "NameTable", {T});
            Run(AState, "UpdateColumn2", "SET IDENTITY_INSERT [dbo]." + QuotedName(tmp) + " ON");
        }
        // The copy's failure is held so that IDENTITY_INSERT is switched off before it is
        // rethrown.
        std::exception_ptr failure;
        try {
            std::string columns;
            // Computed columns are left out, since their values are not inserted.
            for (OldColumnDS.First(); !OldColumnDS.Eof(); OldColumnDS.Next())
                if (!BoolOf(OldColumnDS, "IsComputed"))
                    columns +=
                        (columns.empty() ? "" : ",") + QuotedName(OldColumnDS.FieldByName("Name").AsString());
            if (!columns.empty()) {
                const std::string insert = "INSERT INTO [dbo]." + QuotedName(tmp) + " (" + columns +
                                           ") SELECT " + columns + " FROM " + QuotedName(T) + " TABLOCKX";
                LogInfo(" (MoveData)", "NameTable;NameTableTmp", {T, tmp});
                // The embedded engine has no IF; an empty copy there inserts nothing just the same.
                Run(AState, "UpdateColumn3",
                    IsEmbedded(AState) ? insert
                                       : "IF EXISTS (SELECT * FROM " + QuotedName(T) + ")\r\n" + insert);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (identity) {
            LogInfo(" (SetIdentity OFF)", "NameTable", {T});
            Run(AState, "UpdateColumn4", "SET IDENTITY_INSERT [dbo]." + QuotedName(tmp) + " OFF");
        }
        if (failure)
            std::rethrow_exception(failure);
    } catch (...) {
        AState->Execute("DROP TABLE [dbo]." + QuotedName(tmp));
        throw;
    }
}

// Rebuilds the table as Tmp_T with AColumnDS's columns; gives the batch that renames it to T.
std::string RebuildBatch(TXState* AState, const std::string& T, const TColumnRow& C,
                         const std::string& ADefault, TDataSet& AColumnDS, TDataSet& OldColumnDS,
                         TDataSet& ADConstraintDS, bool Add, bool& AllColumnsUseTmpTable) {
    LogInfo(" (in temp table)", "NameTable;NameColumn", {T, C.Name});
    // The null check is skipped only for an identity column that has a default or allows nulls.
    if ((ADefault.empty() && !C.AllowNull) || !C.IsIdentity)
        CheckNulls(AState, T, C, Add, AllColumnsUseTmpTable);
    // Set before the rebuild, so later columns of the same update see that the table was rebuilt.
    AllColumnsUseTmpTable = true;
    TStringList lines;
    TMSSQLRDBFX::AddTableSQL(lines, "Tmp_" + T, AColumnDS, &ADConstraintDS);
    const std::string create = TableText(AState, lines);
    LogInfo(" (Create temp table with the columns by xml)", "NameTable;SQL", {T, create});
    Run(AState, "UpdateColumn1", create);
    MoveData(AState, T, create, OldColumnDS);
    LogInfo(" (Drop original table)", "NameTable", {T});
    Run(AState, "UpdateColumn5", "DROP TABLE [dbo]." + QuotedName(T));
    // Columns of AColumnDS missing from OldColumnDS are appended, so OldColumnDS matches the
    // rebuilt table for the next column.
    for (AColumnDS.First(); !AColumnDS.Eof(); AColumnDS.Next()) {
        const std::string name = AColumnDS.FieldByName("Name").AsString();
        if (!MoveToName(OldColumnDS, "Name", name)) {
            OldColumnDS.Append();
            TMSSQLRDBFX::UpdateColumn(OldColumnDS, AColumnDS);
        }
    }
    return RenameText(AState, "Tmp_" + T, T, "");
}

} // namespace

// Reads the column from AColumnDS's current row, then chooses between the in-place change and a
// rebuild inside RunGuarded, which gives the result.
bool TMSSQLRDBFX::UpdateColumn(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                               TDataSet& AColumnDS, TDataSet& OldColumnDS, TDataSet& ADConstraintDS, bool Add,
                               bool& AllColumnsUseTmpTable) {
    const TColumnRow column = ReadRow(AColumnDS);
    const std::string& T = ANameTable;
    TGuardedCall call;
    call.Operation = "UpdateColumn";
    call.InfoEntry = false;
    call.Names = "NameTable;Column;Type;Length;DefaultLength;AllowNull;IsIdentity";
    // The values follow the order of call.Names.
    call.Values = {T,
                   column.Name,
                   column.Type,
                   column.LengthText,
                   column.LengthDefault,
                   column.AllowNull,
                   column.IsIdentity};
    call.Question = "Exception by Updating Column '" + column.Name + "' on Table '" + T + "'";
    return RunGuarded(ADialogEvent, AState, call, [&] {
        // A retry finds the column again where a rebuild moved the rows.
        if (!SameText(AColumnDS.FieldByName("Name").AsString(), column.Name))
            MoveToName(AColumnDS, "Name", column.Name);
        DropStatistics(AState, T, column.Name);
        const std::string defaultValue = MoveToName(ADConstraintDS, "NameColumn", column.Name)
                                             ? ADConstraintDS.FieldByName("Value").AsString()
                                             : "";
        // Compared with OldColumnDS's current row, exactly as it is positioned.
        const bool sameName = column.Name == OldColumnDS.FieldByName("Name").AsString();
        // Example: after an earlier rebuild, an updated column whose Id differs from the current
        // old row's Id counts as moved and is rebuilt.
        const bool moved = AllColumnsUseTmpTable && !Add && column.Id != IntegerOf(OldColumnDS, "Id");
        // A nullable column with unchanged name and position is changed in place; a non-null
        // column without a default that is not identity goes through a rebuild.
        const bool inPlace = (!defaultValue.empty() || column.AllowNull || column.IsIdentity) &&
                             !(column.IsIdentity && sameName) && !moved;
        const std::string batch = inPlace
                                      ? InPlaceBatch(AState, T, column, defaultValue, Add)
                                      : RebuildBatch(AState, T, column, defaultValue, AColumnDS, OldColumnDS,
                                                     ADConstraintDS, Add, AllColumnsUseTmpTable);
        LogInfo("", call.Names, call.Values);
        Run(AState, "UpdateColumn7", batch);
    });
}

// ColumnDS must already be in insert or edit state, as the Append in RebuildBatch leaves it;
// IsIdentity is always stored as false.
void TMSSQLRDBFX::UpdateColumn(TDataSet& ColumnDS, TDataSet& AColumnDS) {
    for (const char* name : {"Id", "Name", "Type", "Length", "LengthDefault", "AllowNull"})
        ColumnDS.FieldByName(name).SetValue(AColumnDS.FieldByName(name).Value());
    ColumnDS.FieldByName("IsIdentity").SetValue(Variant(false));
    ColumnDS.Post();
}
