/*
 * Tests TUnitSequence, which runs the units' initializers in registration order and their
 * finalizers in reverse. The fixture's Add registers a unit whose callbacks log "+name" and
 * "-name" and can be made to throw. Each test compares that log with the expected call order:
 * plain runs, repeated calls, rollback after a failed start, a shutdown that continues past
 * failures, and duplicate names.
 */
#include "framework/util/UnitController.h"
#include "support/TestUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/util/SystemTL.h"

namespace {

class UnitSequenceTest : public ::testing::Test {
protected:
    // The initializer throws before logging, so a failing unit never shows "+name"; the finalizer
    // logs before throwing, so a failing unit still shows "-name".
    void Add(const std::string& name, bool failInit = false, bool failDone = false) {
        Sequence.Register(TUnitInfo{name,
                                    [this, name, failInit] {
                                        if (failInit)
                                            throw Exception("disk on fire");
                                        Log.push_back("+" + name);
                                    },
                                    [this, name, failDone] {
                                        Log.push_back("-" + name);
                                        if (failDone)
                                            throw Exception("still burning");
                                    }});
    }

    TUnitSequence Sequence;
    std::vector<std::string> Log;
};

TEST_F(UnitSequenceTest, StartsInTheOrderAddedAndStopsInReverse) {
    Add("FileLog");
    Add("Schema");
    Add("Export");

    Sequence.Startup();
    Sequence.Shutdown();

    EXPECT_EQ(Log,
              (std::vector<std::string>{"+FileLog", "+Schema", "+Export", "-Export", "-Schema", "-FileLog"}));
    EXPECT_EQ(Sequence.Names(), (std::vector<std::string>{"FileLog", "Schema", "Export"}));
}

TEST_F(UnitSequenceTest, StartupAndShutdownAreIdempotent) {
    Add("A");
    Sequence.Startup();
    // A second Startup or Shutdown in a row does nothing, which is why each callback appears once
    // in the log.
    Sequence.Startup();
    EXPECT_TRUE(Sequence.IsStarted("A"));
    Sequence.Shutdown();
    Sequence.Shutdown();
    EXPECT_FALSE(Sequence.IsStarted("A"));
    EXPECT_EQ(Log, (std::vector<std::string>{"+A", "-A"}));

    // A new load after an unload starts the unit again.
    Sequence.Startup();
    EXPECT_TRUE(Sequence.IsStarted("A"));
}

// When a unit fails to start, the units already started are finalized in reverse and later units
// never start. The error is rewrapped with the failing unit's name before the original text.
TEST_F(UnitSequenceTest, FailingInitializationStopsStartupAndUndoesStartedUnits) {
    Add("A");
    Add("B");
    Add("Bad", /*failInit=*/true);
    Add("Later");

    try {
        Sequence.Startup();
        FAIL() << "Startup did not raise";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message(), "TUnitSequence.Startup: Initialization of unit Bad failed: disk on fire");
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"+A", "+B", "-B", "-A"}));
    for (const char* name : {"A", "B", "Bad", "Later"})
        EXPECT_FALSE(Sequence.IsStarted(name)) << name;
}

// Shutdown goes on past a failing unit, so every unit is finalized. Running in reverse, C fails
// first, and only C's failure is in the message although B also throws.
TEST_F(UnitSequenceTest, ShutdownStopsEveryUnitAndReportsTheFirstFailure) {
    Add("A");
    Add("B", false, /*failDone=*/true);
    Add("C", false, /*failDone=*/true);
    Sequence.Startup();

    try {
        Sequence.Shutdown();
        FAIL() << "Shutdown did not raise";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message(), "TUnitSequence.Shutdown: Finalization of unit C failed: still burning");
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"+A", "+B", "+C", "-C", "-B", "-A"}));
}

TEST_F(UnitSequenceTest, RefusesADuplicateName) {
    Add("A");
    // Register raises at once for a second unit of the same name.
    EXPECT_THROW(Add("A"), ECorvaneException);
}

TEST(UnitSequence, TheFrameworkListStartsTheUtilityUnitsBeforeTheQueryLayer) {
    // Reads the shared list without starting it; only presence and one relative order are checked,
    // so other units may be added around them.
    const std::vector<std::string> names = TestUnits().Names();
    const auto at = [&names](const char* unit) { return std::find(names.begin(), names.end(), unit); };
    for (const char* unit : {"FileLog", "SystemKL", "CorvaneBroadcaster", "DbAdaptDBX", "Poolable"})
        EXPECT_NE(at(unit), names.end()) << unit;
    EXPECT_LT(at("DbAdaptDBX"), at("Poolable"));
}

} // namespace
