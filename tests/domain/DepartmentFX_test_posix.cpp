// Departments on a real SQLite database: the character conversions and checks, the flags of the
// shared instance, the default auto-charge department and the SQL Server texts of the selections.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DomainDbFixture.h"
#include "domain/entities/DepartmentFX.h"
#include "framework/data/DataComponentsClient.h"

namespace {

// Each test starts from the Departments table built by CreateTables, whose NOT NULL constraints
// are removed so the rows below name only the columns the tests read.
class DepartmentFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"Departments"});
        // Departments 10 and 12 share the character '1' in hotels 1 and 2, so lookups must go
        // through the hotel. 13 and 14 have no hotel, and 13 is marked as deleted but still has
        // Autocharge, so any answer from it shows that a deleted row was read.
        RunOnDatabase(
            "INSERT INTO Departments (PK_Department, DepartmentNumber, HotelNumber, Name, MarkAsDeleted, "
            "Autocharge, UseQuickLogin, ForceOnCashierID, TransferID) VALUES "
            "(10, '1', 1, 'Front', 0, 0, 1, 0, 5), (11, 'A', 1, 'Bar', 0, 1, 0, 1, 6), "
            "(12, '1', 2, 'Front two', 0, 1, 0, 0, 7), (13, '2', NULL, 'Old', 1, 1, 0, 0, 8), "
            "(14, '3', NULL, 'Spa', 0, 0, 0, 0, 9)");
    }
};

TEST(DepartmentFXChars, ListsOfNumbersAndCharactersAreConvertedAndChecked) {
    // Numbers map onto characters with the digits first: 1 gives '1', 10 gives 'A' and 35 gives
    // 'Z'. 36 is past the last character and raises ERangeError, and a part that is not an integer
    // raises EConvertError.
    EXPECT_EQ(TDepartmentFX::DepartmentStrList("1,10,35"), "1AZ");
    EXPECT_EQ(TDepartmentFX::DepartmentStrList(""), "");
    EXPECT_THROW(TDepartmentFX::DepartmentStrList("1,36"), ERangeError);
    EXPECT_THROW(TDepartmentFX::DepartmentStrList("1,x"), EConvertError);
    // Validate accepts only a single upper-case character. With a non-empty second list, the
    // character must also be one that list allows. An empty text raises ERangeError instead of
    // answering false.
    EXPECT_FALSE(TDepartmentFX::Validate("AB", ""));
    EXPECT_FALSE(TDepartmentFX::Validate("a", ""));
    EXPECT_TRUE(TDepartmentFX::Validate("A", ""));
    EXPECT_FALSE(TDepartmentFX::Validate("B", "A"));
    EXPECT_THROW(TDepartmentFX::Validate("", ""), ERangeError);
    struct TCase {
        std::string Text, Valid, Cleaned;
        int Result;
    };
    // ValidateStr upper-cases the text in place and drops what is not allowed. "a1?" loses '?' and
    // returns 1; with the list "a" only "A" is left and it returns 2; "b1" only changes case and
    // returns 0; an empty text returns -1.
    for (const TCase& c : {TCase{"a1?", "", "A1", 1}, TCase{"a1?", "a", "A", 2}, TCase{"b1", "", "B1", 0},
                           TCase{"", "", "", -1}}) {
        // A copy is passed because ValidateStr rewrites its argument.
        std::string text = c.Text;
        EXPECT_EQ(TDepartmentFX::ValidateStr(text, c.Valid), c.Result) << c.Text << "/" << c.Valid;
        EXPECT_EQ(text, c.Cleaned) << c.Text << "/" << c.Valid;
    }
}

TEST_F(DepartmentFXTest, KeysAndCharactersAreConvertedThroughTheActiveDepartments) {
    // Hotel -1 accepts a department of any hotel. Hotel 1 finds nothing for 12, which belongs to
    // hotel 2, and the deleted 13 is not found at all.
    EXPECT_EQ(TDepartmentFX::PK_DepartmentToDepartmentNumber(12, -1), "1");
    EXPECT_EQ(TDepartmentFX::PK_DepartmentToDepartmentNumber(12, 1), "");
    EXPECT_EQ(TDepartmentFX::PK_DepartmentToDepartmentNumber(13, -1), "") << "marked as deleted";
    // The shared character '1' resolves to 12 through hotel 2. A lower-case "a" matches no row and
    // gives 0.
    EXPECT_EQ(TDepartmentFX::DepartmentNumberToPK_Department("1", 2), 12);
    EXPECT_EQ(TDepartmentFX::DepartmentNumberToPK_Department("A", 1), 11);
    EXPECT_EQ(TDepartmentFX::DepartmentNumberToPK_Department("a", 1), 0);
}

