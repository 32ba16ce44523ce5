// Customers on a real SQLite database, and the SQL Server texts their selections send.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/entities/CustomerFX.h"
#include "framework/data/PoolableComponent.h"
#include "platform/db/DbServerRoutines.h"

namespace {

// Tests the customer entity against a real SQLite database. It covers hotel and customer number
// translation through a shared hotel list, single-customer lookups, member-card and link queries,
// writes that need a writeable state, and the SQL Server texts that selections send. SetUp creates
// five tables and inserts four hotel customers of type 7 and four others. The deletion marks,
// member cards, phone and company numbers in these rows decide the expected results below. A
// selection whose text calls a server-only function is checked by recording its text and expecting
// the embedded engine to reject it.
class CustomerFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        // Only these tables exist unless a test creates more, as the follow-up, room and
        // reservation tests do.
        CreateTables({"Customer", "CustomerLinks", "CustomerAttachmentXTab", "Attachment", "MailAddresses"});
        // Hotels 10 (customer 100), 20 (200) and the local hotel 300; hotel 30 (400) is deleted.
        RunOnDatabase(
            "INSERT INTO Customer (CustomerNumber, CustomerTypeNumber, HotelNumber, LocalHotel, "
            "MARKASDELETED, "
            "FIRSTNAME, LASTNAME, DIBSHotelID, GlobalGiftTokenHotelId, ColourSetting, InvoiceFee, "
            "MemberCardNumber, COMPANYNUMBER, PHONENUMBER, SegmentNumber, PointOfSaleNumber) VALUES "
            "(100, 7, 10, 0, 0, 'Hotel', 'North', 77, 5, 255, 0, NULL, NULL, NULL, 0, 0), "
            "(200, 7, 20, 0, 0, NULL, 'South', 0, 0, 0, 0, NULL, NULL, NULL, 0, 0), "
            "(300, 7, NULL, 1, 0, 'Local', 'Inn', 0, 0, 0, 0, NULL, NULL, NULL, 0, 0), "
            "(400, 7, 30, 0, 1, NULL, 'Closed', 0, 0, 0, 0, NULL, NULL, NULL, 0, 0), "
            "(11, 1, 0, 0, 0, NULL, 'Smith, John', 0, 0, 0, 1, 'M-1', NULL, '555 01', 3, 4), "
            "(12, 1, 0, 0, 0, 'Anne', 'Berg', 0, 0, 0, 0, 'M-1', NULL, NULL, 0, 0), "
            "(13, 2, 0, 0, 0, NULL, 'O''Neill, Ltd', 0, 0, 0, 0, 'M-2', '12 34', NULL, 0, 0), "
            "(14, 8, 0, 0, 1, 'Eva', 'Lund', 0, 0, 0, 0, NULL, NULL, NULL, 0, 0)");
    }
};

