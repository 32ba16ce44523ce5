#pragma once
// What the schema-maintenance operations share: name quoting, the statement run with the
// transaction check, and the error protocol of the guarded operations (MSSQLRDBFX.h).

#include <functional>
#include <string>

#include "framework/data/MSSQLRDBFX.h"
#include "platform/rtl/VarRec.h"

// AName as a quoted identifier: in brackets, closing brackets doubled.
std::string QuotedName(const std::string& AName);
// AText for a place inside a string literal: single quotes doubled.
std::string QuotedLiteralText(const std::string& AText);

// Raises "<AStep>: Transaction unexpecatbly rolled back by sql server performing following
// sql:\r<AShown>" when the check is on and AState is outside a transaction.
void CheckTransaction(TXState* AState, const std::string& AStep, const std::string& AShown);
// Runs ASQL on AState, then CheckTransaction.
void ExecuteChecked(TXState* AState, const std::string& AStep, const std::string& ASQL,
                    const std::string& AShown);

// Whether AState is on the embedded database, which has no server facilities (agent, database
// options, sessions to end, statistics, filegroups, sp_rename, IDENTITY_INSERT).
bool IsEmbedded(TXState* AState);
// The CREATE TABLE text AddTableSQL wrote, for AState's database: the embedded one has no
// filegroups.
std::string TableText(TXState* AState, const TStrings& ASQL);
// The rename of column AOldName (or, without ANameTable, of table AOldName) to ANewName.
std::string RenameText(TXState* AState, const std::string& AOldName, const std::string& ANewName,
                       const std::string& ANameTable);

// Frees the cached catalogue queries (at unload).
void FreeCachedQueries();

// One guarded operation as the protocol logs it and asks about it.
struct TGuardedCall {
    std::string Operation; // "CreateTable": the log text is "TMSSQLRDBFX." + Operation
    std::string Names;     // the information entry's names, ";"-separated
    TConstArray Values;
    bool InfoEntry = true;
    // The error entry's text and names when not "TMSSQLRDBFX." + Operation and Names + ";EMsg";
    // the error's message is appended to Values.
    std::string ErrorText;
    std::string ErrorNames;
    std::string Question;
    std::string DescriptionSuffix; // after the error's message
};

// Runs ABody under the protocol: True when it ran, False when an error was ignored; a retry
// runs the whole call again, its log entries included. AErrorValues, when given, gives the error
// entry's values in place of Values plus the message.
bool RunGuarded(TDialogEvent& ADialogEvent, TXState* AState, const TGuardedCall& ACall,
                const std::function<void()>& ABody,
                const std::function<TConstArray(const std::string& AMessage)>& AErrorValues = nullptr);
