#pragma once
// How a program reaches the demo database: through SQLite's own driver where the build has it,
// otherwise through an ODBC driver for SQLite, with the database's name as that driver opens it.

#include "platform/db/SqlConnection.h"

#include <string>

namespace Demo {

struct TDemoConnection {
    // "sqlite" or "odbc"
    std::string DriverName;
    // The ODBC driver's registered name; empty for "sqlite".
    std::string OdbcDriver;
    std::string Database;
};

// The ODBC driver for SQLite that the Windows build uses, by its registered name.
inline constexpr const char* kDemoOdbcDriver = "SQLite3";

// The demo database's file in Folder.
std::string DemoDatabaseFile(const std::string& Folder);

// The connection to DatabaseFile: through OdbcDriver when one is named, otherwise through
// SQLite's own driver (Windows has none: there it is always ODBC, by default kDemoOdbcDriver).
TDemoConnection DemoConnection(const std::string& DatabaseFile, const std::string& OdbcDriver = {});

// Opens Target on the demo database.
void Connect(TSQLConnection& Target, const TDemoConnection& Connection);

// Folder/UserId.Sys naming the connection, so that the plug-in's default state opens the same
// database.
void WriteConnectionSettings(const std::string& Folder, const TDemoConnection& Connection);

} // namespace Demo