TEST_F(CustomerFXTest, HotelAndCustomerNumbersTranslateThroughTheSharedHotels) {
    // Each single translation returns true and fills the output on success. On failure it returns
    // false and sets the output to -1: hotel 30 belongs to the deleted customer 400, and customer
    // 12 has no hotel.
    int number = 0;
    EXPECT_TRUE(TCustomerFX::GetCustomerNumberFromHotelNumber(10, number));
    EXPECT_EQ(number, 100);
    EXPECT_FALSE(TCustomerFX::GetCustomerNumberFromHotelNumber(30, number)) << "deleted";
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(TCustomerFX::GetHotelNumberFromCustomerNumber(200, number));
    EXPECT_EQ(number, 20);
    EXPECT_FALSE(TCustomerFX::GetHotelNumberFromCustomerNumber(12, number));
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(TCustomerFX::GetDIBSHotelIDFromHotelNumber(10, number));
    EXPECT_EQ(number, 77);
    EXPECT_TRUE(TCustomerFX::GetLocalGiftTokenNumberFromHotelNumber(10, number));
    EXPECT_EQ(number, 5);
    struct TCase {
        std::function<std::string(const std::string&)> Convert;
        std::string List;
        std::string Result;
    };
    // The list conversions skip unknown entries (99) and customers without a hotel (12), keep the
    // input order (200,100 gives 20,10), accept spaces after commas, and turn an empty list into
    // an empty string.
    const std::vector<TCase> cases = {
        {TCustomerFX::GetCustomerNumbersFromHotelNumbers, "10, 20,99", "100,200"},
        {TCustomerFX::GetCustomerNumbersFromHotelNumbers, "", ""},
        {TCustomerFX::GetHotelNumbersFromCustomerNumbers, "12, 100", "10"},
        {TCustomerFX::GetHotelNumbersFromCustomerNumbers, "200,100", "20,10"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Convert(c.List), c.Result) << c.List;
    // An entry that is not an integer raises EConvertError instead of being skipped.
    EXPECT_EQ(MessageOf([] { TCustomerFX::GetCustomerNumbersFromHotelNumbers("10,x"); }),
              "EConvertError: 'x' is not a valid integer value");
}

TEST_F(CustomerFXTest, ResettingTheSharedHotelsTakesThemOutOfThePool) {
    TCustomerFX* hotels = TCustomerFX::SharedHotels();
    EXPECT_EQ(TCustomerFX::SharedHotels(), hotels);
    // The trailing comma comes from the local hotel, customer 300, whose HotelNumber is NULL. The
    // deleted hotel 30 is not in the list.
    EXPECT_EQ(hotels->GetAllAsCSV("HotelNumber"), "10,20,");
    // Resetting removes the cached list from the pool. The next SharedHotels call builds it again
    // from the current rows, which is why hotel 40, added after the reset, is found.
    TCustomerFX::ResetSharedHotels();
    EXPECT_EQ(GetComponentPool()->Get<TCustomerFX>("TCustomerFX", "TCustomerFX.SharedHotels",
                                                   TXState::GetDefaultState()),
              nullptr);
    RunOnDatabase("UPDATE Customer SET HotelNumber = 40 WHERE CustomerNumber = 12");
    TCustomerFX* again = TCustomerFX::SharedHotels();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Client()->Active());
    int number = 0;
    EXPECT_TRUE(TCustomerFX::GetCustomerNumberFromHotelNumber(40, number));
    EXPECT_EQ(number, 12);
}

TEST_F(CustomerFXTest, AnOpenListIsPositionedByHotelOrCustomerNumber) {
    TCustomerFX hotels(nullptr);
    // The locate calls return false on a closed list rather than opening it.
    EXPECT_FALSE(hotels.LocateHotel(20)) << "closed";
    EXPECT_FALSE(hotels.LocateByHotelCustomerNumber(200)) << "closed";
    hotels.SelectHotelsOnly();
    hotels.Client()->Open();
    EXPECT_TRUE(hotels.LocateHotel(20));
    EXPECT_EQ(hotels.Properties->CustomerNumber(), 200);
    EXPECT_TRUE(hotels.LocateByHotelCustomerNumber(100));
    EXPECT_EQ(hotels.Properties->HotelNumber(), 10);
    EXPECT_FALSE(hotels.LocateHotel(99));
    // HotelNumberByCustomerNumber gives -1 both for an unknown customer and for the local hotel,
    // whose HotelNumber is NULL.
    EXPECT_EQ(hotels.HotelNumberByCustomerNumber(200), 20);
    EXPECT_EQ(hotels.HotelNumberByCustomerNumber(300), -1) << "no hotel number";
    EXPECT_EQ(hotels.HotelNumberByCustomerNumber(99), -1);
    TStringList list;
    // Each string is the first name, a comma and space, and the last name, so a NULL first name
    // leaves a leading ", ". Each entry's object holds the hotel number, 20 for the second row.
    TCustomerFX::HotelsOnlyAsStrings(list);
    EXPECT_EQ(list.Text(), "Hotel, North\r\n, South\r\nLocal, Inn\r\n");
    EXPECT_EQ(ObjectToInteger(list.Objects(1)), 20);
}

