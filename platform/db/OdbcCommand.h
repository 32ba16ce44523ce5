#pragma once
// Statements on an ODBC connection: prepared commands with their parameters and result rows, and
// texts run directly.

#include "platform/db/OdbcText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbDriver.h"

namespace odbc {

// A command preparing `driverText` on dbc, named `sql` in its errors. `before`: texts run, each
// on its own, ahead of every execution of `driverText`; an empty `driverText` runs those alone.
// `directions` gives the parameters' SQL_PARAM_... kinds in order (input for the rest).
std::unique_ptr<IDbDriverCommand> MakeOdbcCommand(SQLHDBC dbc, std::string sql, std::string driverText,
                                                  int paramCount, std::vector<SQLSMALLINT> directions,
                                                  std::vector<std::string> before = {});

// Runs `text` with all its results on a statement of its own; gives the rows it touched. Errors
// name `sql`, the statement as the caller gave it.
int64_t ExecDirect(SQLHDBC dbc, const std::string& text, const std::string& sql);

// Positional parameters outside quoted texts, quoted names and comments.
int CountParams(const std::string& sql);

// A name in brackets, its closing brackets doubled.
std::string QuoteName(const std::string& name);

} // namespace odbc
