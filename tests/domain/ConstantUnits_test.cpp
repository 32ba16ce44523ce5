/*
 * Checks the constant tables of the customer, folio and report-automation units once the test
 * units have started: grid columns with field names from the schema, message texts, name tables
 * and a change of language. Teardown shuts the units down and clears the translations, so a
 * translation set in one test cannot reach the next.
 */
#include <gtest/gtest.h>

#include "domain/entities/CustomerKL.h"
#include "domain/entities/FolioKL.h"
#include "domain/entities/ReportAutomationKL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/ResourceStrings.h"
#include "support/TestUnits.h"

namespace {

class ConstantUnitsTest : public ::testing::Test {
protected:
    void SetUp() override { TestUnits().Startup(); }
    void TearDown() override {
        TestUnits().Shutdown();
        ClearResourceTranslations();
    }
};

// Column 0 keeps its full schema path but an upper-cased field name. Folio column 3 has no field,
// and column 25 has width -1.
TEST_F(ConstantUnitsTest, GridColumnsTakeTheirFieldNamesFromTheSchema) {
    EXPECT_EQ(CustomerColumns[0].Field, "Corvane.Customer.MarkAsDeleted");
    EXPECT_EQ(CustomerColumns[0].FieldName, "MARKASDELETED");
    EXPECT_EQ(CustomerColumns[3].FieldName, "FullName");
    EXPECT_EQ(CustomerColumns[3].SortOrder, sortAscending);
    EXPECT_EQ(CustomerColumns[4].SortOrder, sortNone);
    EXPECT_EQ(CustomerColumns[16].FieldName, "MailAddress");
    EXPECT_EQ(CustomerColumns[22].FieldName, "UserIDCode");
    EXPECT_EQ(CustomerColumns[38].Caption, "InetPassword");
    EXPECT_EQ(CustomerColumns[38].Width, 80);

    EXPECT_EQ(FolioColumns[0].FieldName, "HotelName");
    EXPECT_EQ(FolioColumns[1].FieldName, "BillNumber");
    EXPECT_EQ(FolioColumns[3].Field, "");
    EXPECT_EQ(FolioColumns[16].FieldName, "ChairNumber");
    EXPECT_EQ(FolioColumns[25].FieldName, "Status");
    EXPECT_EQ(FolioColumns[25].Width, -1);
}

// Messages keep their CR line breaks and embedded quotes; message 5 is empty.
TEST_F(ConstantUnitsTest, MessagesKeepTheirLinesAndQuotes) {
    EXPECT_EQ(FolioMessages[0], "Function have not performed. Unknown reason.");
    EXPECT_EQ(FolioMessages[5], "");
    EXPECT_EQ(FolioMessages[9], "No Card to Cancel!\r(No transactions or all transactions are closed)");
    EXPECT_NE(FolioMessages[10].find("still open.\r\rCancel function"), std::string::npos)
        << FolioMessages[10];
    EXPECT_EQ(FolioMessages[65].substr(0, 31), "Missing \"Bank Creditor number\" ");
    EXPECT_TRUE(
        FolioMessages[72].ends_with("by already written bill.\rUpdated fields: Debitor No, EAN, CountryCode, "
                                    "City and Payment Terms.\rCancel bill to be able to update rest of "
                                    "address info."));
}

// After ChangeLanguage the folio message and caption take the new texts while the field name
// stays. The customer caption and CustomerText keep the start-up language.
TEST_F(ConstantUnitsTest, AChangeOfLanguageReloadsTheFolioTextsOnly) {
    SetResourceTranslation("FolioKL.Message37", "Kreditgrænse nået.");
    SetResourceTranslation("FolioKL.Column1", "Regning");
    SetResourceTranslation("CustomerKL.Column1", "Kundenr.");
    TRessourceHandlerList::ChangeLanguage();
    EXPECT_EQ(FolioMessages[37], "Kreditgrænse nået.");
    EXPECT_EQ(FolioColumns[1].Caption, "Regning");
    EXPECT_EQ(FolioColumns[1].FieldName, "BillNumber");
    EXPECT_EQ(CustomerColumns[1].Caption, "Cust. no.") << "the customer grid keeps the start-up language";
    EXPECT_EQ(CustomerText(), "Customer");
}

// Spot checks of the name tables by index, one of them indexed by the enum value ftMain.
TEST_F(ConstantUnitsTest, NameTables) {
    EXPECT_EQ(CustomerStatusNames[4], "Current");
    EXPECT_EQ(CustomerSearchNames[11], "SE no.");
    EXPECT_STREQ(CustomerTitles[6], "Miss");
    EXPECT_STREQ(FolioTypeNames[ftMain], "Main");
    EXPECT_EQ(ReportAutomationReportNames[18], "Itinerary");
    EXPECT_EQ(ReportAutomationFormatNames[3], "RFT");
    EXPECT_EQ(ReportAutomationPeriodNames[12], "Next year");
}

} // namespace