// A miss leaves the instance closed, and its Properties report customer -1 with an empty name. A
// later OpenHotel call still opens normally.
TEST_F(CustomerFXTest, OpenHotelOfAnUnknownHotelLeavesItClosedAndAFurtherOneOpens) {
    TCustomerFX customers(nullptr);
    customers.OpenHotel(99);
    EXPECT_FALSE(customers.Active());
    EXPECT_EQ(customers.Properties->CustomerNumber(), -1);
    EXPECT_EQ(customers.Properties->LASTNAME(), "");
    customers.OpenHotel(20);
    ASSERT_TRUE(customers.Active());
    EXPECT_EQ(customers.Properties->CustomerNumber(), 200);
    EXPECT_EQ(customers.Properties->LASTNAME(), "South");
}

// Switch 1 and switch 0 give the two name orders. Customer 11 keeps the comma form in LASTNAME and
// has a NULL first name, so switch 1 turns it round. Customer 12 is built from both fields, so
// switch 1 gives the comma form. The company customer 13 keeps its name as stored under either
// switch. The deleted customer 14 still gets a name.
TEST_F(CustomerFXTest, FullNamesFollowTheCustomersKind) {
    struct TCase {
        int Customer;
        int Switch;
        std::string Name;
    };
    const std::vector<TCase> cases = {{11, 1, "John Smith"}, {11, 0, "Smith, John"},  {12, 0, "Anne Berg"},
                                      {12, 1, "Berg, Anne"}, {13, 1, "O'Neill, Ltd"}, {14, 0, "Eva Lund"}};
    for (const TCase& c : cases) {
        TCustomerFX customers(nullptr);
        customers.Properties->SetCustomerNumber(c.Customer);
        customers.Open();
        EXPECT_EQ(customers.GetFullName(c.Switch), c.Name) << c.Customer << "/" << c.Switch;
    }
    std::string name;
    // With true, the name is prefixed with the number and a colon. An unknown customer gives false
    // and an empty name, and GetCustomerRoomOwnerInfo then gives an empty string as well.
    EXPECT_TRUE(TCustomerFX::GetCustomerFullName(12, name, true));
    EXPECT_EQ(name, "12: Anne Berg");
    EXPECT_FALSE(TCustomerFX::GetCustomerFullName(99, name, false));
    EXPECT_EQ(name, "");
    EXPECT_EQ(TCustomerFX::GetCustomerRoomOwnerInfo(12), "Anne Berg(12)");
    EXPECT_EQ(TCustomerFX::GetCustomerRoomOwnerInfo(99), "");
}

