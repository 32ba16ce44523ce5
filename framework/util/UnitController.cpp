#include "framework/util/UnitController.h"

#include <algorithm>
#include <exception>
#include <tuple>

#include "framework/util/SystemTL.h"

namespace {

std::string MessageOf(const std::exception_ptr& error) {
    try {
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

std::vector<size_t> TUnitSequence::Ordered() const {
    std::vector<size_t> result(FUnits.size());
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = i;
    std::sort(result.begin(), result.end(), [this](size_t a, size_t b) {
        const TUnitInfo& x = FUnits[a].Info;
        const TUnitInfo& y = FUnits[b].Info;
        return std::tie(x.Rank, x.Order, x.Name) < std::tie(y.Rank, y.Order, y.Name);
    });
    return result;
}

void TUnitSequence::Startup() {
    std::vector<size_t> startedNow;
    for (size_t index : Ordered()) {
        Entry& unit = FUnits[index];
        if (unit.Started)
            continue;
        try {
            if (unit.Info.Initialization)
                unit.Info.Initialization();
        } catch (...) {
            const std::string reason = MessageOf(std::current_exception());
            StopInReverse(startedNow, nullptr);
            throw ECorvaneException("TUnitSequence", "Startup",
                                    "Initialization of unit " + unit.Info.Name + " failed: " + reason);
        }
        unit.Started = true;
        startedNow.push_back(index);
    }
}

void TUnitSequence::StopInReverse(const std::vector<size_t>& units, std::string* firstError) {
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        Entry& unit = FUnits[*it];
        if (!unit.Started)
            continue;
        unit.Started = false;
        try {
            if (unit.Info.Finalization)
                unit.Info.Finalization();
        } catch (...) {
            if (firstError != nullptr && firstError->empty())
                *firstError = "Finalization of unit " + unit.Info.Name +
                              " failed: " + MessageOf(std::current_exception());
        }
    }
}

void TUnitSequence::Shutdown() {
    std::string firstError;
    StopInReverse(Ordered(), &firstError);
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
    for (size_t index : Ordered())
        result.push_back(FUnits[index].Info.Name);
    return result;
}

TUnitSequence& UnitSequence() {
    static TUnitSequence sequence;
    return sequence;
}

TUnitRegistration::TUnitRegistration(std::string AName, TUnitRank ARank, int AOrder,
                                     std::function<void()> AInitialization,
                                     std::function<void()> AFinalization) {
    UnitSequence().Register(
        TUnitInfo{std::move(AName), ARank, AOrder, std::move(AInitialization), std::move(AFinalization)});
}
