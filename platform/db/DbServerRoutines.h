#pragma once
// Server functions and procedures offered by the embedded driver as C++ implementations, by
// name (case-insensitive, without schema). Register them before connections open.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DbDriver.h"
#include "platform/rtl/Variant.h"

// A scalar function usable in texts: `Name(args...)`.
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

// argCount -1 takes any number of arguments.
void RegisterServerFunction(const std::string& name, int argCount, TDbServerFunction function);
void RegisterServerProcedure(const std::string& name, TDbServerProcedure procedure);
void UnregisterServerRoutine(const std::string& name);

struct TDbServerFunctionEntry {
    std::string Name;
    int ArgCount;
    TDbServerFunction Function;
};
std::vector<TDbServerFunctionEntry> RegisteredServerFunctions();
std::optional<TDbServerProcedure> FindServerProcedure(const std::string& name);