TEST_F(CustomerFXTest, LookupsOfOneCustomer) {
    EXPECT_EQ(TCustomerFX::CSV2CustomerTypeSet("10"), (TChosenTypeSet{ctDummy, ctGuest}));
    // The colour is looked up by hotel number here and read from ColourSetting (255). An unknown
    // customer gives clActiveCaption.
    EXPECT_EQ(TCustomerFX::CustomerColor(10, ccnHotelNumber), 255);
    EXPECT_EQ(TCustomerFX::CustomerColor(99, ccnCustomerNumber), clActiveCaption);
    EXPECT_TRUE(TCustomerFX::InvoiceFeeOn(11));
    EXPECT_FALSE(TCustomerFX::InvoiceFeeOn(12));
    EXPECT_TRUE(TCustomerFX::Exists(12));
    EXPECT_FALSE(TCustomerFX::Exists(0));
    EXPECT_TRUE(TCustomerFX::IsCustomerMarkedAsDeleted(14));
    EXPECT_FALSE(TCustomerFX::IsCustomerMarkedAsDeleted(12));
    EXPECT_EQ(TCustomerFX::GetChosenType(13), ctCompany);
    EXPECT_EQ(TCustomerFX::GetChosenType(99), ctDummy);
    // A status change is allowed for an ordinary customer. For hotel customer 100 it is allowed
    // only when the second argument is true. An unknown customer is refused even with true.
    EXPECT_TRUE(TCustomerFX::AllowChangeOfStatus(12, false));
    EXPECT_FALSE(TCustomerFX::AllowChangeOfStatus(100, false));
    EXPECT_TRUE(TCustomerFX::AllowChangeOfStatus(100, true));
    EXPECT_FALSE(TCustomerFX::AllowChangeOfStatus(99, true));
    EXPECT_TRUE(TCustomerFX::HotelNumberExists(20));
    EXPECT_FALSE(TCustomerFX::HotelNumberExists(21));
    EXPECT_EQ(TCustomerFX::GetHotelNameFromHotelNumber(10), "North");
    // The local hotel's name joins FIRSTNAME and LASTNAME with no space between them.
    EXPECT_EQ(TCustomerFX::GetLocalHotelName(), "LocalInn");
    // The last-name lookup ignores case, so north finds hotel 10.
    EXPECT_EQ(TCustomerFX::GetHotelNumberFromLastName("north"), 10);
    // Company and phone numbers are trimmed before matching, and the customer type must also
    // match, so the same company number under ctGuest gives -1. Member card numbers are matched
    // untrimmed.
    EXPECT_EQ(TCustomerFX::GetCustomerNumberFromCVRNumber(" 12 34 ", ctCompany), 13);
    EXPECT_EQ(TCustomerFX::GetCustomerNumberFromCVRNumber("12 34", ctGuest), -1);
    EXPECT_EQ(TCustomerFX::GetCustomerNumberFromPhoneNumber("555 01 ", ctGuest), 11);
    EXPECT_EQ(TCustomerFX::GetCustomerNumberFromMemberCardNumber("M-2", ctCompany), 13);
    EXPECT_EQ(TCustomerFX::GetCustomerNumberFromMemberCardNumber(" M-2", ctCompany), -1) << "not trimmed";
    int segment = -1, pos = -1;
    // Customer 11 has segment 3 and point of sale 4, so the combination is 34. An unknown customer
    // resets both outputs, so the combination becomes 0.
    TCustomerFX::GetSegmentAndPOS(11, segment, pos);
    EXPECT_EQ(segment * 10 + pos, 34);
    TCustomerFX::GetSegmentAndPOS(99, segment, pos);
    EXPECT_EQ(segment * 10 + pos, 0);
}

TEST_F(CustomerFXTest, MemberCardSiblingsAreTheOtherHolders) {
    // Customer 13 is the only holder of M-2, and no second card is given, so there are no siblings
    // and the result is null.
    EXPECT_EQ(TCustomerFX::GetMemberCardSiblings(13, "M-2", ""), nullptr);
    // The siblings are every other holder of either card, excluding customer 11 itself, each
    // written as "Customer", its number, a comma and the full name.
    std::unique_ptr<TStringList> siblings = TCustomerFX::GetMemberCardSiblings(11, "M-1", "M-2");
    ASSERT_NE(siblings, nullptr);
    EXPECT_EQ(siblings->Text(), "Customer 12, Anne Berg\r\nCustomer 13, O'Neill, Ltd\r\n");
    // Customer 14 now has an empty card, but an empty second card is not searched for, so 14 is
    // not listed.
    RunOnDatabase("UPDATE Customer SET MemberCardNumber = '' WHERE CustomerNumber = 14");
    siblings = TCustomerFX::GetMemberCardSiblings(11, "M-1", "");
    ASSERT_NE(siblings, nullptr);
    EXPECT_EQ(siblings->Text(), "Customer 12, Anne Berg\r\n") << "no second card, no look for one";
}

TEST_F(CustomerFXTest, StatusChangesAndHotelResetsNeedAWriteableState) {
    // Status changes need a writeable state. On the default state the call throws and customer 11
    // stays unmarked.
    TCustomerFX::AlterStatus(Writer(), 12, 1);
    EXPECT_TRUE(TCustomerFX::IsCustomerMarkedAsDeleted(12));
    EXPECT_NE(MessageOf([] { TCustomerFX::AlterStatus(TXState::GetDefaultState(), 11, 1); }), "no exception");
    EXPECT_FALSE(TCustomerFX::IsCustomerMarkedAsDeleted(11));
    // After ResetAllHotels the hotels-only selection is empty. The deleted customer 400 still has
    // hotel number 30.
    TCustomerFX::ResetAllHotels(Writer());
    TCustomerFX hotels(nullptr);
    hotels.SelectHotelsOnly();
    hotels.Open();
    EXPECT_TRUE(hotels.Eof());
    EXPECT_TRUE(TCustomerFX::HotelNumberExists(30)) << "the deleted hotel is no hotel of the list";
}

