#pragma once
// The kinds of object in the SQL Server catalogue, as its object table tells them apart.

#include <cstddef>

enum TSQLObjectType {
    sotCHECKConstraint,
    sotDEFAULTConstraint,
    sotFOREIGNKEYConstraint,
    sotLog,
    sotStoredProcedure,
    sotPRIMARYKEYConstraint,
    sotReplicationFilterStoredProcedure,
    sotSystemTable,
    sotTrigger,
    sotUserTable,
    sotUNIQUEConstraint,
    sotView,
    sotExtendedStoredProcedure
};
constexpr std::size_t SQLObjectTypeCount = 13;
