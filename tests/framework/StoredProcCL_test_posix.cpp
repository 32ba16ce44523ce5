// The stored-procedure checks against catalogue tables of the same shape as the server's.

#include <gtest/gtest.h>

#include "DbStateFixture.h"
#include "framework/data/StoredProcCL.h"

namespace {

class StoredProcCLTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase("CREATE TABLE sysobjects (id INTEGER, name TEXT, xtype TEXT COLLATE NOCASE);"
                      "CREATE TABLE syscolumns (id INTEGER, name TEXT);"
                      "INSERT INTO sysobjects VALUES (1, 'GetNextNumber', 'P'), (2, 'Customer', 'U'),"
                      " (3, 'O''Brien', 'P');"
                      "INSERT INTO syscolumns VALUES (1, '@NumberType'), (2, 'NumberType')");
        FState = TXState::Get("Catalogue", nullptr, false, true);
    }
    TXState* FState = nullptr;
};

TEST_F(StoredProcCLTest, AProcedureExistsByNameAndType) {
    EXPECT_TRUE(TStoredProcCL::StoredProcExists(FState, "GetNextNumber"));
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, "Customer")) << "a table is no procedure";
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, "Nowhere"));
    EXPECT_TRUE(TStoredProcCL::StoredProcExists(FState, "O'Brien")) << "a quote is matched literally";
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, "x' OR '1'='1"));
}

TEST_F(StoredProcCLTest, ParametersAreLookedUpWithTheirAtSign) {
    EXPECT_TRUE(TStoredProcCL::CheckIfParameterExists(FState, "GetNextNumber", "NumberType"));
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "Customer", "NumberType"))
        << "another object's column";
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "GetNextNumber", "Other"));
}

TEST_F(StoredProcCLTest, EmptyNamesAskNothing) {
    TRecordingDriver& driver = TRecordingDriver::Install(*FState->SQLConnection());
    EXPECT_FALSE(TStoredProcCL::StoredProcExists(FState, ""));
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "GetNextNumber", ""));
    EXPECT_FALSE(TStoredProcCL::CheckIfParameterExists(FState, "", "NumberType"));
    EXPECT_TRUE(driver.Texts.empty());
}

} // namespace
