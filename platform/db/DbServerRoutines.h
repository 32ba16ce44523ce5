#pragma once
// The registry of server routines: functions and procedures that the server holds and the
// embedded engine has not, offered on the SQLite path as C++ implementations.
//
// A unit registers each routine once, at its start-up and before connections open, by name
// (case-insensitive, without schema) with its parameters in call order:
//
//   RegisterServerFunction("IsHotelInHotelList", {{"HotelNumber", ftInteger}, {"HotelList", ftString}},
//                          [](const std::vector<Variant>& args) { return Variant(...); });
//   RegisterServerProcedure("GetNextNumber", {{"TableName", ftString}, {"Identity", ftInteger, ptOutput}},
//                           [](TDbProcedureCall& call) { call.Values[1] = ...; });
//
// A connection opened afterwards calls a function from any text (`dbo.Name(args)` or `Name(args)`)
// and runs a procedure through a stored-procedure command or an EXEC statement. The catalogue views
// list each routine in sysobjects (xtype 'FN' or 'P') and its parameters, named "@" + Name, in
// syscolumns, as the server lists its own. Unregister it at the unit's shut-down. A function
// registered under the name of a catalogue function the dialect answers itself (object_id,
// OBJECTPROPERTY, user_name) replaces the dialect's answer.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DbDriver.h"
#include "platform/rtl/Variant.h"

// A scalar function usable in texts; args come in the order of the registered parameters.
using TDbServerFunction = std::function<Variant(const std::vector<Variant>& args)>;

// A procedure call: the parameters in call order (output values are set in Values), the driver
// connection to work on and, optionally, the rows the procedure selects: a command prepared on
// Connection with its values bound, which the driver then runs.
struct TDbProcedureCall {
    IDbDriverConnection& Connection;
    const std::vector<TDbProcParamDesc>& Params;
    std::vector<Variant>& Values;
    std::unique_ptr<IDbDriverCommand> ResultSet;
    int64_t RowsAffected = 0;
};
using TDbServerProcedure = std::function<void(TDbProcedureCall& call)>;

// A routine's parameter as the catalogue lists it; Name is without its "@".
struct TDbRoutineParam {
    std::string Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptInput;
};

struct TDbServerRoutine {
    std::string Name;
    std::vector<TDbRoutineParam> Params;
    // Exactly one of the two is set.
    TDbServerFunction Function;
    TDbServerProcedure Procedure;
};

void RegisterServerFunction(const std::string& name, std::vector<TDbRoutineParam> params,
                            TDbServerFunction function);
void RegisterServerProcedure(const std::string& name, std::vector<TDbRoutineParam> params,
                             TDbServerProcedure procedure);
void UnregisterServerRoutine(const std::string& name);

// Every registered routine, ordered by name.
std::vector<TDbServerRoutine> RegisteredServerRoutines();
std::optional<TDbServerRoutine> FindServerProcedure(const std::string& name);
bool ServerFunctionRegistered(const std::string& name);
