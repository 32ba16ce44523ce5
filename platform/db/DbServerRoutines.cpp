#include "platform/db/DbServerRoutines.h"

#include <map>
#include <mutex>

#include "platform/db/DbText.h"

namespace {

struct TRoutines {
    std::mutex Lock;
    std::map<std::string, TDbServerFunctionEntry> Functions;
    std::map<std::string, TDbServerProcedure> Procedures;
};

TRoutines& Routines() {
    static TRoutines routines;
    return routines;
}

} // namespace

void RegisterServerFunction(const std::string& name, int argCount, TDbServerFunction function) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    r.Functions[dbtext::UpperCase(name)] = TDbServerFunctionEntry{name, argCount, std::move(function)};
}

void RegisterServerProcedure(const std::string& name, TDbServerProcedure procedure) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    r.Procedures[dbtext::UpperCase(name)] = std::move(procedure);
}

void UnregisterServerRoutine(const std::string& name) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    r.Functions.erase(dbtext::UpperCase(name));
    r.Procedures.erase(dbtext::UpperCase(name));
}

std::vector<TDbServerFunctionEntry> RegisteredServerFunctions() {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    std::vector<TDbServerFunctionEntry> result;
    result.reserve(r.Functions.size());
    for (const auto& [key, entry] : r.Functions)
        result.push_back(entry);
    return result;
}

std::optional<TDbServerProcedure> FindServerProcedure(const std::string& name) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    auto it = r.Procedures.find(dbtext::UpperCase(name));
    if (it == r.Procedures.end())
        return std::nullopt;
    return it->second;
}