TEST_F(CustomerFXTest, TheCheckedHotelsMarkThoseOfTheList) {
    TComponent owner;
    // The dataset has one row per hotel, named by last name, with Checked 1 for hotels in the
    // list. Entry 5 matches no hotel.
    TClientDataSet* checked = TCustomerFX::CreateCheckedHotelDataset(&owner, "20,5");
    ASSERT_NE(checked, nullptr);
    std::string rows;
    for (checked->First(); !checked->Eof(); checked->Next())
        rows +=
            checked->FieldByName("Name").AsString() + "=" + checked->FieldByName("Checked").AsString() + ";";
    EXPECT_EQ(rows, "North=0;South=1;Inn=0;");
    struct TCase {
        std::string List;
        std::string Checked;
    };
    // For the list "20, 5" the sent text does not carry that exact spelling. For an empty list the
    // text does not call IsHotelInHotelList. The third case only checks the "20, 5" spelling.
    for (const TCase& c : std::vector<TCase>{{"20, 5", "0;0;1;"}, {"", "0;0;0;"}, {"10,20", "0;1;1;"}}) {
        TRecordingDriver& sent = RecordDefaultState();
        TCustomerFX customers(nullptr);
        customers.SelectWithHotelsChecked(c.List);
        customers.Properties->SetCustomerNumber(12); // no condition of the hotel list
        customers.Open();
        std::string marks;
        for (; !customers.Eof(); customers.Next())
            marks += customers.FieldByName("Checked").AsString() + ";";
        EXPECT_EQ(marks, c.Checked) << c.List;
        ASSERT_FALSE(sent.Texts.empty());
        EXPECT_EQ(sent.Texts.back().find(c.List.empty() ? "IsHotelInHotelList" : "20, 5"), std::string::npos)
            << sent.Texts.back();
    }
}

TEST_F(CustomerFXTest, LinkedCustomersInBothDirections) {
    // Links 12 to 11 and 13 to 12 are type 0. Links 12 to 14 and 12 to 13 are type 1, the type
    // that SelectLink's text uses for contact persons.
    RunOnDatabase("INSERT INTO CustomerLinks (CustomerNumber, CustomerLinkNumber, LinkTypeNumber) VALUES "
                  "(12, 11, 0), (13, 12, 0), (12, 14, 1), (12, 13, 1)");
    TCustomerFX linked(nullptr);
    linked.SelectLinkedCustomers(12);
    linked.Open();
    std::string rows;
    for (; !linked.Eof(); linked.Next())
        rows +=
            linked.FieldByName("UPLINK").AsString() + ":" + linked.FieldByName("FullName").AsString() + ";";
    // Only type-0 links appear. UPLINK is 1 for 11, which 12 links to, and 0 for 13, which links
    // to 12.
    EXPECT_EQ(rows, "1:Smith, John;0:O'Neill, Ltd;");
    EXPECT_EQ(TCustomerFX::LinkNumber(12), 2);
    TCustomerFX contacts(nullptr);
    // The contact persons of 12 are 14 and 13. csoExcludeDeleted drops the deleted 14.
    contacts.SelectMyContactPersons(12, {cftCustomerNumber, cftFullName}, {csoExcludeDeleted});
    contacts.Open();
    EXPECT_EQ(contacts.GetAllAsCSV("FullName"), "O'Neill, Ltd");
}

