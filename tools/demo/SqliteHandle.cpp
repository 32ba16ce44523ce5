/*
 * Wraps an SQLite connection and its prepared statements so each owns its handle and frees it on
 * destruction, and turns each checked SQLite failure into std::runtime_error carrying SQLite's
 * message. A statement is prepared from a connection's handle, bound, stepped row by row, read
 * column by column, and made reusable by Reset.
 */
#include "SqliteHandle.h"

#include <sqlite3.h>

#include <stdexcept>

namespace Demo {

namespace {

// Reads the connection's current message, so it must run before any further call on Db replaces
// it.
[[noreturn]] void Fail(sqlite3* Db, std::string_view What) {
    throw std::runtime_error(std::string(What) + ": " + sqlite3_errmsg(Db));
}

} // namespace

TSqliteStatement::TSqliteStatement(sqlite3* Db, std::string_view Sql) : FDb(Db) {
    // Passing the length lets Sql be a view that is not NUL-terminated.
    if (sqlite3_prepare_v2(Db, Sql.data(), static_cast<int>(Sql.size()), &FStatement, nullptr) != SQLITE_OK) {
        Fail(Db, "Cannot prepare \"" + std::string(Sql) + "\"");
    }
}

TSqliteStatement::~TSqliteStatement() {
    sqlite3_finalize(FStatement);
}

void TSqliteStatement::Check(int Code) const {
    if (Code != SQLITE_OK) {
        Fail(FDb, "Cannot bind a parameter");
    }
}

void TSqliteStatement::BindInt(int Index, std::int64_t Value) {
    Check(sqlite3_bind_int64(FStatement, Index, Value));
}

void TSqliteStatement::BindDouble(int Index, double Value) {
    Check(sqlite3_bind_double(FStatement, Index, Value));
}

void TSqliteStatement::BindText(int Index, std::string_view Value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so Value may go away once the call returns.
    Check(
        sqlite3_bind_text(FStatement, Index, Value.data(), static_cast<int>(Value.size()), SQLITE_TRANSIENT));
}

void TSqliteStatement::BindNull(int Index) {
    Check(sqlite3_bind_null(FStatement, Index));
}

void TSqliteStatement::BindTextOrNull(int Index, const std::optional<std::string>& Value) {
    if (Value) {
        BindText(Index, std::string_view(*Value));
    } else {
        BindNull(Index);
    }
}

void TSqliteStatement::BindIntOrNull(int Index, const std::optional<std::int64_t>& Value) {
    if (Value) {
        BindInt(Index, *Value);
    } else {
        BindNull(Index);
    }
}

// SQLITE_ROW gives true and SQLITE_DONE false; any other code throws.
bool TSqliteStatement::Step() {
    const int code = sqlite3_step(FStatement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code != SQLITE_DONE) {
        Fail(FDb, "Cannot run a statement");
    }
    return false;
}

void TSqliteStatement::Reset() {
    // Clearing the bindings sets every parameter back to NULL, so a reused statement keeps no
    // values from its last run.
    sqlite3_reset(FStatement);
    sqlite3_clear_bindings(FStatement);
}

bool TSqliteStatement::IsNull(int Column) const {
    return sqlite3_column_type(FStatement, Column) == SQLITE_NULL;
}

std::int64_t TSqliteStatement::ColumnInt(int Column) const {
    return sqlite3_column_int64(FStatement, Column);
}

double TSqliteStatement::ColumnDouble(int Column) const {
    return sqlite3_column_double(FStatement, Column);
}

std::string TSqliteStatement::ColumnText(int Column) const {
    // The text is fetched before its byte count, which keeps embedded zero bytes; a NULL column
    // yields an empty string, so IsNull tells the two apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, Column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(FStatement, Column)));
}

TSqliteDatabase::TSqliteDatabase(const std::string& FileName) {
    if (sqlite3_open_v2(FileName.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // The message is copied before sqlite3_close frees the connection holding it; FDb stays
        // null only when SQLite could not allocate one.
        const std::string message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
        sqlite3_close(FDb);
        throw std::runtime_error("Cannot open " + FileName + ": " + message);
    }
}

TSqliteDatabase::~TSqliteDatabase() {
    sqlite3_close(FDb);
}

void TSqliteDatabase::Exec(std::string_view Sql) {
    const std::string text(Sql);
    // The copy gives sqlite3_exec the NUL-terminated text it needs; the error quotes at most its
    // first 80 characters.
    if (sqlite3_exec(FDb, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(FDb, "Cannot run \"" + text.substr(0, 80) + "\"");
    }
}

} // namespace Demo
