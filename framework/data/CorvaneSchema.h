#pragma once
// The schema in which the framework looks up table definitions by name. The schema unit publishes
// its instance at start-up and withdraws it at shut-down; without one no table is found.

#include <string>

class TDatabaseDef;
class TTableDef;

const TDatabaseDef* CorvaneSchema();
void SetCorvaneSchema(const TDatabaseDef* ASchema);

// The published schema's definition of ATableName (case-insensitive); nullptr without a schema or
// for a table the schema does not define.
const TTableDef* FindSchemaTable(const std::string& ATableName);