TEST_F(DepartmentFXTest, TheFlagsComeFromTheActiveDepartments) {
    // UseQuickLogin and ForceUponOperator read their columns for the given key, and an unknown key
    // answers false. TransferWareID reads TransferID and gives -1 both for an unknown key and for
    // the deleted 13, whose row holds 8.
    EXPECT_TRUE(TDepartmentFX::UseQuickLogin(10));
    EXPECT_FALSE(TDepartmentFX::UseQuickLogin(11));
    EXPECT_TRUE(TDepartmentFX::ForceUponOperator(11));
    EXPECT_FALSE(TDepartmentFX::ForceUponOperator(99));
    EXPECT_EQ(TDepartmentFX::TransferWareID(12), 7);
    EXPECT_EQ(TDepartmentFX::TransferWareID(13), -1) << "marked as deleted";
    EXPECT_EQ(TDepartmentFX::TransferWareID(99), -1);
}

TEST_F(DepartmentFXTest, TheDefaultAutoChargeDepartmentIsActiveAndHasAutocharge) {
    struct TCase {
        int Hotel;
        bool WorkAsUsual;
        int Expected;
    };
    // Without a hotel only department 13 has Autocharge, and it is deleted; 14 has none.
    for (const TCase& c : {TCase{1, false, 11}, TCase{2, true, 12}, TCase{0, true, -1}, TCase{-1, true, 12},
                           TCase{3, false, -1}}) {
        // Hotel 1 has only 11 with Autocharge and hotel 2 has only 12. Hotel 0 looks at rows
        // without a hotel, hotel 3 has no departments, and hotel -1 gives 12 from these rows.
        EXPECT_EQ(TDepartmentFX::GetDefaultAutoChargeDepartment(c.Hotel, c.WorkAsUsual), c.Expected)
            << c.Hotel << "/" << c.WorkAsUsual;
    }
    // Giving 14 Autocharge makes it the answer for hotel 0, which shows that hotel 0 selects the
    // active rows without a hotel.
    RunOnDatabase("UPDATE Departments SET Autocharge = 1 WHERE PK_Department = 14");
    EXPECT_EQ(TDepartmentFX::GetDefaultAutoChargeDepartment(0, true), 14);
}

TEST_F(DepartmentFXTest, TheHotelRestrictionIsAddedOnceAndRefusesWhatIsNoInteger) {
    TDepartmentFX departments(nullptr);
    // Spaces are trimmed from the list. A text that is not a comma-separated list of integers
    // raises EConvertError and leaves the previous list in place.
    departments.SetHotelNumbers(" 1, 2");
    EXPECT_EQ(departments.HotelNumbers(), "1,2");
    EXPECT_THROW(departments.SetHotelNumbers("1) OR (1=1"), EConvertError);
    EXPECT_EQ(departments.HotelNumbers(), "1,2");
    // Recording starts only here, so the texts checked are the ones sent by the opens below.
    TRecordingDriver& sent = RecordDefaultState();
    // Opening twice checks that Open does not add the hotel condition again. WhereSQL keeps one
    // line, and the last text holds "HotelNumber in (1,2)" once, because the second search starts
    // just after the first match.
    for (int i = 0; i < 2; ++i) {
        departments.Open();
        departments.Close();
    }
    EXPECT_EQ(departments.WhereSQL().Count(), 1) << departments.WhereSQL().Text();
    ASSERT_FALSE(sent.Texts.empty());
    const std::string& text = sent.Texts.back();
    const size_t at = text.find("HotelNumber in (1,2)");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("HotelNumber in", at + 1), std::string::npos) << text;
}

