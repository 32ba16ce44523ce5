#pragma once
// Schema maintenance for SQL Server: builders of the texts that create and change tables,
// columns, constraints and indexes, guarded operations that run them on a connection state,
// catalogue selects, scripts split at GO lines, agent job checks and database options.
//
// A guarded operation logs, runs its statement, checks that the caller's transaction survived,
// and on an error asks ADialogEvent (when set and IgnoreAllErrors is off) what to do: 3 aborts
// (EAbort with the error's message), 4 runs the operation again, 5 gives False, 8 gives False and
// ignores every later error of the process; another answer raises the error again. Without a
// callback the error is swallowed and the result is False.

#include <functional>
#include <memory>
#include <string>

#include "framework/data/DataComponents.h"
#include "framework/util/SystemTL.h"

enum TConstraintType { ctFKey, ctPKey, ctDefault, ctIndex, ctUnique };

// The caller's answer to a failed operation: ModalResult (0 on entry), the question naming the
// operation and object, the error text, and 1 when the state was inside a transaction, else 0.
using TDialogEvent = std::function<void(int& ModalResult, const std::string& QuestMsg,
                                        const std::string& Description, int AStatusCode)>;

// Process-wide switches: the transaction check after each statement (on from load), and whether
// a caller chose to ignore every further error (off at load).
bool& CheckTransactionCount();
bool& IgnoreAllErrors();

class TMSSQLRDBFX : public TExtQuery {
public:
    using TExtQuery::TExtQuery;
    std::string ClassName() const override { return "TMSSQLRDBFX"; }

    // ---- Text builders; none touches the database.

    // ALengthDefault is accepted and not used.
    static std::string AddColumnSQL(const std::string& ANameTable, const std::string& AName,
                                    const std::string& AType, const std::string& ADefaultValue, int ALength,
                                    int ALengthDefault, bool AllowNulls, bool Tmp, bool IsIdentity,
                                    bool IsComputed, const std::string& AText);
    // Adds the CREATE TABLE lines of AColumn's rows (Name, Type, Length, AllowNull, IsIdentity,
    // IsComputed, Text). A default of ADConstraint (NameColumn, Value) is used once: its row is
    // deleted.
    static void AddTableSQL(TStrings& SQL, const std::string& ANameTable, TDataSet& AColumn,
                            TDataSet* ADConstraint);
    // AColumnIndex holds the rows (Name, Descending) of the key index's columns that ANestedHelper
    // (Clustered, FillFactor) describes.
    static std::string AddConstraintSQL(TConstraintType AType, const std::string& ANameTable,
                                        TDataSet& AConstraintDS, TDataSet& ANestedDS, TDataSet* ANestedHelper,
                                        TDataSet* AColumnIndex);
    static std::string DeleteColumnSQL(const std::string& ANameTable, const std::string& AName);
    // ObjectType is left out when empty; so is the table in front of OldName.
    static std::string RenameObjectSQL(const std::string& OldName, const std::string& NewName,
                                       const std::string& ANameTable, const std::string& ObjectType);
    static std::string DeleteSPObjectSQL(const std::string& ANameObject);
    static std::string DeleteUDFObjectSQL(const std::string& ANameObject);
    static std::string DeleteViewObjectSQL(const std::string& ANameObject);
    static std::string EnableAllTriggersSQL(bool Enabled);

    // ---- Guarded operations.

    // The table is TableDS's Name.
    static bool CreateTable(TDialogEvent& ADialogEvent, TXState* AState, TDataSet& TableDS,
                            TDataSet& ColumnDS, TDataSet* ADConstraint);
    static bool DeleteTable(TDialogEvent& ADialogEvent, TXState* AState, const std::string& AName);
    static bool DeleteColumn(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                             const std::string& AName);
    // ASQL runs unchanged.
    static bool AddConstraint(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                              const std::string& AName, const std::string& ASQL);
    // Drops the constraint, or else the index of that name; a foreign key only when it exists.
    static bool DeleteConstraint(TDialogEvent& ADialogEvent, TXState* AState, const std::string& ANameTable,
                                 const std::string& AName, TConstraintType AType);
    static bool HandleTriggers(TDialogEvent& ADialogEvent, TXState* AState, bool Enabled);
};
