#include "framework/util/UnitController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/log/FileLog.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "framework/util/SystemTL.h"

namespace {

class UnitSequenceTest : public ::testing::Test {
protected:
    void Add(const std::string& name, TUnitRank rank, int order, bool failInit = false,
             bool failDone = false) {
        Sequence.Register(TUnitInfo{name, rank, order,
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

TEST_F(UnitSequenceTest, StartsByRankAndOrderAndStopsInReverse) {
    // Registered out of order on purpose: the sequence, not registration, decides.
    Add("Export", TUnitRank::urExport, 0);
    Add("Schema", TUnitRank::urSchema, 0);
    Add("Broadcaster", TUnitRank::urUtility, 30);
    Add("Domain", TUnitRank::urDomain, 0);
    Add("FileLog", TUnitRank::urUtility, 10);

    Sequence.Startup();
    Sequence.Shutdown();

    const std::vector<std::string> expected = {"+FileLog",     "+Broadcaster", "+Schema", "+Domain",
                                               "+Export",      "-Export",      "-Domain", "-Schema",
                                               "-Broadcaster", "-FileLog"};
    EXPECT_EQ(Log, expected);
}

TEST_F(UnitSequenceTest, StartupAndShutdownAreIdempotent) {
    Add("A", TUnitRank::urUtility, 0);
    Sequence.Startup();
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

TEST_F(UnitSequenceTest, FailingInitializationStopsStartupAndUndoesStartedUnits) {
    Add("A", TUnitRank::urUtility, 0);
    Add("B", TUnitRank::urSchema, 0);
    Add("Bad", TUnitRank::urQueryLayer, 0, /*failInit=*/true);
    Add("Later", TUnitRank::urExport, 0);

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

TEST_F(UnitSequenceTest, ShutdownStopsEveryUnitAndReportsTheFirstFailure) {
    Add("A", TUnitRank::urUtility, 0);
    Add("B", TUnitRank::urSchema, 0, false, /*failDone=*/true);
    Add("C", TUnitRank::urExport, 0, false, /*failDone=*/true);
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
    Add("A", TUnitRank::urUtility, 0);
    EXPECT_THROW(Add("A", TUnitRank::urDomain, 0), ECorvaneException);
}

TEST(UnitSequence, RegistersTheFrameworkUtilityUnits) {
    // Units register from their own files; using a unit links it in.
    static_cast<void>(FileLoggerInstance());
    static_cast<void>(CorvaneBroadcasterAvailable());
    const std::vector<std::string> names = UnitSequence().Names();
    for (const char* unit : {"FileLog", "SystemKL", "CorvaneBroadcaster"})
        EXPECT_NE(std::find(names.begin(), names.end(), unit), names.end()) << unit;
}

} // namespace
