/*
 * Runs units' start-up functions in registration order and their shut-down functions in reverse.
 * Register keeps unit names unique. Startup initializes each unit not yet started; if one fails,
 * it stops the units it started in that call and then raises. Shutdown finalizes the started units
 * last-first through StopInReverse, carries on past failures and raises the first failure at the
 * end.
 */
#include "framework/util/UnitController.h"

#include <exception>

#include "framework/util/SystemTL.h"

namespace {

std::string MessageOf(const std::exception_ptr& error) {
    try {
        // Rethrowing is the only way to reach the stored exception; anything not derived from
        // std::exception gets a fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

void TUnitSequence::Register(TUnitInfo AUnit) {
    for (const Entry& e : FUnits) {
        if (e.Info.Name == AUnit.Name)
            throw ECorvaneException("TUnitSequence", "Register",
                                    "Unit " + AUnit.Name + " is already registered");
    }
    FUnits.push_back(Entry{std::move(AUnit)});
}

void TUnitSequence::Startup() {
    std::vector<size_t> startedNow;
    for (size_t index = 0; index < FUnits.size(); ++index) {
        Entry& unit = FUnits[index];
        if (unit.Started)
            continue;
        try {
            // A unit without an Initialization still counts as started.
            if (unit.Info.Initialization)
                unit.Info.Initialization();
        } catch (...) {
            const std::string reason = MessageOf(std::current_exception());
            // Units started by earlier calls stay started, and finalization errors in this
            // rollback are dropped, so the initialization error is the one raised.
            StopInReverse(startedNow, nullptr);
            throw ECorvaneException("TUnitSequence", "Startup",
                                    "Initialization of unit " + unit.Info.Name + " failed: " + reason);
        }
        unit.Started = true;
        startedNow.push_back(index);
    }
}

void TUnitSequence::StopInReverse(const std::vector<size_t>& AUnits, std::string* AFirstError) {
    for (auto it = AUnits.rbegin(); it != AUnits.rend(); ++it) {
        Entry& unit = FUnits[*it];
        if (!unit.Started)
            continue;
        // Started is cleared before Finalization runs, so a unit whose Finalization throws still
        // counts as stopped and is not finalized twice.
        unit.Started = false;
        try {
            if (unit.Info.Finalization)
                unit.Info.Finalization();
        } catch (...) {
            // Only the first failure is kept; the remaining units are still finalized.
            if (AFirstError != nullptr && AFirstError->empty())
                *AFirstError = "Finalization of unit " + unit.Info.Name +
                               " failed: " + MessageOf(std::current_exception());
        }
    }
}

void TUnitSequence::Shutdown() {
    std::vector<size_t> all(FUnits.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::string firstError;
    StopInReverse(all, &firstError);
    if (!firstError.empty())
        throw ECorvaneException("TUnitSequence", "Shutdown", firstError);
}

bool TUnitSequence::IsStarted(const std::string& AName) const {
    for (const Entry& e : FUnits) {
        if (e.Info.Name == AName)
            return e.Started;
    }
    return false;
}

std::vector<std::string> TUnitSequence::Names() const {
    std::vector<std::string> result;
    for (const Entry& e : FUnits)
        result.push_back(e.Info.Name);
    return result;
}
