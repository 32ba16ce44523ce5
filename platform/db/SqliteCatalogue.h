#pragma once
// The server's object catalogue on the embedded engine: per-connection temporary tables and views
// of the names the server's catalogue has (sysobjects, syscolumns, systypes, sysusers and
// INFORMATION_SCHEMA.COLUMNS as information_schema_columns), built over sqlite_master,
// pragma_table_info and the registered server routines. Tables are xtype 'U', views 'V',
// triggers 'TR' (parent_obj: their table), procedures 'P' and functions 'FN'; names compare
// without regard to case, as under the server's default collation. Both drivers run these
// statements when a connection opens.

#include <string>
#include <vector>

#include "platform/db/DbServerRoutines.h"

std::vector<std::string> SqliteCatalogueStatements(const std::vector<TDbServerRoutine>& routines);
