/*
 * Checks the fixed name tables and the palette-dependent background colour of SystemKL. It then
 * checks that starting the shared unit sequence loads the translated texts, which read back empty
 * after shutdown once the translations are cleared.
 */
#include "framework/util/SystemKL.h"

#include <gtest/gtest.h>

#include "framework/util/UnitController.h"
#include "framework/util/Win32CL.h"
#include "platform/rtl/ResourceStrings.h"
#include "support/TestUnits.h"

namespace {

// The tables are indexed by enumeration values, so reordering an enumeration misaligns them. Two
// indexes, 5 and 12, hold the same text.
TEST(SystemKL, VocabularyTables) {
    EXPECT_STREQ(ProgramPartNames[ppNightAuditStub], "CorvaneNALoader");
    EXPECT_STREQ(ProgramPartNames[ppHotelSetup], "Hotel Setup");
    EXPECT_STREQ(InstallPackageFileExtensions[ipfaService], ".exe");
    EXPECT_STREQ(IdentityTypeNames[idtCreditCard], "Interface.CreditCard.SeqNo");
    EXPECT_STREQ(IdentityTypeNames[idtCashBoxXReportPrint], "CASHBOXXREPORTPRINTIDENTITY");
    EXPECT_STREQ(ActionTexts[5], "Open Folio");
    EXPECT_STREQ(ActionTexts[12], "Open Folio");
    EXPECT_STREQ(ReservationActionTexts[8], "changing it's folio");
}

TEST(SystemKL, LightBackgroundDependsOnThePalette) {
    // Depths of 8 bits or fewer keep cl3DLight, and higher depths get one fixed colour: 0xF7C3BD
    // is RGB(189, 195, 247) packed with red in the low byte.
    EXPECT_EQ(LightBackgroundColorFor(8), cl3DLight);
    EXPECT_EQ(LightBackgroundColorFor(4), cl3DLight);
    EXPECT_EQ(LightBackgroundColorFor(16), 0xF7C3BD);
    EXPECT_EQ(LightBackgroundColorFor(32), RGB(189, 195, 247));
}

TEST(SystemKL, StartupLoadsTheInstallationsTexts) {
    // The translation is set before Startup because loading reads the resource strings then; an
    // untranslated text keeps its default, as "No" shows.
    SetResourceTranslation("SystemKL.Yes", "Ja");
    TestUnits().Startup();
    EXPECT_EQ(NoYesTexts()[false], "No");
    EXPECT_EQ(NoYesTexts()[true], "Ja");
    EXPECT_EQ(DocumentKindShortNames()[4], "Tr");
    EXPECT_EQ(PaymentOwnerNames()[3], "Folio");
    // The loaded colour follows the real colour depth, so this holds on any display.
    EXPECT_EQ(LightBackgroundColor(), LightBackgroundColorFor(TWin32CL::GetColorDepth()));
    TestUnits().Shutdown();
    ClearResourceTranslations();
    EXPECT_EQ(NoYesTexts()[true], "");
}

} // namespace
