// The stored-procedure checks against the embedded database's catalogue.

#include <gtest/gtest.h>

#include "DbStateFixture.h"
#include "framework/data/StoredProcCL.h"
#include "platform/db/DbServerRoutines.h"

namespace {

// The catalogue of a real database: a table, and two procedures registered as server routines.
class StoredProcCLTest : public DbStateTest {
protected:
    // The routines are registered before DbStateTest::SetUp and removed after its TearDown, so
    // they exist for the database's whole life in each test.
    void SetUp() override {
        // The body does nothing, because these tests only read the catalogue and never call a
        // procedure.
        const auto none = [](TDbProcedureCall&) {};
        RegisterServerProcedure("GetNextNumber",
                                {{"NumberType", ftString}, {"Identity", ftInteger, ptOutput}}, none);
        // A name with a quote inside, so the lookups show that they match the name as literal
        // text.
        RegisterServerProcedure("O'Brien", {}, none);
        DbStateTest::SetUp();
        // The column shares its name with GetNextNumber's NumberType parameter, so the tests can
        // show that a table and its columns are never taken for a procedure and its parameters.
        RunOnDatabase("CREATE TABLE Customer (NumberType INTEGER)");
        FState = TXState::Get("Catalogue", nullptr, false, true);
    }
    void TearDown() override {
        DbStateTest::TearDown();
        UnregisterServerRoutine("GetNextNumber");
        UnregisterServerRoutine("O'Brien");
    }
    TXState* FState = nullptr;
};

TEST_F(StoredProcCLTest, AProcedureExistsByNameAndType) {
    EXPECT_TRUE(TStoredProcCL::StoredProcExists(FState, "GetNextNumber"));
    EXPECT_TRUE(TStoredProcCL::StoredProcExists(FState, "getnextnumber")) << "names compare without case";
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, "Customer")) << "a table is no procedure";
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, "Nowhere"));
    EXPECT_TRUE(TStoredProcCL::StoredProcExists(FState, "O'Brien")) << "a quote is matched literally";
    // Text shaped to widen a query's condition must still find nothing.
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, "x' OR '1'='1"));
}

// Parameter names are passed bare; both input and output parameters are found.
TEST_F(StoredProcCLTest, ParametersAreLookedUpWithTheirAtSign) {
    EXPECT_TRUE(TStoredProcCL::CheckIfParameterExists(FState, "GetNextNumber", "NumberType"));
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "Customer", "NumberType"))
        << "another object's column";
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "GetNextNumber", "Other"));
    EXPECT_TRUE(TStoredProcCL::CheckIfParameterExists(FState, "GetNextNumber", "Identity")) << "an output";
}

TEST_F(StoredProcCLTest, EmptyNamesAskNothing) {
    // Records each SQL text sent through the connection. The empty list at the end shows that an
    // empty name gives false without querying.
    TRecordingDriver& driver = TRecordingDriver::Install(*FState->SQLConnection());
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, ""));
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "GetNextNumber", ""));
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "", "NumberType"));
    EXPECT_TRUE(driver.Texts.empty());
}

} // namespace