TEST_F(CustomerFXTest, SelectionsSendTheServersTexts) {
    struct TCase {
        std::function<void(TCustomerFX&)> Select;
        std::string Text;
    };
    // The customer number and the personnel list are written into the texts. The list "3, 4" comes
    // out as (3,4), true turns IN into NOT IN, and ctGuest adds CustomerTypeNumber=1.
    const std::vector<TCase> cases = {
        {[](TCustomerFX& A) { A.SelectLink(12, clContactPerson); },
         "/*TCustomerFX.SelectLink*/ SELECT Customer.CustomerNumber, (CONVERT(VARCHAR, "
         "ISNULL(Customer.FirstName, "
         "'')) + ' ' + CONVERT(VARCHAR, ISNULL(Customer.LastName, ''))) AS FullName FROM dbo.Customer WITH "
         "(NOLOCK) "
         "INNER JOIN dbo.CustomerLinks WITH (NOLOCK) ON "
         "CustomerLinks.CustomerLinkNumber=Customer.CustomerNumber\r\n"
         "WHERE CustomerLinks.CustomerNumber=12\r\nAND CustomerLinks.LinkTypeNumber=1\r\nORDER BY "
         "Customer.LastName\r\n"},
        {[](TCustomerFX& A) { A.SelectCustomersByPersonelCount("3, 4", true); },
         "Select count(CustomerNumber) as CustomerCount from dbo.Customer  WITH (NOLOCK) \r\nWHERE "
         "SalesManNumber "
         "NOT IN (3,4)\r\n"},
        {[](TCustomerFX& A) {
             A.SelectCustomersLinkedToByMe(12, {cftCustomerNumber, cftEmail}, ctGuest);
         },
         "SELECT Customer.CustomerNumber, MailAddresses.MailAddress,MarkAsDeleted FROM dbo.Customer WITH "
         "(NOLOCK) "
         "LEFT JOIN MailAddresses WITH (NOLOCK) \r\n ON MailAddresses.CustomerNumber = "
         "Customer.CustomerNumber "
         "AND\r\n    MailAddresses.MailAddressType = 0\r\n  JOIN dbo.CustomerLinks WITH (NOLOCK) "
         "ON CustomerLinks.CustomerNumber=Customer.CustomerNumber\r\nAND "
         "CustomerLinks.CustomerLinkNumber=12\r\nAND "
         "CustomerLinks.LinkTypeNumber=0\r\nAND Customer.CustomerTypeNumber=1\r\n"},
    };
    for (const TCase& c : cases) {
        TRecordingDriver& sent = RecordDefaultState();
        TCustomerFX customers(nullptr);
        c.Select(customers);
        customers.Open();
        ASSERT_FALSE(sent.Texts.empty());
        EXPECT_EQ(sent.Texts.back(), c.Text);
    }
    // An empty personnel list with false counts every customer, which is all eight SetUp rows.
    EXPECT_EQ(TCustomerFX::CustomersByPersonelCount("", false), 8);
}

TEST_F(CustomerFXTest, TheGeographicsSelectionNeedsTheServersFunction) {
    TRecordingDriver& sent = RecordDefaultState();
    TCustomerFX customers(nullptr);
    customers.SelectWithGeographic();
    customers.SelectGeographics("4, 5");
    customers.Properties->SetCustomerNumber(12);
    // The text is recorded before the engine fails, so it is counted exactly once and the error
    // names the missing function.
    const std::string message = MessageOf([&] { customers.Open(); });
    EXPECT_EQ(sent.CountContaining(
                  "SELECT DISTINCT Customer.*, dbo.CustomerGeographics(Customer.CustomerNumber) AS "
                  "CustomerGeographics "
                  "FROM dbo.Customer WITH (NOLOCK) LEFT OUTER JOIN dbo.CustomerGeographic WITH (NOLOCK) ON "
                  "Customer.CustomerNumber=CustomerGeographic.CustomerNumber\r\nWHERE GeographicNumber IN "
                  "(4,5)\r\n"),
              1);
    EXPECT_NE(message.find("CustomerGeographics"), std::string::npos) << "the engine has no such function";
}

