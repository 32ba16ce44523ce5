/*
 * Tests the login-info class's history copy and the personnel unit's globals. The grid columns and
 * name tables are filled when TestUnits starts, using any resource translations set beforehand.
 * The master login name and password come from environment variables, read at startup and compared
 * without regard to case. TearDown clears the units, the translations and both variables, so that
 * no test sees another's settings.
 */
#include <gtest/gtest.h>

#include "domain/session/PersonelKL.h"
#include "framework/util/UnitController.h"
#include "platform/os/Environment.h"
#include "platform/rtl/ResourceStrings.h"
#include "support/TestUnits.h"

namespace {

// The setters copy the current values into Old before writing, even when the value does not
// change. The copy has no Old of its own. SetProjectID writes without copying, so Old keeps 0. A
// class built with false has no copy at all.
TEST(LoginInfoClass, SettersKeepThePreviousValueInOld) {
    TLoginInfoClass info(true);
    ASSERT_NE(info.Old(), nullptr);
    EXPECT_EQ(info.Old()->Old(), nullptr) << "the copy has no copy of its own";
    info.SetUserId(5);
    info.SetUserId(7);
    EXPECT_EQ(info.UserId(), 7);
    EXPECT_EQ(info.Old()->UserId(), 5);
    info.SetArea(afExecCashier);
    info.SetArea(afExecCashier);
    EXPECT_EQ(info.Old()->Area(), afExecCashier) << "copied also when the value stays";
    info.SetUserLogin("anne");
    EXPECT_EQ(info.Old()->UserLogin(), "");
    info.SetProjectID(3);
    EXPECT_EQ(info.Old()->ProjectID(), 0) << "written directly";

    TLoginInfoClass plain(false);
    EXPECT_EQ(plain.Old(), nullptr);
    plain.SetUserId(9);
    EXPECT_EQ(plain.UserId(), 9);
}

class PersonelKLTest : public ::testing::Test {
protected:
    void TearDown() override {
        TestUnits().Shutdown();
        ClearResourceTranslations();
        SetEnvironmentValue("CORVANE_MASTER_USERNAME", "");
        SetEnvironmentValue("CORVANE_MASTER_PASSWORD", "");
    }
};

// The translation is set before Startup, because the captions are taken when the units start. Only
// LastName has a sort order, and the first column has a width of -1.
TEST_F(PersonelKLTest, TheGridColumnsTakeTheSchemasNamesAndTheLoadedCaptions) {
    SetResourceTranslation("PersonelKL.FirstName", "Fornavn");
    TestUnits().Startup();
    EXPECT_EQ(PersonelColumns[0].FieldName, "UserIDCode");
    EXPECT_EQ(PersonelColumns[0].Width, -1);
    EXPECT_EQ(PersonelColumns[1].Caption, "Fornavn");
    EXPECT_EQ(PersonelColumns[2].FieldName, "LastName");
    EXPECT_EQ(PersonelColumns[2].SortOrder, sortAscending);
    EXPECT_EQ(PersonelColumns[23].FieldName, "WorkDayEnd");
    for (const TColumnProperty& column : PersonelColumns) {
        EXPECT_TRUE(column.Field.empty());
        EXPECT_FALSE(column.LookUp);
        if (column.FieldName != "LastName") {
            EXPECT_EQ(column.SortOrder, sortNone) << column.FieldName;
        }
    }
    EXPECT_STREQ(UserGroupNames[ugHalmbury], "Halmbury");
    EXPECT_STREQ(LoginParamNames[9], "Project");
}

// The variables are read at Startup, which is why the units are shut down and started again after
// setting them. Without them nothing matches, not even empty texts. The whole text must match, so
// "Sesame" fails.
TEST_F(PersonelKLTest, TheMasterLoginMatchesIgnoringCaseOnlyWhenConfigured) {
    TestUnits().Startup();
    EXPECT_FALSE(MasterUserName().has_value());
    EXPECT_FALSE(SameAsMasterUserName(""));
    EXPECT_FALSE(SameAsMasterPassword(""));
    TestUnits().Shutdown();

    SetEnvironmentValue("CORVANE_MASTER_USERNAME", "Maker");
    SetEnvironmentValue("CORVANE_MASTER_PASSWORD", "Sesam");
    TestUnits().Startup();
    EXPECT_TRUE(SameAsMasterUserName("MAKER"));
    EXPECT_TRUE(SameAsMasterPassword("sesam"));
    EXPECT_FALSE(SameAsMasterPassword("Sesame"));
}

} // namespace
