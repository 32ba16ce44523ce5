/*
 * Answers catalogue questions about stored procedures by counting rows in the server's system
 * tables, with the names bound as query parameters. Both checks share one counting helper.
 */
#include "framework/data/StoredProcCL.h"

#include "framework/data/DataComponents.h"

namespace {

// Runs the count on AState and returns its first field, or 0 when no row comes back. ParamName is
// bound only when one is given.
int CountOf(TXState* AState, const std::string& ASelect, const std::string& AProcName,
            const std::string& AParamName = {}) {
    TExtSQLQuery query(nullptr, AState);
    query.SQL().SetText(ASelect);
    query.Params().ParamByName("ProcName").SetAsString(AProcName);
    if (!AParamName.empty())
        query.Params().ParamByName("ParamName").SetAsString(AParamName);
    query.Open();
    return query.Eof() ? 0 : query.Fields()[0].AsInteger();
}

} // namespace

bool TStoredProcCL::StoredProcExists(TXState* AState, const std::string& AStoredProcName) {
    if (AStoredProcName.empty())
        return false;
    return CountOf(AState,
                   "/*TStoredProcCL.StoredProcExists*/SELECT COUNT(*) FROM sysobjects WITH (NOLOCK) "
                   "WHERE name = :ProcName AND xType = 'p'",
                   AStoredProcName) > 0;
}

bool TStoredProcCL::CheckIfParameterExists(TXState* AState, const std::string& AStoredProcName,
                                           const std::string& AParameterName) {
    if (AStoredProcName.empty() || AParameterName.empty())
        return false;
    // A row matching ProcName and the "@"-prefixed name counts. Unlike StoredProcExists, this
    // query does not filter on the object's type.
    return CountOf(AState,
                   "/*TStoredProcCL.CheckIfParameterExists*/SELECT COUNT(*) FROM syscolumns c WITH (NOLOCK) "
                   "JOIN sysobjects o WITH (NOLOCK) ON o.id = c.id "
                   "WHERE o.name = :ProcName AND c.name = :ParamName",
                   AStoredProcName, "@" + AParameterName) > 0;
}