TEST_F(DepartmentFXTest, SelectWithCheckedSendsTheHotelListAndAnEmptyListSelectsNothing) {
    TDepartmentFX departments(nullptr);
    // The hotel list must consist of integers, so text such as a statement after a semicolon
    // raises EConvertError.
    EXPECT_THROW(departments.SelectWithChecked("1;DROP TABLE Departments"), EConvertError);
    struct TCase {
        std::string Hotels, Condition;
    };
    // Both cases use the same instance, so WhereSQL still holding one line after the second call
    // shows that the condition is replaced, not added. An empty list becomes IN (-1), which no
    // hotel in these rows matches.
    for (const TCase& c : {TCase{"1, 2", "AND Departments.HotelNumber IN (1,2)"},
                           TCase{"", "AND Departments.HotelNumber IN (-1)"}}) {
        departments.SelectWithChecked(c.Hotels);
        ASSERT_EQ(departments.WhereSQL().Count(), 1) << c.Hotels;
        EXPECT_EQ(departments.WhereSQL()[0], c.Condition) << c.Hotels;
        // The first select line is tagged with the method name and adds a Selected column cast to
        // bit 0.
        EXPECT_EQ(departments.SelectSQL()[0],
                  "/*TDepartmentFX.SelectWithChecked*/SELECT CAST(0 AS Bit) AS Selected, PK_Department,");
    }
}

TEST_F(DepartmentFXTest, CharactersAreLookedUpPerHotelThroughParameters) {
    // The character 'A' belongs to hotel 1 only, while '3' has no hotel and counts as being in any
    // hotel.
    EXPECT_TRUE(TDepartmentFX::IsDepartmentInHotel("A", 1));
    EXPECT_FALSE(TDepartmentFX::IsDepartmentInHotel("A", 2));
    EXPECT_TRUE(TDepartmentFX::IsDepartmentInHotel("3", 2)) << "a department without a hotel";
    // PKDepartmentStrList turns characters into keys within the hotel list. "12" in hotel 1 gives
    // only 10, since '2' belongs to the deleted 13. "1A" in hotels 1 and 2 gives both '1' rows and
    // 11. With a hotel list each key is followed by a comma; without one the keys are only
    // separated by commas.
    EXPECT_EQ(TDepartmentFX::PKDepartmentStrList("12", "1"), "10,");
    EXPECT_EQ(TDepartmentFX::PKDepartmentStrList("1A", "1,2"), "10,11,12,");
    EXPECT_EQ(TDepartmentFX::PKDepartmentStrList("A3"), "11,14");
    // A hotel list that is not a list of integers raises EConvertError.
    EXPECT_THROW(TDepartmentFX::PKDepartmentStrList("1", "1 OR 1=1"), EConvertError);
    TRecordingDriver& sent = RecordDefaultState();
    // The character is passed as a parameter, so its quoted text never appears in the statement
    // sent.
    TDepartmentFX::IsDepartmentInHotel("1' OR '1'='1", 1);
    ASSERT_FALSE(sent.Texts.empty());
    EXPECT_EQ(sent.Texts.back().find("OR '1'"), std::string::npos) << sent.Texts.back();
}

TEST_F(DepartmentFXTest, TheNextCharacterFollowsTheHotelsLastOne) {
    TDepartmentFX departments(nullptr);
    // The rows are ordered by character, so hotel 1 holds '1' and then 'A', and its next free
    // character is 'B'.
    departments.OrderByDepartmentNumber(true);
    departments.Client()->Open();
    ASSERT_TRUE(departments.FindPKDepartmentNumber(10));
    EXPECT_EQ(departments.MatchCount("HotelNumber", 1), 2);
    EXPECT_EQ(departments.GetNextValid(0), 'B');
    // FindByHotel finds 12 only under its own hotel 2, whose last character '1' gives '2' as the
    // next one.
    ASSERT_TRUE(departments.FindByHotel(2, 12));
    EXPECT_FALSE(departments.FindByHotel(1, 12));
    EXPECT_EQ(departments.GetNextValid(0), '2');
    // A new row without a hotel takes the hotel given.
    departments.Client()->Append();
    EXPECT_EQ(departments.GetNextValid(2), '2');
    departments.Client()->Cancel();
    RunOnDatabase(
        "INSERT INTO Departments (PK_Department, DepartmentNumber, HotelNumber) VALUES (15, 'Z', 3), "
        "(16, '9', 4)");
    // Reopening is needed for the client to see the rows inserted directly into the database.
    departments.Client()->Close();
    departments.Client()->Open();
    // The lower-case 'z' finds the 'Z' row of hotel 3. 'Z' is the last character, so there is no
    // next one and an Exception is raised.
    ASSERT_TRUE(departments.FindDepartmentNumber('z'));
    EXPECT_THROW(departments.GetNextValid(0), Exception);
    ASSERT_TRUE(departments.FindPKDepartmentNumber(16));
    // After '9' of hotel 4 the sequence continues with 'A'.
    EXPECT_EQ(departments.GetNextValid(0), 'A');
}

