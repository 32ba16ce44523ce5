#pragma once
// The embedded driver (POSIX builds only). Params: "Database" is the database file's path.
// It takes SQL Server's dialect and rewrites it for the embedded engine (TSqliteDialect).

#include <memory>

#include "platform/db/DbDriver.h"

std::unique_ptr<IDbDriverConnection> CreateSqliteDriver();
