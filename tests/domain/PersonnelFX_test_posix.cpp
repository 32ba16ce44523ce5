// The personnel's login selections and look-ups on a real SQLite database, the texts they send,
// and the master-login test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsDbFixture.h"
#include "domain/session/PersonnelFX.h"

namespace {

// Bo's NULL ActivePerson and MarkAsDeleted count as active and not deleted, because he is found.
// Department 30 is marked as deleted.
class PersonnelFXTest : public SettingsDbTest {
protected:
    void SetUp() override {
        SettingsDbTest::SetUp();
        CreateTables({"Personel", "PersonelDepartmentsXtab", "Departments", "ConferenceRooms"});
        // Anna works at hotels 1 and 2, Bo at hotel 1 and in a deleted department, Carl is
        // inactive, Dag is deleted, Eva (an automatic day user) has no department.
        RunOnDatabase(
            "INSERT INTO Personel (UserIDNumber, UserIDCode, PASSWD, ActivePerson, MarkAsDeleted, "
            "UserTypeNumber) VALUES (1, 'Anna', 'a', 1, 0, 1), (2, 'bo', 'b', NULL, NULL, 1), "
            "(3, 'carl', 'c', 0, 0, 1), (4, 'dag', 'd', 1, 1, 2), (5, 'eva', 'e', 1, 0, 3);"
            "INSERT INTO Departments (PK_Department, HotelNumber, MarkAsDeleted) VALUES "
            "(10, 1, 0), (20, 2, 0), (30, 1, 1);"
            "INSERT INTO PersonelDepartmentsXtab (UserIDNumber, FK_Department) VALUES "
            "(1, 10), (1, 20), (2, 10), (2, 30), (3, 10), (4, 10);"
            "UPDATE Personel SET FirstName = 'Anna', LastName = 'Berg', FK_HallNumber = 40, "
            "LastWareGroupNumber = 6 WHERE UserIDNumber = 1;"
            "INSERT INTO ConferenceRooms (ConferenceRoomNumber, ConferenceRoomTypeNumber) VALUES (40, 8)");
    }

    // The rows as "user/department;" in the order read.
    static std::string Rows(TPersonnelFX& APersonnel) {
        // A user with no live department link still gives one row, with an empty department, as
        // Eva does with "5/".
        APersonnel.Client()->Open();
        std::string rows;
        for (APersonnel.Client()->First(); !APersonnel.Client()->Eof(); APersonnel.Client()->Next())
            rows += APersonnel.Client()->FieldByName("UserIDNumber").AsString() + "/" +
                    APersonnel.Client()->FieldByName("PK_Department").AsString() + ";";
        return rows;
    }