TEST_F(DepartmentFXTest, TheDefaultPaymentIsOnlyAPaymentAboveZero) {
    RunOnDatabase("UPDATE Departments SET DefaultPayment = 4 WHERE PK_Department = 10");
    int payment = 0;
    // Only 10 has a DefaultPayment. 11's is NULL, so the call answers false and sets the payment
    // to -1, and an unknown key also answers false.
    EXPECT_TRUE(TDepartmentFX::GetDefaultPayment(nullptr, 10, payment));
    EXPECT_EQ(payment, 4);
    EXPECT_FALSE(TDepartmentFX::GetDefaultPayment(nullptr, 11, payment));
    EXPECT_EQ(payment, -1);
    EXPECT_FALSE(TDepartmentFX::GetDefaultPayment(nullptr, 99, payment));
}

TEST_F(DepartmentFXTest, TheSelectionsSendTheirTexts) {
    // Recording is installed once, so the texts of all cases below accumulate and each case
    // searches every text recorded so far for its fragment.
    TRecordingDriver& sent = RecordDefaultState();
    struct TCase {
        std::function<void(TDepartmentFX&)> Select;
        std::string Expected;
    };
    const TCase cases[] = {
        {[](TDepartmentFX& d) { d.SelectLast(); }, "ORDER BY Departments.DepartmentNumber DESC"},
        {[](TDepartmentFX& d) { d.SelectLoginDepartments(); },
         "SELECT PK_Department, Name, HotelNumber FROM Departments"},
        {[](TDepartmentFX& d) { d.SelectUserRelated(7); }, "AND PersonelDepartmentsXTab.UserIDNumber = 7"},
        {[](TDepartmentFX& d) { d.SelectWithUserIdNumber(8); }, "WHERE UserIdNumber=8)"},
        {[](TDepartmentFX& d) { d.SelectWithWareDepartments(9); }, "WHERE Type = 1 AND WareNumber=9)"},
    };
    for (const TCase& c : cases) {
        // A fresh instance per case keeps one selection's conditions from carrying over into the
        // next.
        TDepartmentFX departments(nullptr);
        c.Select(departments);
        try {
            departments.Open();
        } catch (const std::exception&) {
            // SQLite has no TOP and no joined tables here; the text sent is what counts.
        }
        bool found = false;
        for (const std::string& text : sent.Texts)
            found = found || text.find(c.Expected) != std::string::npos;
        EXPECT_TRUE(found) << c.Expected;
    }
}

TEST_F(DepartmentFXTest, TheOpenRowsAnswerListsValuesAndFolioTypes) {
    // Row 10 gets a folio type list with a non-integer part, 11 a list that raises ERangeError,
    // and 14 a lower-case character.
    RunOnDatabase("UPDATE Departments SET BillPrintCorrOnlyTypes = '2,x,0,6' WHERE PK_Department = 10;"
                  "UPDATE Departments SET BillPrintCorrOnlyTypes = '7' WHERE PK_Department = 11;"
                  "UPDATE Departments SET DepartmentNumber = 'b' WHERE PK_Department = 14");
    TDepartmentFX departments(nullptr);
    departments.OrderByDepartmentNumber(true);
    departments.Client()->Open();
    ASSERT_TRUE(departments.FindPKDepartmentNumber(11));
    // GetDepartmentList joins the characters of all open rows in order, including the deleted 13's
    // '2' and keeping the case of 'b'. It leaves the current row on 11. All gives the same
    // characters upper-cased.
    EXPECT_EQ(departments.GetDepartmentList(), "112Ab");
    EXPECT_EQ(departments.DepartmentNumber(), 'A') << "the current row stays";
    EXPECT_THROW(departments.BillPrintCorrOnlyTypeSet(), ERangeError);
    EXPECT_EQ(departments.All(), "112AB");
    ASSERT_TRUE(departments.FindPKDepartmentNumber(10));
    // On row 10 the list '2,x,0,6' is read into a set equal to exactly ftInvoice and ftMain, with
    // 'x' passed over.
    TFolioTypeSet expected;
    expected.Include(ftInvoice);
    expected.Include(ftMain);
    EXPECT_TRUE(departments.BillPrintCorrOnlyTypeSet() == expected);
    // GetFieldValue reads a field of the row with the given key and gives a null Variant for an
    // unknown key.
    EXPECT_EQ(departments.GetFieldValue(12, "Name").AsString(), "Front two");
    EXPECT_TRUE(departments.GetFieldValue(99, "Name").IsNull());
    int key = 0;
    TDepartmentFX byCharacter(nullptr);
    // GetPK_Department on an instance that was never opened still finds 11 for 'A', and it leaves
    // the instance closed.
    EXPECT_TRUE(byCharacter.GetPK_Department('A', key));
    EXPECT_EQ(key, 11);
    EXPECT_FALSE(byCharacter.Active());
    // Shared skips the deleted 13, while SharedInclDisabled holds all five rows.
    EXPECT_EQ(TDepartmentFX::Shared()->DepartmentNumberById(13), '\0') << "marked as deleted";
    EXPECT_EQ(TDepartmentFX::SharedInclDisabled()->Client()->RecordCount(), 5);
}

