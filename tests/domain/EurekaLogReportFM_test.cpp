/*
 * Tests the error report form without showing anything on screen. The fixture sets the support fax
 * and e-mail environment values and replaces the report preview with a hook that records the pages
 * and counts its calls. Execute takes a message, an optional call stack and a hotel name and lays
 * them out on one or more pages, and the tests check the captured lines. TearDown puts the
 * previous preview back and clears both environment values, because they outlive the fixture and
 * would otherwise affect later tests.
 */
#include <gtest/gtest.h>

#include "domain/errors/EurekaLogReportFM.h"
#include "platform/os/Environment.h"

#include <algorithm>

namespace {

class ReportFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnvironmentValue("CORVANE_SUPPORT_FAX", "+45 1234 5678");
        SetEnvironmentValue("CORVANE_SUPPORT_EMAIL", "support@example.com,night@example.com");
        // SetReportPreview returns the hook it replaces, which is kept in FPrevious for TearDown.
        FPrevious = SetReportPreview([this](const TppReport&, const std::vector<TppPage>& APages) {
            Pages = APages;
            ++Previews;
        });
    }
    void TearDown() override {
        SetReportPreview(FPrevious);
        SetEnvironmentValue("CORVANE_SUPPORT_FAX", "");
        SetEnvironmentValue("CORVANE_SUPPORT_EMAIL", "");
    }

    // A line must match in full; containing the text is not enough.
    static bool Holds(const TppPage& APage, const std::string& ALine) {
        return std::find(APage.Lines.begin(), APage.Lines.end(), ALine) != APage.Lines.end();
    }

    std::vector<TppPage> Pages;
    int Previews = 0;

private:
    TppPreview FPrevious;
};

TEST_F(ReportFormTest, TheReportHoldsTheInstructionsTheFailureAndTheHotel) {
    TEurekaLogReportForm form(nullptr);
    TStringList stack;
    stack.Add("TCustomerFX.Open");
    stack.Add("TLoginSMX.Login");
    form.Execute("Access violation", &stack, "Hotel Fjordgården");
    ASSERT_EQ(Previews, 1);
    ASSERT_EQ(Pages.size(), 1u);
    const TppPage& page = Pages[0];
    EXPECT_EQ(page.Lines.front(), "We are sorry for the inconvenience.");
    EXPECT_TRUE(Holds(page, "+45 1234 5678."));
    // The contact line is filled with 48 underscores and ends with a full stop.
    EXPECT_TRUE(Holds(page, "Contact person:" + std::string(48, '_') + "."));
    EXPECT_TRUE(Holds(page, "ATTENTION SOFTWARE DEPARTMENT."));
    EXPECT_TRUE(Holds(page, "Message: Access violation"));
    EXPECT_TRUE(Holds(page, "Callstack: "));
    EXPECT_TRUE(Holds(page, "TLoginSMX.Login"));
    EXPECT_EQ(page.Lines.back(), "Hotel Fjordgården");
    EXPECT_EQ(form.InfoMemo().Lines[1], "") << "each break is a line and an empty one";
}

TEST_F(ReportFormTest, WithoutACallStackTheReportSaysSo) {
    TEurekaLogReportForm form(nullptr);
    // A null stack and an empty one both end the call stack memo with "<not generated>".
    form.Execute("Boom", nullptr, "H");
    EXPECT_EQ(form.CallStackMemo().Lines[form.CallStackMemo().Lines.Count() - 1], "<not generated>");
    const TStringList empty;
    form.Execute("Boom", &empty, "H");
    EXPECT_EQ(form.CallStackMemo().Lines[form.CallStackMemo().Lines.Count() - 1], "<not generated>");
}

TEST_F(ReportFormTest, ALongCallStackContinuesOnFurtherPagesWithTheHotelOnEach) {
    TEurekaLogReportForm form(nullptr);
    TStringList stack;
    // 300 frames do not fit on one page, so the report continues onto further pages. The hotel is
    // the last line of each page, and the last frame lands on the last page.
    for (int i = 0; i < 300; ++i)
        stack.Add("Frame " + std::to_string(i));
    form.Execute("Deep", &stack, "Hotel Nord");
    ASSERT_GT(Pages.size(), 1u);
    for (const TppPage& page : Pages)
        EXPECT_EQ(page.Lines.back(), "Hotel Nord");
    EXPECT_TRUE(Holds(Pages.back(), "Frame 299"));
}

TEST_F(ReportFormTest, TheDesignAndTheTestButton) {
    TEurekaLogReportForm form(nullptr);
    const TppReport& report = form.EurekaLogReport();
    EXPECT_EQ(form.Caption, "EurekaLogReportForm");
    EXPECT_EQ(report.PrinterSetup.PaperName, "A4");
    EXPECT_DOUBLE_EQ(report.PrinterSetup.MarginLeftMM, 6.35);
    EXPECT_EQ(report.EmailSettings.Subject, "Unknown Corvane error");
    EXPECT_EQ(report.EmailSettings.Body[0],
              "This is  a generated error message from Corvane. Please see the attatched file.");
    // The recipients are the two comma-separated addresses in the environment value.
    EXPECT_EQ(report.EmailSettings.Recipients.Count(), 2);
    EXPECT_TRUE(form.CallStackMemo().Stretch);
    // The call stack memo stretches and is positioned relative to the info memo.
    EXPECT_EQ(form.CallStackMemo().ShiftRelativeTo, &form.InfoMemo());

    // The test button runs one report with a fixed message and the hotel "Test hotel".
    form.TestButton().Click();
    ASSERT_EQ(Previews, 1);
    EXPECT_TRUE(Holds(Pages[0], "Message: fdafsadfsafsafs"));
    EXPECT_EQ(Pages[0].Lines.back(), "Test hotel");
}

} // namespace