    // The users of the rows, joined by ",".
    static std::string Users(TPersonnelFX& APersonnel) {
        APersonnel.Client()->Open();
        std::string users;
        for (APersonnel.Client()->First(); !APersonnel.Client()->Eof(); APersonnel.Client()->Next())
            users += (users.empty() ? "" : ",") + APersonnel.Client()->FieldByName("UserIDNumber").AsString();
        return users;
    }
};

// The name is compared without regard to case, and hotel -1 means any hotel. A hotel leaves only
// the rows of departments at that hotel. Inactive and deleted users give no rows. The text that
// looks like SQL finds nothing because the name is sent as a parameter. In the number overloads, "
// 2, 3" is read as a list of hotels despite the spaces, and an empty list means every hotel.
TEST_F(PersonnelFXTest, TheLoginSelectionsGiveTheActiveUsersInTheirLiveDepartments) {
    struct TCase {
        const char* What;
        std::function<void(TPersonnelFX&)> Select;
        std::string Rows;
    };
    const std::vector<TCase> cases = {
        {"name in other case, any hotel", [](TPersonnelFX& p) { p.SelectUserForLogin("ANNA", -1); },
         "1/10;1/20;"},
        {"name at hotel 2", [](TPersonnelFX& p) { p.SelectUserForLogin("anna", 2); }, "1/20;"},
        {"deleted department left out", [](TPersonnelFX& p) { p.SelectUserForLogin("bo", 1); }, "2/10;"},
        {"name, then a further condition",
         [](TPersonnelFX& p) {
             p.SelectUserForLogin("anna", -1);
             p.ExcludeAutoDayNight();
         },
         "1/10;1/20;"},
        {"user without departments", [](TPersonnelFX& p) { p.SelectUserForLogin("eva", -1); }, "5/;"},
        {"inactive user", [](TPersonnelFX& p) { p.SelectUserForLogin("carl", -1); }, ""},
        {"deleted user", [](TPersonnelFX& p) { p.SelectUserForLogin("dag", -1); }, ""},
        {"a name that is SQL", [](TPersonnelFX& p) { p.SelectUserForLogin("x' OR '1'='1", -1); }, ""},
        {"number and hotel list", [](TPersonnelFX& p) { p.SelectUserForLogin(1, " 2, 3"); }, "1/20;"},
        {"number, all hotels", [](TPersonnelFX& p) { p.SelectUserForLogin(1, ""); }, "1/10;1/20;"},
        {"number and one hotel", [](TPersonnelFX& p) { p.SelectUserForLogin(2, 1); }, "2/10;"},
    };
    for (const TCase& c : cases) {
        TPersonnelFX personnel(nullptr);
        c.Select(personnel);
        EXPECT_EQ(Rows(personnel), c.Rows) << c.What;
    }
}

// These are counted one per department row, so "1,1,2" is Anna twice and Bo once. The department
// selections keep inactive and deleted users, and the list "30, 20" finds Bo through his deleted
// department. The department text with true leaves out both Carl and Dag. In the search, "*AN*"
// matches Anna's first name.
TEST_F(PersonnelFXTest, TheUserListsSelectByDepartmentHotelTypeAndName) {
    struct TCase {
        const char* What;
        std::function<void(TPersonnelFX&)> Select;
        std::string Users;
    };
    const TPersonelTypeSet ordinary{utOrdinary};
    const std::vector<TCase> cases = {
        {"for login, ordinary", [&](TPersonnelFX& p) { p.SelectPersonelForLogin(2, cotMPMS, ordinary); },
         "1"},
        {"for login, any hotel", [&](TPersonnelFX& p) { p.SelectPersonelForLogin(2, cotNone, ordinary); },
         "1,1,2"},
        {"by department", [](TPersonnelFX& p) { p.SelectPersonelByDepartment(20); }, "1"},
        {"by department parameter",
         [](TPersonnelFX& p) {
             p.SelectPersonelByDepartment();
             p.Params().ParamByName("PK_Department").SetAsInteger(10);
         },
         "1,2,3,4"},
        {"by department list", [](TPersonnelFX& p) { p.SelectPersonelByDepartment("30, 20", false); }, "1,2"},
        {"by department, all", [](TPersonnelFX& p) { p.SelectPersonelByDepartment("", false); }, "1,2,3,4"},
        {"by hotel", [](TPersonnelFX& p) { p.SelectPersonelByHotel(2); }, "1"},
        {"by department text, active",
         [&](TPersonnelFX& p) { p.SelectPersonelByPKDepartmentStr("10", ordinary, true); }, "1,2"},
        {"search by first name", [](TPersonnelFX& p) { p.SelectForSearch("", false, "*AN*", "", "", ""); },
         "1"},
        {"search at hotel 2", [](TPersonnelFX& p) { p.SelectForSearch("2", false, "", "", "a", ""); }, "1"},
        {"search at hotel 1, inactive too",
         [](TPersonnelFX& p) { p.SelectForSearch("1", true, "", "", "c", ""); }, "3"},
        {"search, treaters",
         [](TPersonnelFX& p) {
             p.SelectForSearch("", false, "", "", "", "");
             p.SelectTreaters();
         },
         "1"},
    };
    for (const TCase& c : cases) {
        TPersonnelFX personnel(nullptr);
        c.Select(personnel);
        EXPECT_EQ(Users(personnel), c.Users) << c.What;
    }
}

// Eva's type 3 shows ReportAutomationUserName1, and Dag, now type 4, shows
// ReportAutomationUserName2, in all three columns. Dag is listed even though he is deleted. Bo and
// Carl have no first or last name, so those columns stay empty.
TEST_F(PersonnelFXTest, TheAutomaticUsersShowTheReportAutomationNames) {
    AddSetupRow("ReportAutomationUserName2", "Night reports");
    AddSetupRow("ReportAutomationUserName1", "Day reports");
    RunOnDatabase("UPDATE Personel SET UserTypeNumber = 4 WHERE UserIDNumber = 4");
    TPersonnelFX personnel(nullptr);
    personnel.SelectForReportAutomationSetup(TPersonelTypeSet{utOrdinary, utAutoDay, utAutoNight});
    personnel.Client()->Open();
    std::string rows;
    for (TBasicClient& client = *personnel.Client(); !client.Eof(); client.Next())
        rows += client.Fields()[0].AsString() + "/" + client.Fields()[1].AsString() + "/" +
                client.Fields()[2].AsString() + ";";
    EXPECT_EQ(rows, "Anna/Anna/Berg;bo//;carl//;Day reports/Day reports/Day reports;Night reports/Night "
                    "reports/Night reports;");
}

// Every list element must parse as an integer, or EConvertError is thrown. This holds for the
// hotel lists, the department lists and the search's hotel list.
TEST_F(PersonnelFXTest, AListElementThatIsNoIntegerIsRefused) {
    TPersonnelFX personnel(nullptr);
    EXPECT_THROW(personnel.SelectUserForLogin(1, "1,2) OR (1=1"), EConvertError);
    EXPECT_THROW(personnel.SelectPersonelByDepartment("10,x", false), EConvertError);
    EXPECT_THROW(personnel.SelectForSearch("1;DROP", false, "a", "", "", ""), EConvertError);
}

// An unknown user gives -1 for the ware group. Hall 40 gives Anna's full name, while the unknown
// hall 41 gives a single space, the separator between two empty names. Conference room type 8
// leads through room 40 to the same name. GetDefaultUISettingUserId gives -1 until some user has
// type 7.
TEST_F(PersonnelFXTest, TheClassFunctionsReadAndWriteOneUser) {
    EXPECT_EQ(TPersonnelFX::GetLastWareGroupUsed(1), 6);
    EXPECT_EQ(TPersonnelFX::GetLastWareGroupUsed(99), -1);
    TPersonnelFX::SetLastWareGroupUsed(Writer(), 2, 9);
    TPersonnelFX::SetLanguageID(Writer(), 2, 3);
    EXPECT_EQ(TPersonnelFX::GetLastWareGroupUsed(2), 9);
    EXPECT_EQ(TPersonnelFX::GetLastWareGroupUsed(1), 6);
    EXPECT_TRUE(TPersonnelFX::ExistsUserIDNumber(3));
    EXPECT_FALSE(TPersonnelFX::ExistsUserIDNumber(99));
    EXPECT_EQ(TPersonnelFX::GetPersonnelFullname(40), "Anna Berg");
    EXPECT_EQ(TPersonnelFX::GetPersonnelFullname(41), " ");
    EXPECT_EQ(TPersonnelFX::GetPersonnelFullnameFromConferenceTypeNumber(8), "Anna Berg");
    EXPECT_EQ(TPersonnelFX::GetDefaultUISettingUserId(1, 1), -1);
    RunOnDatabase("UPDATE Personel SET UserTypeNumber = 7 WHERE UserIDNumber = 2");
    EXPECT_EQ(TPersonnelFX::GetDefaultUISettingUserId(1, 1), 2);
}

// The name never appears in the text. It is bound to "?" and compared with UPPER.
// ExcludeAutoDayNight adds NOT IN (3,4) to the same statement.
TEST_F(PersonnelFXTest, TheLoginSelectionSendsTheNameAsAParameter) {
    TRecordingDriver& sent = RecordDefaultState();
    TPersonnelFX personnel(nullptr);
    personnel.SelectUserForLogin("anna", 1);
    personnel.ExcludeAutoDayNight();
    personnel.Client()->Open();
    ASSERT_FALSE(sent.Texts.empty());
    const std::string& text = sent.Texts.back();
    EXPECT_EQ(sent.CountContaining("/*TPersonnelFX.SelectUserForLogin*/SELECT Personel.*, Departments.* FROM "
                                   "Personel WITH (NOLOCK) "),
              1)
        << text;
    EXPECT_EQ(sent.CountContaining("AND UPPER(Personel.UserIDCode) = ?"), 1) << text;
    EXPECT_EQ(sent.CountContaining("AND Personel.UserTypeNumber NOT IN (3,4)"), 1) << text;
    EXPECT_EQ(text.find("anna"), std::string::npos) << text;
}

// Eva, type 3, is the automatic day user. No user has the automatic night type, so that gives -1.
// Shared() returns the same instance every time.
TEST_F(PersonnelFXTest, TheSharedListFindsUsersByTypeAndNumber) {
    EXPECT_EQ(TPersonnelFX::UserIdNumberByType(utAutoDay), 5);
    EXPECT_EQ(TPersonnelFX::UserIdNumberByType(utAutoNight), -1);
    EXPECT_EQ(TPersonnelFX::UserIDCodeNumber(2), "bo");
    EXPECT_EQ(TPersonnelFX::UserIDCodeNumber(99), "");
    EXPECT_EQ(TPersonnelFX::Shared(), TPersonnelFX::Shared());
}

// The ordinals are joined in ascending order whatever order the set is written in, and an empty
// set gives an empty text.
TEST(PersonnelTypeSet, TheOrdinalsAreJoinedAscending) {
    EXPECT_EQ(TypeSetToCSV(TPersonelTypeSet{utSystem, utOrdinary}), "1,2");
    EXPECT_EQ(TypeSetToCSV(TPersonelTypeSet{}), "");
}

// The name is compared first and without regard to case, and a wrong name gives mlsNoMatch
// whatever the password. Once the name matches, only a whole, case-insensitive password match
// makes it full. With no configured password, the best result is a name match. With no configured
// name, nothing matches.
TEST(MasterLogin, TheNameDecidesBeforeThePassword) {
    struct TCase {
        const char* Name;
        const char* Password;
        TMasterLoginState State;
    };
    const std::optional<std::string> name = "Master";
    const std::optional<std::string> password = "Secret";
    const std::vector<TCase> cases = {
        {"MASTER", "secret", mlsFullMatch},      {"master", "wrong", mlsUserNameMatch},
        {"master", "Secret1", mlsUserNameMatch}, {"master", "", mlsUserNameMatch},
        {"other", "Secret", mlsNoMatch},         {"", "", mlsNoMatch},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MasterLoginState(c.Name, c.Password, name, password), c.State)
            << c.Name << "/" << c.Password;
    EXPECT_EQ(MasterLoginState("", "", std::nullopt, std::nullopt), mlsNoMatch);
    EXPECT_EQ(MasterLoginState("master", "", name, std::nullopt), mlsUserNameMatch);
}

} // namespace
