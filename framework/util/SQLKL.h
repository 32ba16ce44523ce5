#pragma once
// SQL Server vocabulary: catalogue type codes, server type names, agent job states and
// constraint kinds.

#include <array>
#include <cstddef>

#include "framework/util/SQLTL.h"

// The catalogue's type code (column xtype of its object table) of each object kind.
extern const std::array<const char*, SQLObjectTypeCount> SQLObjectTypeCodes;

constexpr std::size_t SQLServerTypeCount = 24;
// The server's column types; the last entry, "None", stands for a type not in the table.
extern const std::array<const char*, SQLServerTypeCount> SQLServerTypeNames;
// For each server type, the name of the data layer's field type that holds its values.
extern const std::array<const char*, SQLServerTypeCount> SQLServerFieldTypeNames;
// For each server type, the variable type that generated source code declares for it.
extern const std::array<const char*, SQLServerTypeCount> SQLServerVariableTypeNames;

// By the agent's current execution status of a job, 0 to 7.
extern const std::array<const char*, 8> SQLAgentJobStateNames;

extern const std::array<const char*, 4> SQLConstraintKindNames;