TEST_F(CustomerFXTest, FollowUpAndRoomOwnerSelectionsRunOnTheEmbeddedEngine) {
    CreateTables({"CustomerXTABFollowUP", "Rooms"});
    RunOnDatabase(
        "INSERT INTO CustomerXTABFollowUP (CustomerNumber, FollowupNumber) VALUES (11, 5), (12, 6);"
        "INSERT INTO MailAddresses (CustomerNumber, MailAddressType, MailAddress) VALUES "
        "(11, 0, 'smith@mail.dk'), (11, 1, 'home@mail.dk');"
        "INSERT INTO Rooms (RoomNumber, Number, HotelNumber, CustomerNumber, OwnerSettlementType) VALUES "
        "(1, 101, 1, 12, 1), (2, 102, 1, 13, 0), (3, 103, 1, 11, 2), (4, 104, 2, 14, 1)");
    struct TCase {
        const char* What;
        std::function<void(TCustomerFX&)> Select;
        std::string Column;
        std::string Values;
    };
    // Follow-up 5 belongs to customer 11, and EMail takes only the type-0 address. For the owners,
    // room 102's settlement type is 0 and room 2 is left out of the list of all owners, so 101,
    // 102 gives only owner 12.
    const std::vector<TCase> cases = {
        {"follow-up 5", [](TCustomerFX& A) { A.SelectForFollowupBox(5, 0); }, "EMail", "smith@mail.dk"},
        {"customer 12", [](TCustomerFX& A) { A.SelectForFollowupBox(0, 12); }, "FullName", "Anne Berg"},
        {"rooms 101, 102", [](TCustomerFX& A) { A.SelectOwnerCustomer("101, 102", 1); }, "CustomerNumber",
         "12"},
        {"all owners", [](TCustomerFX& A) { A.SelectOwnerCustomer("", -1); }, "RoomNumberKey", "1,3,4"},
    };
    for (const TCase& c : cases) {
        TCustomerFX customers(nullptr);
        c.Select(customers);
        customers.Open();
        EXPECT_EQ(customers.GetAllAsCSV(c.Column), c.Values) << c.What;
    }
}

TEST_F(CustomerFXTest, TheReservationAddressGivesThePhoneNumbers) {
    CreateTables({"Reservations", "ReservationAddressXTab", "ReservationAddress"});
    RunOnDatabase("INSERT INTO Reservations (ReferenceNumber, GuestNumber) VALUES (7, 1), (7, 2);"
                  "INSERT INTO ReservationAddressXTab (REFERENCENUMBER, GUESTNUMBER, ADDRESSNUMBER, "
                  "AddressTypeNumber) VALUES (7, 1, 3, 1), (7, 2, 4, 2);"
                  "INSERT INTO ReservationAddress (AddressNumber, PHONE, Cell) VALUES (3, '11 22', '33 44'), "
                  "(4, '55', '66')");
    // Only an address of type 1 is used, so guest 2, whose address is of type 2, gets empty phone
    // and cell.
    TCustomerPhoneNumbers numbers = TCustomerFX::GetReservationAddressPhoneNumber(7, 1);
    EXPECT_EQ(numbers.Phone + "/" + numbers.Cell, "11 22/33 44");
    numbers = TCustomerFX::GetReservationAddressPhoneNumber(7, 2);
    EXPECT_EQ(numbers.Phone + "/" + numbers.Cell, "/") << "no address of type 1";
}

TEST_F(CustomerFXTest, ADatabaseWithoutTheGiftTokenColumnIsNeverAskedForIt) {
    // Without the column, the lookup, the status change and the hotel translation must all leave
    // it out of their texts. The column check queries SysColumns once, and later calls reuse the
    // answer.
    RunOnDatabase("ALTER TABLE Customer DROP COLUMN GlobalGiftTokenHotelId");
    TRecordingDriver& sent = RecordDefaultState();
    EXPECT_TRUE(TCustomerFX::Exists(12));
    TCustomerFX::AlterStatus(Writer(), 12, 1);
    int hotel = 0;
    EXPECT_TRUE(TCustomerFX::GetHotelNumberFromCustomerNumber(100, hotel));
    EXPECT_EQ(sent.CountContaining("GlobalGiftTokenHotelId"), 0);
    EXPECT_EQ(sent.CountContaining("SysColumns"), 1) << "the answer is cached";
}

