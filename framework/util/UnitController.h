#pragma once
// The library's start-up and shut-down sequence. Every unit that owns process-wide objects
// registers its Initialization and Finalization under the load step it belongs to; Startup()
// runs them in step order and Shutdown() in reverse. Nothing relies on the order of C++ static
// constructors: registration only records the unit, the sequence decides the order.

#include <functional>
#include <string>
#include <vector>

// The load steps, in the order the library starts them.
enum class TUnitRank {
    urUtility,           // utility units (exception, constants, logger, observer, broadcaster, ...)
    urSqlServerAdapter,  // the SQL Server adapter with its client-library probe
    urSchema,            // the schema unit, which creates CorvaneDef
    urQueryLayer,        // the query layer and the pools
    urSettingsConstants, // the settings constants, which check their table
    urDomain,            // the remaining domain units
    urOcr,               // the OCR layout names
    urExport,            // the export unit, last
};

// One registered unit. Order sorts units within a rank (lower first); equal ranks and orders
// fall back to the unit name so that the sequence never depends on registration order.
struct TUnitInfo {
    std::string Name;
    TUnitRank Rank;
    int Order;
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

    // Adds a unit; a name registered twice raises ECorvaneException.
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
    // Indices into FUnits in start-up order.
    std::vector<size_t> Ordered() const;
    void StopInReverse(const std::vector<size_t>& units, std::string* firstError);

    std::vector<Entry> FUnits;
};

// The library's own sequence, called by the plug-in's load and unload hooks and by test fixtures.
TUnitSequence& UnitSequence();

// Registers a unit's controller in UnitSequence() from a namespace-scope object of its unit:
//   const TUnitRegistration Registration("SystemKL", TUnitRank::urUtility, 20,
//                                        TUnitController::Initialization, TUnitController::Finalization);
class TUnitRegistration {
public:
    TUnitRegistration(std::string AName, TUnitRank ARank, int AOrder, std::function<void()> AInitialization,
                      std::function<void()> AFinalization);
};
