/*
 * Picks the driver connection by name, ignoring letter case; the SQLite driver is built only
 * outside Windows, so there "sqlite" falls through to the unknown-driver error.
 */
#include "platform/db/DbDriver.h"

#include "platform/db/DbText.h"
#include "platform/db/OdbcDriver.h"
#include "platform/rtl/Exception.h"
#if !defined(_WIN32)
#include "platform/db/SqliteDriver.h"
#endif

std::unique_ptr<IDbDriverConnection> CreateDbDriver(const std::string& driverName) {
#if !defined(_WIN32)
    if (dbtext::SameText(driverName, "sqlite"))
        return CreateSqliteDriver();
#endif
    if (dbtext::SameText(driverName, "odbc"))
        return CreateOdbcDriver();
    throw EDatabaseError("Unknown database driver \"" + driverName + "\"");
}
