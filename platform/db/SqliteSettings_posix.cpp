#include "platform/db/SqliteSettings.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/DbErrors.h"

namespace {

void Set(sqlite3* Db, const std::string& Pragma) {
    char* error = nullptr;
    if (sqlite3_exec(Db, Pragma.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Prefers the exec message and falls back to the connection's message; sqlite3_free
        // accepts null.
        const std::string message = error != nullptr ? error : sqlite3_errmsg(Db);
        sqlite3_free(error);
        throw TDBXError(message + " in statement: " + Pragma, sqlite3_errcode(Db));
    }
}

} // namespace

void ApplySqliteConnectionSettings(sqlite3* Db, bool ReadOnly) {
    // A 64 * 1024 KiB cache becomes "-65536".
    Set(Db, "PRAGMA mmap_size = 0");
    if (ReadOnly) {
        // A negative size counts KiB.
        Set(Db, "PRAGMA cache_size = -" + std::to_string(kSqliteReadOnlyCacheKiB));
    }
}
