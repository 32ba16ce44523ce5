#pragma once
// The embedded driver (POSIX builds only). Params: "Database" is the path of an existing database
// file (a missing one fails, naming it; nothing is created); "ReadOnly=True" opens it read-only.
// "LockTimeOut" is the lock wait in milliseconds until SET LOCK_TIMEOUT (5000 without it). The
// file's journal mode is left as it is.
// It takes SQL Server's dialect and rewrites it for the embedded engine (TSqliteDialect).
// "dbo." prefixes are removed: the engine holds one schema. Dates are stored as
// "yyyy-mm-dd hh:nn:ss.zzz" texts. The engine's numbers are 64-bit integers or doubles, so money
// is exact up to 15 significant digits (amounts below 10^11 with four decimals). Busy locks wait
// up to the lock time-out and then fail with the server's
// lock time-out text; a lock wait that cannot end gives its deadlock text. The process id, the
// process list and the row locks of UPDLOCK reads are the database's sessions (TSqliteSessions,
// a file beside the database). A connection serves one thread at a time (the engine takes no
// lock of its own for it).

#include <memory>

#include "platform/db/DbDriver.h"

std::unique_ptr<IDbDriverConnection> CreateSqliteDriver();
