// Cash boxes on a real SQLite database: the selections, the soft delete, the drawer-opening
// counter, the system box, the events and the personnel links.

#include <gtest/gtest.h>

#include <string>

#include "DomainDbFixture.h"
#include "domain/entities/CashBoxFX.h"
#include "domain/settings/HotelSetupTX.h"
#include "framework/data/DataComponentsClient.h"

namespace {

// The five boxes cover the system box (1), a box with a NULL register marking (3), a deleted box
// (4) and live boxes in departments 3, 7 and 9.
class CashBoxFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"CashBox", "CashBoxPersonelXTab", "System"});
        RunOnDatabase(
            "INSERT INTO CashBox (PK_CashBox, Name, CashRegisterMarking, FK_Department, OpenCount, "
            "MarkAsDeleted) VALUES (1, 'System', 'S', 3, 0, NULL), (2, 'Front', 'F1', 3, 41, NULL), "
            "(3, 'Bar', NULL, 7, 0, NULL), (4, 'Old', 'O1', 7, 0, '2025-01-01'), "
            "(5, 'Spa', 'P1', 9, 0, NULL)");
    }

    // The keys of the boxes the query selects, joined by ",".
    static std::string Keys(TCashBoxFX& ABoxes) {
        std::string keys;
        TBasicClient& client = *ABoxes.Client();
        // The client is opened here; Properties then reads PK_CashBox of the record the loop
        // stands on.
        client.Open();
        for (client.First(); !client.Eof(); client.Next())
            keys += (keys.empty() ? "" : ",") + std::to_string(ABoxes.Properties->PK_CashBox());
        return keys;
    }
};

// Codes 7 and 0 map to ZRP and CIS, an abbreviation passes through unchanged, and codes outside
// the table (-1, 11) come back as given. The list has 11 CRLF-ended lines, with CRS twice in a
// row.
TEST(CashBoxEvents, AbbreviationsAndTheListOfEvents) {
    struct TCase {
        std::string Value, Expected;
    };
    for (const TCase& c :
         {TCase{"7", "ZRP"}, TCase{"0", "CIS"}, TCase{"XRP", "XRP"}, TCase{"-1", "-1"}, TCase{"11", "11"}})
        EXPECT_EQ(TCashBoxFX::GetCashBoxEventAbb(c.Value), c.Expected) << c.Value;
    const std::string list = TCashBoxFX::GetCashBoxEventListAbbTextCR_FMT();
    EXPECT_EQ(list.rfind("CIS - Cash Incomplete Sales\r\nCRS - Cash Receipt Sales\r\n", 0), 0u);
    size_t lines = 0;
    for (size_t at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 11u);
    EXPECT_NE(list.find("CRS - Cash Receipt Sales\r\nCRS - Cash Receipt Sales\r\nCDO"), std::string::npos);
}

// Selectable boxes leave out boxes 1, 3 and 4. A department list tolerates a leading space, while
// text that is not integers throws EConvertError. An empty list adds no WHERE line, and the edit
// list keeps the deleted box.
TEST_F(CashBoxFXTest, TheSelectionsKeepOutWhatTheyShould) {
    TCashBoxFX selectable(nullptr);
    selectable.SelectSelectable();
    EXPECT_EQ(Keys(selectable), "2,5");
    TCashBoxFX forDepartments(nullptr);
    forDepartments.SelectForDepartment(" 3,7");
    forDepartments.ExcludeSystem();
    forDepartments.SelectOnlyActive();
    EXPECT_EQ(Keys(forDepartments), "2,3");
    TCashBoxFX refused(nullptr);
    EXPECT_THROW(refused.SelectForDepartment("3) OR (1=1"), EConvertError);
    refused.SelectForDepartment("");
    EXPECT_EQ(refused.WhereSQL().Count(), 0);
    TCashBoxFX editList(nullptr);
    editList.SelectForEditList();
    editList.ExcludeSystem();
    EXPECT_EQ(Keys(editList), "2,3,4,5");
}

TEST_F(CashBoxFXTest, DeleteMarksTheBoxAtTheSystemDateAndTheCounterGrows) {
    // The System row provides the date that Delete stamps on box 5 once the setup reloads it.
    RunOnDatabase("INSERT INTO System (Number, SYSTEMDATE) VALUES (1, '20260305')");
    THotelSetupTX::SystemDateReload();
    TCashBoxFX boxes(nullptr, Writer());
    boxes.Properties->SetPK_CashBox(5);
    boxes.Client()->Open();
    boxes.Delete();
    ASSERT_TRUE(boxes.Client()->ExtApplyUpdates());
    TCashBoxFX active(nullptr);
    active.SelectSelectable();
    EXPECT_EQ(Keys(active), "2");

    // LogOpenTray raises box 2's counter from 41 to 42 and returns false for the missing box 99.
    EXPECT_TRUE(TCashBoxFX::LogOpenTray(Writer(), 2));
    TCashBoxFX front(nullptr);
    front.Properties->SetPK_CashBox(2);
    front.Client()->Open();
    EXPECT_EQ(front.Properties->OpenCount(), 42);
    EXPECT_FALSE(TCashBoxFX::LogOpenTray(Writer(), 99));
    EXPECT_EQ(TCashBoxFX::GetSystemId(), 1);
}

TEST_F(CashBoxFXTest, APersonsLinksAreDeletedOnlyForAUser) {
    RunOnDatabase("INSERT INTO CashBoxPersonelXTab (FK_CashBox, FK_Personel) VALUES (2, 8), (5, 8), (2, 9)");
    // The recorder shows that user numbers 0 and -3 report success without sending any statement.
    TRecordingDriver& sent = TRecordingDriver::Install(*Writer()->SQLConnection());
    EXPECT_TRUE(TCashBoxPersonelXTabFX::DeleteForPersonel(Writer(), 0));
    EXPECT_TRUE(TCashBoxPersonelXTabFX::DeleteForPersonel(Writer(), -3));
    EXPECT_TRUE(sent.Texts.empty());
    EXPECT_TRUE(TCashBoxPersonelXTabFX::DeleteForPersonel(Writer(), 8));
    TCashBoxPersonelXTabFX links(nullptr);
    links.Client()->Open();
    EXPECT_EQ(links.Client()->RecordCount(), 1);
}

// With FK_Personel 8 and department 7 the join yields only box 3, named Bar.
TEST_F(CashBoxFXTest, AUsersLinksComeWithTheBoxesNamesForADepartment) {
    RunOnDatabase("INSERT INTO CashBoxPersonelXTab (FK_CashBox, FK_Personel) VALUES (2, 8), (3, 8), (2, 9)");
    TCashBoxPersonelXTabFX links(nullptr);
    links.SelectWithCashboxInfo();
    const std::string text = links.SQL().Text();
    EXPECT_NE(text.find("CPX.FK_Personel"), std::string::npos) << text;
    EXPECT_NE(text.find("CB.FK_Department"), std::string::npos) << text;
    links.Properties->SetFK_Personel(8);
    links.SetAsInteger("FK_Department", 7);
    links.Open();
    ASSERT_FALSE(links.Eof());
    EXPECT_EQ(links.FieldByName("Name").AsString(), "Bar");
    links.Next();
    EXPECT_TRUE(links.Eof());
}

} // namespace
