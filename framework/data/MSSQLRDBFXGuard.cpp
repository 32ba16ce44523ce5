/*
 * Implements the shared helpers of the schema-maintenance operations. A unit registration resets
 * the two process-wide switches and answers sp_help_job with an empty job list. CheckTransaction
 * reads the transaction-count switch; RunGuarded reads the ignore-all switch and may set it.
 * Statements run through ExecuteChecked, which checks after each one that the server kept the
 * transaction open. RunGuarded wraps one operation: it logs it, runs it, and on an exception logs
 * the error and lets the dialog's answer decide whether to raise EAbort, run the call again, give
 * up, ignore every later error or re-raise.
 */
#include "framework/data/MSSQLRDBFXGuard.h"

#include "framework/log/FileLog.h"
#include "framework/util/UnitController.h"
#include "platform/db/DbServerRoutines.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Process-wide switches, handed out by reference through CheckTransactionCount and IgnoreAllErrors
// and put back to these values at each unit initialization.
bool CheckTransactionCountSwitch = true;
bool IgnoreAllErrorsSwitch = false;

// The embedded database runs no agent: its job list is empty.
void EmptyJobList(TDbProcedureCall& ACall) {
    // The false WHERE condition yields no rows while the result still has the two named columns.
    ACall.ResultSet =
        ACall.Connection.Prepare("SELECT NULL AS job_id, 4 AS current_execution_status WHERE 0");
}

// Initialization resets both switches and registers sp_help_job; finalization frees the cached
// catalogue queries and unregisters the procedure again.
const TUnitRegistration Registration(
    "MSSQLRDBFX", TUnitRank::urQueryLayer, 40,
    [] {
        CheckTransactionCountSwitch = true;
        IgnoreAllErrorsSwitch = false;
        RegisterServerProcedure("sp_help_job", {}, EmptyJobList);
    },
    [] {
        FreeCachedQueries();
        UnregisterServerRoutine("sp_help_job");
    });

// Framework exceptions give their Message; any other std::exception gives what().
std::string MessageOf(const std::exception& E) {
    if (const auto* e = dynamic_cast<const Exception*>(&E))
        return e->Message();
    return E.what();
}

} // namespace

bool IsEmbedded(TXState* AState) {
    return SameText(AState->SQLConnection()->DriverName(), "sqlite");
}

// Only the last occurrence is removed, and only on the embedded database; for example "CREATE
// TABLE T (...) ON [Primary]" becomes "CREATE TABLE T (...)". The match is case-sensitive.
std::string TableText(TXState* AState, const TStrings& ASQL) {
    std::string text = ASQL.Text();
    const std::string filegroup = " ON [Primary]";
    if (IsEmbedded(AState))
        if (const size_t at = text.rfind(filegroup); at != std::string::npos)
            text.erase(at, filegroup.size());
    return text;
}

// On a server an empty ANameTable gives sp_rename with quoted literals, and a table name hands the
// column rename to RenameObjectSQL. On the embedded database old "a", new "b" and table "T" give
// ALTER TABLE [T] RENAME COLUMN [a] TO [b].
std::string RenameText(TXState* AState, const std::string& AOldName, const std::string& ANewName,
                       const std::string& ANameTable) {
    if (!IsEmbedded(AState))
        return ANameTable.empty() ? "EXEC sp_rename '" + QuotedLiteralText(AOldName) + "', '" +
                                        QuotedLiteralText(ANewName) + "'"
                                  : TMSSQLRDBFX::RenameObjectSQL(AOldName, ANewName, ANameTable, "COLUMN");
    if (ANameTable.empty())
        return "ALTER TABLE " + QuotedName(AOldName) + " RENAME TO " + QuotedName(ANewName);
    return "ALTER TABLE " + QuotedName(ANameTable) + " RENAME COLUMN " + QuotedName(AOldName) + " TO " +
           QuotedName(ANewName);
}

bool& CheckTransactionCount() {
    return CheckTransactionCountSwitch;
}

bool& IgnoreAllErrors() {
    return IgnoreAllErrorsSwitch;
}

// A transaction count of zero right after a statement means the server rolled the transaction
// back; with the switch off such statements pass unnoticed.
void CheckTransaction(TXState* AState, const std::string& AStep, const std::string& AShown) {
    if (CheckTransactionCountSwitch && AState->TransactionCount() == 0)
        throw Exception(AStep +
                        ": Transaction unexpecatbly rolled back by sql server performing following sql:\r" +
                        AShown);
}

void ExecuteChecked(TXState* AState, const std::string& AStep, const std::string& ASQL,
                    const std::string& AShown) {
    // The check must follow the statement, since only then does the count show whether this
    // statement ended the transaction.
    AState->Execute(ASQL);
    CheckTransaction(AState, AStep, AShown);
}

// Each pass of the loop is one attempt. A retry answer repeats the information entry and the body,
// and an exception that is neither ignored nor answered leaves the function.
bool RunGuarded(TDialogEvent& ADialogEvent, TXState* AState, const TGuardedCall& ACall,
                const std::function<void()>& ABody,
                const std::function<TConstArray(const std::string& AMessage)>& AErrorValues) {
    const std::string text = "TMSSQLRDBFX." + ACall.Operation;
    while (true) {
        // The logger is fetched on every attempt; without one nothing is logged but the error
        // protocol still runs.
        TFileLogger* logger = FileLoggerInstance();
        if (ACall.InfoEntry && logger != nullptr)
            logger->Add(letInfo, text, ACall.Names, ACall.Values, ppsBasic);
        try {
            ABody();
            return true;
        } catch (const std::exception& E) {
            const std::string message = MessageOf(E);
            if (logger != nullptr) {
                // By default the error entry's values are Values with the message appended,
                // matching the default names Names + ";EMsg".
                TConstArray values = ACall.Values;
                values.emplace_back(message);
                if (AErrorValues)
                    values = AErrorValues(message);
                logger->Add(letError, ACall.ErrorText.empty() ? text : ACall.ErrorText,
                            ACall.ErrorNames.empty() ? ACall.Names + ";EMsg" : ACall.ErrorNames, values,
                            ppsBasic);
            }
            // With ignore-all on or no dialog handler, the error is logged and swallowed without
            // asking.
            if (IgnoreAllErrorsSwitch || !ADialogEvent)
                return false;
            // Starts at 0, so a handler that leaves it unchanged reaches the default branch and
            // the exception is re-raised.
            int answer = 0;
            ADialogEvent(answer, ACall.Question, message + ACall.DescriptionSuffix,
                         AState->InTransaction() ? 1 : 0);
            // 3 raises EAbort with the message, 4 runs the call again, 5 ignores this error, and 8
            // ignores it and every later one through the switch.
            switch (answer) {
            case 3:
                throw EAbort(message);
            case 4:
                continue;
            case 5:
                return false;
            case 8:
                IgnoreAllErrorsSwitch = true;
                return false;
            default:
                throw;
            }
        }
    }
}
