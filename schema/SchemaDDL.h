#pragma once
// CREATE TABLE statements for the 317 tables of the catalogue, in list order, one table each.

#include <span>
#include <string_view>

namespace SchemaDDL {

// SQLite: every table is created as "dbo"."Name"; run the statements on a connection that has the
// database attached as schema dbo (ATTACH DATABASE '<file>' AS dbo). Text columns are COLLATE NOCASE;
// a table's auto-increment column is its rowid, numbered on insert as on the server.
std::span<const std::string_view> SQLiteStatements();

// SQL Server: every table is created as [dbo].[Name] in the current database.
std::span<const std::string_view> SqlServerStatements();

} // namespace SchemaDDL
