/*
 * Runs a stored procedure through the base dataset. Changing the procedure or schema name
 * unprepares the dataset. CreateCommand passes the driver the schema, the name and each Params
 * entry's name, type and direction. ParamBindings ties each parameter to the argument at the same
 * position, and ExecProc runs the call through ExecuteCommand.
 */
#include "platform/db/SqlStoredProc.h"

#include "platform/db/SqlConnection.h"

TSQLStoredProc::TSQLStoredProc(TComponent* AOwner) : TCustomSQLDataSet(AOwner) {}

// Setting the current name again keeps the prepared command. A different name calls
// SetPrepared(false) before it is stored.
void TSQLStoredProc::SetStoredProcName(const std::string& value) {
    if (value == FStoredProcName)
        return;
    SetPrepared(false);
    FStoredProcName = value;
}

void TSQLStoredProc::SetSchemaName(const std::string& value) {
    if (value == FSchemaName)
        return;
    SetPrepared(false);
    FSchemaName = value;
}

int TSQLStoredProc::ExecProc() {
    return ExecuteCommand();
}

// Throws before the connection is touched when no name is set. A closed connection is opened
// before the driver prepares the call.
std::unique_ptr<IDbDriverCommand> TSQLStoredProc::CreateCommand(TSQLConnection& connection) {
    if (FStoredProcName.empty())
        DatabaseError("No stored procedure name");
    std::vector<TDbProcParamDesc> params;
    params.reserve(static_cast<size_t>(Params().Count()));
    for (int i = 0; i < Params().Count(); ++i) {
        const TParam& param = Params()[i];
        params.push_back({param.Name(), param.DataType(), param.ParamType()});
    }
    if (!connection.Connected())
        connection.Open();
    return connection.Driver().PrepareProc(FSchemaName, FStoredProcName, params);
}

// Binds parameter i to position i: three Params give {0, 1, 2}. The resize on each call follows
// any change in Params().Count().
const std::vector<int>& TSQLStoredProc::ParamBindings() {
    FBindings.resize(static_cast<size_t>(Params().Count()));
    for (int i = 0; i < Params().Count(); ++i)
        FBindings[static_cast<size_t>(i)] = i;
    return FBindings;
}