TEST_F(CustomerFXTest, TheBonusPaymentQueryIsPreparedOnce) {
    RunOnDatabase("UPDATE Customer SET BonusPaymentNumber = CustomerNumber + 1000");
    TRecordingDriver& sent = RecordDefaultState();
    // Three lookups send the query text once. An unknown customer gives 0.
    EXPECT_EQ(TCustomerFX::GetBonusPaymentNumber(11, 0), 1011);
    EXPECT_EQ(TCustomerFX::GetBonusPaymentNumber(12, 0), 1012);
    EXPECT_EQ(TCustomerFX::GetBonusPaymentNumber(99, 0), 0);
    EXPECT_EQ(sent.CountContaining("Select BonusPaymentNumber FROM Customer"), 1);
}

TEST_F(CustomerFXTest, CleanUpProceduresReportWhatTheyDeleted) {
    // Customer 15, of type 12, is the row the invalid-customer clean-up is expected to remove.
    RunOnDatabase(
        "INSERT INTO Customer (CustomerNumber, CustomerTypeNumber, MARKASDELETED) VALUES (15, 12, 0)");
    // The two customers marked as deleted, 400 and 14, are removed.
    TDeleteInfo old = TCustomerFX::DeleteOldCustomers(Writer(), ppMarketing);
    EXPECT_EQ(old.Deleted, 2) << "the two marked as deleted";
    // Called with a null state, the clean-up still removes customer 15 and commits, since a later
    // Exists no longer finds it.
    TDeleteInfo invalid = TCustomerFX::DeleteInvalidCustomers(nullptr);
    EXPECT_EQ(invalid.Deleted, 1);
    EXPECT_EQ(invalid.TotalRowsAffected, 1);
    EXPECT_FALSE(TCustomerFX::Exists(15)) << "committed";
}

TEST_F(CustomerFXTest, WithoutTheProcedureTheInvalidCustomersCleanUpDoesNothing) {
    // With the server routine unregistered, every count and the time spent stay 0, and the
    // clean-up's own named state is not left in a transaction.
    UnregisterServerRoutine("DeleteInvalidCustomers");
    TDeleteInfo info = TCustomerFX::DeleteInvalidCustomers(nullptr);
    EXPECT_EQ(info.Deleted + info.TotalRowsAffected, 0);
    EXPECT_EQ(info.TimeSpent, 0);
    TXState* state = TXState::Get("TCustomerFX.DeleteInvalidCustomers", nullptr, false, false);
    EXPECT_FALSE(state->InTransaction());
}

TEST_F(CustomerFXTest, AttachmentsAreCopiedToTheTargetCustomer) {
    RunOnDatabase(
        "INSERT INTO CustomerAttachmentXTab (CustomerNumber, AttachmentNumber) VALUES (11, 1), (11, 2)");
    RunOnDatabase("INSERT INTO Attachment (AttachmentNumber, FileGroup) VALUES (1, 1), (2, 7)");
    // Customer 11 has attachments in two file groups, one of which counts as a signature file.
    // Customer 12 has none.
    EXPECT_TRUE(TCustomerFX::CustomerHasSignatureFile(11));
    EXPECT_FALSE(TCustomerFX::CustomerHasSignatureFile(12));
    TCustomerFX::CopyAttachments(Writer(), 11, 12);
    // The copy runs in the writer's transaction. It is committed, then the rows are counted
    // through a query on the same writer state.
    Writer()->Commit();
    TExtSQLQuery count(nullptr, Writer());
    count.SQL().SetText("SELECT COUNT(*) FROM CustomerAttachmentXTab WHERE CustomerNumber = 12");
    count.Open();
    EXPECT_EQ(count.Fields()[0].AsInteger(), 2);
}

} // namespace
