#pragma once
// What the ODBC connection adds when the database behind it is the embedded engine, so that it
// behaves as the embedded driver does: the shared sessions of the database (on a connection of
// their own through the same ODBC driver) and commands that fill the process list before they
// run, take the row locks their statement asks for and release them when a transaction ends.

#include "platform/db/OdbcText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbDriver.h"
#include "platform/db/SqliteDialect.h"
#include "platform/db/SqliteSessions.h"

namespace odbc {

// The sessions file through the connection string that names it; none when it cannot be opened.
std::unique_ptr<TSqliteSessions> OpenOdbcSessionsFile(SQLHENV env, const std::string& connectionString);

// The connection's part in its commands.
struct TSqliteModeSession {
    SQLHDBC Dbc = nullptr;
    std::shared_ptr<TSqliteSessions> Sessions;
    int Spid = 0;
    // Milliseconds a lock is waited for; SET LOCK_TIMEOUT changes it.
    int LockTimeOut = 5000;
    std::function<bool()> InTransaction;
    // A transaction begun by a BEGIN TRANSACTION text, which the ODBC connection does not see.
    bool TextTransaction = false;
};

// Wraps the command that runs the steps of one text.
std::unique_ptr<IDbDriverCommand> MakeSqliteModeCommand(std::unique_ptr<IDbDriverCommand> inner,
                                                        const std::vector<TSqliteStep>& steps,
                                                        TSqliteModeSession& session);

} // namespace odbc