TEST_F(DepartmentFXTest, SortNumbersAreCountedPerHotelInTheClient) {
    TDepartmentFX departments(nullptr);
    departments.OrderByDepartmentNumber(true);
    departments.Client()->Open();
    // An in-memory dataset with a single HotelNumber field supplies the hotels whose departments
    // are numbered.
    TClientDataSet hotels(nullptr);
    TFieldDef hotelNumber;
    hotelNumber.Name = "HotelNumber";
    hotelNumber.DataType = ftInteger;
    hotels.FieldDefs().push_back(hotelNumber);
    hotels.CreateDataSet();
    for (int hotel : {1, 2, 9}) {
        hotels.Append();
        hotels.FieldByName("HotelNumber").SetAsInteger(hotel);
        hotels.Post();
    }
    // RefreshOrder numbers each hotel's departments in character order. Hotel 1 gives 10 the
    // number 1 and 11 the number 2, hotel 2 gives 12 the number 1, and hotel 9 has no departments.
    departments.RefreshOrder(hotels);
    std::string sorts;
    for (int key : {10, 11, 12}) {
        ASSERT_TRUE(departments.FindPKDepartmentNumber(key));
        sorts += std::to_string(departments.Properties->SortNumber());
    }
    EXPECT_EQ(sorts, "121");
    // The new numbers exist only in the client and have not been applied to the database.
    EXPECT_TRUE(departments.Modified()) << "not applied";
}

TEST_F(DepartmentFXTest, SelectWithHotelsFiltersAndOrdersByTheList) {
    TRecordingDriver& sent = RecordDefaultState();
    struct TCase {
        std::string Hotels, Filter, Order;
    };
    // "1,3" filters on both hotels and orders by hotel, then character. "-1" drops the filter but
    // keeps the hotel order. An empty list orders by character only.
    for (const TCase& c :
         {TCase{"1,3", "Departments.HotelNumber =3",
                "ORDER BY dbo.Departments.HotelNumber,dbo.Departments.DepartmentNumber"},
          TCase{"-1", "", "ORDER BY dbo.Departments.HotelNumber,dbo.Departments.DepartmentNumber"},
          TCase{"", "", "ORDER BY dbo.Departments.DepartmentNumber"}}) {
        TDepartmentFX departments(nullptr);
        departments.SelectWithHotels(c.Hotels, true);
        try {
            departments.Open();
        } catch (const std::exception&) {
            // Table Customer is not there; the text sent is what counts.
        }
        std::string text;
        // The text checked is the last one sent that holds the Checked column.
        for (const std::string& sentText : sent.Texts)
            if (sentText.find("AS Checked") != std::string::npos)
                text = sentText;
        // The hotel 1 condition is present exactly when a filter is expected, so the "-1" and
        // empty cases must send none.
        EXPECT_EQ(text.find("HotelNumber =1") != std::string::npos, !c.Filter.empty()) << text;
        EXPECT_NE(text.find(c.Filter), std::string::npos) << text;
        EXPECT_NE(text.find(c.Order), std::string::npos) << text;
    }
}

} // namespace
