/*
 * Keeps the registered server routines in one process-wide map keyed by the upper-cased name, with
 * a mutex around every access so registration and lookups from different threads do not
 * interleave. Lookups hand out copies, so unregistering later does not disturb a caller already
 * holding a routine.
 */
#include "platform/db/DbServerRoutines.h"

#include <map>
#include <mutex>

#include "platform/db/DbText.h"

namespace {

struct TRoutines {
    std::mutex Lock;
    std::map<std::string, TDbServerRoutine> ByName;
};

TRoutines& Routines() {
    // A function-local static is built on first use, so registering from another unit's start-up
    // code does not depend on the order of static initialisation.
    static TRoutines routines;
    return routines;
}

void Register(TDbServerRoutine routine) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    const std::string key = dbtext::UpperCase(routine.Name);
    // Registering a name again, in any letter case, replaces the earlier routine, whether function
    // or procedure.
    r.ByName[key] = std::move(routine);
}

} // namespace

void RegisterServerFunction(const std::string& name, std::vector<TDbRoutineParam> params,
                            TDbServerFunction function) {
    Register(TDbServerRoutine{name, std::move(params), std::move(function), nullptr});
}

void RegisterServerProcedure(const std::string& name, std::vector<TDbRoutineParam> params,
                             TDbServerProcedure procedure) {
    Register(TDbServerRoutine{name, std::move(params), nullptr, std::move(procedure)});
}

void UnregisterServerRoutine(const std::string& name) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    r.ByName.erase(dbtext::UpperCase(name));
}

std::vector<TDbServerRoutine> RegisteredServerRoutines() {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    std::vector<TDbServerRoutine> result;
    result.reserve(r.ByName.size());
    for (const auto& [key, routine] : r.ByName)
        result.push_back(routine);
    return result;
}

std::optional<TDbServerRoutine> FindServerProcedure(const std::string& name) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    auto it = r.ByName.find(dbtext::UpperCase(name));
    // A name registered as a function is not found here, even though it shares the map with
    // procedures.
    if (it == r.ByName.end() || !it->second.Procedure)
        return std::nullopt;
    return it->second;
}

bool ServerFunctionRegistered(const std::string& name) {
    TRoutines& r = Routines();
    std::lock_guard guard(r.Lock);
    auto it = r.ByName.find(dbtext::UpperCase(name));
    return it != r.ByName.end() && it->second.Function;
}
