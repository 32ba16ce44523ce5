#pragma once
// Thin owners of an SQLite connection and statement for the tools. Every failure raises
// std::runtime_error with SQLite's message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Demo {

class TSqliteStatement {
public:
    TSqliteStatement(sqlite3* Db, std::string_view Sql);
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;
    ~TSqliteStatement();

    // Parameters count from 1.
    void BindInt(int Index, std::int64_t Value);
    void BindDouble(int Index, double Value);
    void BindText(int Index, std::string_view Value);
    void BindNull(int Index);
    // An empty optional binds NULL.
    void BindTextOrNull(int Index, const std::optional<std::string>& Value);
    void BindIntOrNull(int Index, const std::optional<std::int64_t>& Value);

    // True while a row is there.
    bool Step();
    void Reset();

    bool IsNull(int Column) const;
    std::int64_t ColumnInt(int Column) const;
    double ColumnDouble(int Column) const;
    std::string ColumnText(int Column) const;

private:
    void Check(int Code) const;

    sqlite3* FDb;
    sqlite3_stmt* FStatement = nullptr;
};

class TSqliteDatabase {
public:
    // Opens (creating when missing) the database file.
    explicit TSqliteDatabase(const std::string& FileName);
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;
    ~TSqliteDatabase();

    void Exec(std::string_view Sql);
    TSqliteStatement Prepare(std::string_view Sql) { return TSqliteStatement(FDb, Sql); }
    sqlite3* Handle() const { return FDb; }

private:
    sqlite3* FDb = nullptr;
};

} // namespace Demo
