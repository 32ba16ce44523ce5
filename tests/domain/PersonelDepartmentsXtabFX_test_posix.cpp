// The users' department links on a real SQLite database, and the SQL Server texts they send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/session/PersonelDepartmentsXtabFX.h"

namespace {

// Department A is marked as deleted, while department 3's NULL flag counts as live. The customers
// of type 7 sit at hotels 10 and 20, and customer 300, of type 2, sits at hotel 30.
class PersonelDepartmentsXtabFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"Departments", "PersonelDepartmentsXtab", "Personel", "Customer"});
        // Users 1 (departments 1 and A, A marked as deleted), 2 (none) and 3 (department 3).
        RunOnDatabase(
            "INSERT INTO Personel (UserIDNumber) VALUES (1), (2), (3);"
            "INSERT INTO Departments (PK_Department, DepartmentNumber, HotelNumber, MarkAsDeleted) "
            "VALUES (1, '1', 10, 0), (2, 'A', 30, 1), (3, '3', 20, NULL);"
            "INSERT INTO PersonelDepartmentsXtab (FK_Department, UserIDNumber) VALUES (1, 1), (2, 1), "
            "(3, 3);"
            "INSERT INTO Customer (CustomerNumber, CustomerTypeNumber, HotelNumber) VALUES "
            "(100, 7, 10), (200, 7, 20), (300, 2, 30)");
    }
};

// The out parameter starts as "stale" to show it is overwritten, with an empty text when nothing
// is found. User 1 gets only "1" because department A is deleted.
TEST_F(PersonelDepartmentsXtabFXTest, DepartmentNumbersAreTheUsersLiveDepartments) {
    struct TCase {
        int User;
        bool Found;
        std::string Numbers;
    };
    for (const TCase& c : std::vector<TCase>{{1, true, "1"}, {2, false, ""}, {3, true, "3"}}) {
        std::string numbers = "stale";
        EXPECT_EQ(TPersonelDepartmentsXtabFX::GetDepartmentNumbers(c.User, numbers), c.Found) << c.User;
        EXPECT_EQ(numbers, c.Numbers) << c.User;
    }
}

// Department 0 or -1 asks whether the user has any link at all. A positive department matches its
// link even when that department is marked as deleted. Only positive departments are passed on to
// DepartmentBelongsToUser.
TEST_F(PersonelDepartmentsXtabFXTest, ALinkExistsForTheUserAndTheDepartmentAsked) {
    struct TCase {
        int User;
        int Department;
        bool Exists;
    };
    for (const TCase& c :
         std::vector<TCase>{{1, 0, true}, {2, 0, false}, {1, 2, true}, {1, 3, false}, {3, -1, true}}) {
        EXPECT_EQ(TPersonelDepartmentsXtabFX::Exists(nullptr, c.User, c.Department), c.Exists)
            << c.User << "/" << c.Department;
        if (c.Department > 0) {
            EXPECT_EQ(TPersonelDepartmentsXtabFX::DepartmentBelongsToUser(c.Department, c.User), c.Exists)
                << c.User << "/" << c.Department;
        }
    }
}

// The recorder sits only on the other state's connection. Its one matching text shows that Exists
// queried through the connection it was given.
TEST_F(PersonelDepartmentsXtabFXTest, AGivenConnectionAnswersExists) {
    TXState* other = TXState::Get("Other", nullptr, false, true);
    TRecordingDriver& sent = TRecordingDriver::Install(*other->SQLConnection());
    EXPECT_TRUE(TPersonelDepartmentsXtabFX::Exists(other->SQLConnection(), 3, 3));
    EXPECT_EQ(sent.CountContaining("FROM dbo.PersonelDepartmentsXtab"), 1);
}

// A master gets 10 and 20 whatever their own links, even user 2, who has none. Hotel 30 never
// appears. The two hotels can come back in either order, so "20,10" is normalised. rfind at
// position 0 checks that the text begins with the expected prefix.
TEST_F(PersonelDepartmentsXtabFXTest, HotelsAreThoseOfTheUsersDepartmentsOrEveryonesForAMaster) {
    struct TCase {
        int User;
        bool Master;
        std::string Hotels;
    };
    const std::vector<TCase> cases = {
        {1, false, "10"}, {1, true, "10,20"}, {3, false, "20"}, {2, false, ""}, {2, true, "10,20"}};
    for (const TCase& c : cases) {
        TRecordingDriver& sent = RecordDefaultState();
        std::string hotels = TPersonelDepartmentsXtabFX::GetHotelNumbersFromUserIDNumber(c.User, c.Master);
        if (hotels == "20,10")
            hotels = "10,20";
        EXPECT_EQ(hotels, c.Hotels) << c.User << (c.Master ? " master" : "");
        ASSERT_FALSE(sent.Texts.empty());
        EXPECT_EQ(
            sent.Texts.back().rfind("/*TPersonelDepartmentsXtabFX.GetHotelNumbersFromUserIDNumber*/DECLARE "
                                    "@UserIdNumber INT SET @UserIdNumber = ?\r\nSELECT DISTINCT "
                                    "C.HotelNumber FROM Personel P WITH (NOLOCK) INNER JOIN",
                                    0),
            0u)
            << sent.Texts.back();
    }
}

} // namespace
