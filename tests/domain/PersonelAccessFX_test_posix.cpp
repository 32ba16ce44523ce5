// The access rights of one user at a time on a real SQLite database, and the captions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/session/PersonelAccessFX.h"

namespace {

// The rows use AreaNumber, AreaFunctionNumber and a stored Access value. User 8's first row has a
// NULL Access.
class PersonelAccessFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"PersonelAccess"});
        // User 7 may not run the cashier and only read the company form; user 8 has an empty level.
        RunOnDatabase(
            "INSERT INTO PersonelAccess (UserIdNumber, AreaNumber, AreaFunctionNumber, Access) VALUES "
            "(7, 10, 1, 2), (7, 0, 2, 0), (8, 10, 1, NULL), (8, 6, 0, 2)");
    }
};

// Judging from these expectations, a stored 2 gives alNoAccess and a stored 0 gives alReadOnly. A
// NULL value or a missing row gives alReadWrite. User 99 has no rows at all, so every check allows
// full access.
TEST_F(PersonelAccessFXTest, TheLoadedUsersRowsDecideAndAMissingRowAllows) {
    TPersonelAccessFX access(nullptr);
    access.LoadAccessForUser(7);
    EXPECT_EQ(access.HasAccess(1, ppSelector), alNoAccess);
    EXPECT_EQ(access.HasAccess(afExecCashier, ppSelector), alNoAccess);
    EXPECT_EQ(access.HasAccess(2, ppMarketing), alReadOnly);
    EXPECT_EQ(access.HasAccess(1, ppMarketing), alReadWrite);
    EXPECT_EQ(access.HasAccess(1, afExecBooking), alReadWrite);
    access.LoadAccessForUser(8);
    EXPECT_EQ(access.HasAccess(1, ppSelector), alReadWrite);
    EXPECT_EQ(access.HasAccess(0, afExecDummy), alNoAccess);
    access.LoadAccessForUser(99);
    EXPECT_EQ(access.HasAccess(1, ppSelector), alReadWrite);
}

// Loading the same user again keeps the rows already read. The update to 1 only shows after the
// forced reload, and then it gives alReadWrite.
TEST_F(PersonelAccessFXTest, TheSameUserIsKeptUnlessAReloadIsForced) {
    TPersonelAccessFX access(nullptr);
    access.LoadAccessForUser(7);
    RunOnDatabase("UPDATE PersonelAccess SET Access = 1 WHERE UserIdNumber = 7 AND AreaNumber = 10");
    access.LoadAccessForUser(7);
    EXPECT_EQ(access.HasAccess(1, ppSelector), alNoAccess);
    access.LoadAccessForUser(7, true);
    EXPECT_EQ(access.HasAccess(1, ppSelector), alReadWrite);
}

// Nothing has been loaded, so the message reports user -1. It also carries the closed-dataset text
// after a "\r\n".
TEST_F(PersonelAccessFXTest, NothingLoadedRaises) {
    TPersonelAccessFX access(nullptr);
    EXPECT_EQ(MessageOf([&] { access.HasAccess(1, ppSelector); }),
              "Exception: TPersonelAccessFX.HasAccess: No Access data is loaded for UserIDNumber; "
              "-1!\r\nDataset is closed!");
}

// CheckAccessCustomerForm is static and answers from whichever user the Shared() instance has
// loaded.
TEST_F(PersonelAccessFXTest, TheCustomerFormAsksTheSharedInstancesUser) {
    TPersonelAccessFX::Shared()->LoadAccessForUser(7);
    EXPECT_EQ(TPersonelAccessFX::CheckAccessCustomerForm(ctCompany), alReadOnly);
    EXPECT_EQ(TPersonelAccessFX::CheckAccessCustomerForm(ctGuest), alReadWrite);
}

// The recording is installed after the select and before Open, so it captures the text that Open
// sends. User 7's highest function in area 0 is 2. The text is the SQL Server form with NOLOCK,
// even though it runs on SQLite.
TEST_F(PersonelAccessFXTest, TheHighestFunctionNumberIsSelected) {
    TPersonelAccessFX access(nullptr);
    access.SelectMaxAreaFunctionNumber(0, 7);
    TRecordingDriver& sent = RecordDefaultState();
    access.Client()->Open();
    EXPECT_EQ(access.Client()->FieldByName("MaxAreaNumber").AsInteger(), 2);
    ASSERT_FALSE(sent.Texts.empty());
    EXPECT_EQ(sent.CountContaining(
                  "/*TPersonelAccessFX.SelectMaxAreaFunctionNumber*/SELECT Max(AreaFunctionNumber) "
                  "AS MaxAreaNumber FROM PersonelAccess WITH (NOLOCK) "),
              1)
        << sent.Texts.back();
    EXPECT_EQ(sent.CountContaining("AND UserIDNumber=7"), 1) << sent.Texts.back();
}

// Each program part has its own caption table. A number outside a table (40 for reports, or -1)
// gives an empty text, and so does ppImport. The caption for 32 is the enumerator's own name.
TEST(PersonelAccessCaptions, EachProgramPartHasItsTable) {
    struct TCase {
        int Function;
        TProgramPart Part;
        std::string Caption;
    };
    const std::vector<TCase> cases = {
        {0, ppReception, "New"},
        {32, ppReception, "afExtraHallPlan4"},
        {38, ppReception, "Allow Hall booking in the past"},
        {36, ppMarketing, "Dummy"},
        {36, ppCashier, "Dummy"},
        {28, ppHotelSetup, "Dummy"},
        {26, ppManagement, "Dummy"},
        {16, ppReports, "Dummy"},
        {6, ppSelector, "Execute NightAudit"},
        {0, ppImport, ""},
        {40, ppReports, ""},
        {-1, ppReception, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TPersonelAccessFX::GetAreaFunctionName(c.Function, c.Part), c.Caption) << c.Function;
}

// Every selector area below afExecDummy maps to a program part and back to itself. afExecDummy
// maps to ppAll, and ppImport maps back to afExecDummy.
TEST(PersonelAccessAreas, TheSelectorAreasMapToTheirProgramParts) {
    for (int area = afExecBooking; area < afExecDummy; ++area) {
        const auto selector = static_cast<TSelectorAreaFunctions>(area);
        EXPECT_EQ(TPersonelAccessFX::ProgramPartToSelectorArea(
                      TPersonelAccessFX::SelectorAreaToProgramPart(selector)),
                  selector);
    }
    EXPECT_EQ(TPersonelAccessFX::SelectorAreaToProgramPart(afExecDummy), ppAll);
    EXPECT_EQ(TPersonelAccessFX::ProgramPartToSelectorArea(ppImport), afExecDummy);
}

} // namespace
