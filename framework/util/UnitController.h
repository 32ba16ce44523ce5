#pragma once
// The library's start-up and shut-down sequence. Each layer lists its units in start-up order in
// one file (framework/units, schema/SchemaUnits, domain/units, export/unit/ExportUnits); the
// plug-in's load hook and the test programs add those lists to a TUnitSequence in the layers'
// order. Startup() runs the units in the order added, Shutdown() in reverse. Nothing relies on
// the order of C++ static constructors.

#include <functional>
#include <string>
#include <vector>

// One unit: its name for messages, and its start-up and shut-down code. A unit's header declares
// a function giving it (FileLogUnit(), ...), which its layer's list adds.
struct TUnitInfo {
    std::string Name;
    std::function<void()> Initialization;
    std::function<void()> Finalization;
};

// An ordered list of units with their start state. Startup() and Shutdown() are idempotent:
// a started unit is not started again, a stopped one not stopped again.
class TUnitSequence {
public:
    TUnitSequence() = default;
    TUnitSequence(const TUnitSequence&) = delete;
    TUnitSequence& operator=(const TUnitSequence&) = delete;

    // Adds a unit after the ones added so far; a name added twice raises ECorvaneException.
    void Register(TUnitInfo AUnit);

    // Starts every unit not yet started, in order. When an Initialization raises, the units this
    // call started are shut down in reverse and ECorvaneException names the failing unit.
    void Startup();
    // Stops every started unit in reverse order. Every unit is stopped even when one raises;
    // afterwards the first failure is raised as ECorvaneException naming its unit.
    void Shutdown();

    bool IsStarted(const std::string& AName) const;
    // The unit names in start-up order.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        TUnitInfo Info;
        bool Started = false;
    };
    // Stops the started ones of the given indices into FUnits, last first.
    void StopInReverse(const std::vector<size_t>& AUnits, std::string* AFirstError);

    std::vector<Entry> FUnits;
};
