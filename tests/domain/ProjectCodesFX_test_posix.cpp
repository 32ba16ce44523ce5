// Project codes on a real SQLite database: the new record's defaults, the combo box and its
// drawing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/entities/ProjectCodesFX.h"
#include "domain/settings/HotelSetupTX.h"
#include "framework/data/DataComponentsClient.h"

namespace {

class ProjectCodesFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"ProjectCodes", "IdentityFields", "System"});
        // The system date that THotelSetupTX reads after the reload below; a new record's FromDate
        // and ToDate take it, 2026-03-05 here.
        RunOnDatabase("INSERT INTO System (Number, SYSTEMDATE) VALUES (1, '20260305')");
        THotelSetupTX::SystemDateReload();
        FCombo.Canvas().SetHandle(1);
    }

    // The combo box's items as "text=name;" (the object's name, "-" without one).
    std::string Items() {
        std::string items;
        for (int i = 0; i < FCombo.Items().Count(); ++i) {
            // An item without a TProjectObject, such as the leading "No project" entry, gives "-".
            // A project's item text is its Color value, so the row with Color 255 and Name 'Red'
            // reads "255=Red;".
            const auto* project = dynamic_cast<const TProjectObject*>(FCombo.Items().Objects(i));
            items += FCombo.Items()[i] + "=" + (project != nullptr ? project->ProjectName : "-") + ";";
        }
        return items;
    }

    TComboBox FCombo{nullptr};
};

TEST_F(ProjectCodesFXTest, ANewRecordTakesTheNextKeyOfTheSeriesAndTheDate) {
    RunOnDatabase(
        "INSERT INTO IdentityFields (DBTableName, HotelCustomerNumber, FkDepartment, IdentityField) "
        "VALUES ('PROJECTCODEIDENTITY', -1, -1, 7)");
    TProjectCodesFX projects(nullptr, Writer());
    projects.Client()->Open();
    // The PROJECTCODEIDENTITY row holds 7, so the first Append takes key 7. Cancel does not hand
    // the key back, so the second Append takes 8. Both records get Period 0 and the system date.
    for (int expected : {7, 8}) {
        projects.Client()->Append();
        EXPECT_EQ(projects.Properties->PK_ProjectCode(), expected);
        EXPECT_EQ(projects.Properties->Period(), 0);
        EXPECT_EQ(projects.Properties->FromDate(), EncodeDate(2026, 3, 5));
        EXPECT_EQ(projects.Properties->ToDate(), EncodeDate(2026, 3, 5));
        projects.Client()->Cancel();
    }
    // Another message leaves the record alone.
    projects.Client()->Append();
    // A value other than the default 0, so a reset of the record would show.
    projects.Properties->SetPeriod(3);
    projects.ClientUpdate(nullptr, ClientMessages::AfterScroll, projects.Client());
    EXPECT_EQ(projects.Properties->Period(), 3);
}

TEST_F(ProjectCodesFXTest, TheComboBoxListsNoProjectThenEveryProject) {
    // With an empty ProjectCodes table, the list holds only the leading entry, and that entry
    // carries no object.
    TProjectCodesFX::SetupProjectCombo(&FCombo);
    EXPECT_EQ(Items(), "No project=-;");
    RunOnDatabase("INSERT INTO ProjectCodes (PK_ProjectCode, Name, Number, Color) VALUES "
                  "(1, 'Red', 'P1', 255), (2, 'Sky', 'P2', 16776960)");
    // A second setup rebuilds the list instead of adding to it: "No project" appears once,
    // followed by both projects.
    TProjectCodesFX::SetupProjectCombo(&FCombo);
    EXPECT_EQ(Items(), "No project=-;255=Red;16776960=Sky;");
    const auto* red = dynamic_cast<const TProjectObject*>(FCombo.Items().Objects(1));
    EXPECT_EQ(red->ProjectNumberPK, 1);
    EXPECT_EQ(red->ProjectColor, 255);
    // Each project's object keeps its key and colour, and the combo box owns it.
    EXPECT_EQ(red->Owner(), &FCombo);
}

TEST_F(ProjectCodesFXTest, ItemsAreDrawnInTheirColourWithAContrastingText) {
    RunOnDatabase(
        "INSERT INTO ProjectCodes (PK_ProjectCode, Name, Number, Color) VALUES (1, 'Red', 'P1', 255), "
        "(2, 'Pale', 'P2', 16777200)");
    TProjectCodesFX::SetupProjectCombo(&FCombo);
    struct TCase {
        int Index;
        int FontSize;
        TColor Fill;
        TColor Text;
        TPoint At;
        std::string Name;
    };
    // Item 0 is drawn white with black text. Colour 255 gets white text and 16777200 gets black.
    // Only font size 15 moves the text, to (16,26) instead of (13,22), inside the rect that starts
    // at (10,20).
    const std::vector<TCase> cases = {{0, 8, clWhite, clBlack, {13, 22}, "No project"},
                                      {1, 15, 255, clWhite, {16, 26}, "Red"},
                                      {2, 9, 16777200, clBlack, {13, 22}, "Pale"}};
    const TRect rect{10, 20, 110, 40};
    for (const TCase& c : cases) {
        // Operations pile up on the canvas across cases, so each case checks only the three it
        // appended.
        const size_t before = FCombo.Canvas().Operations().size();
        TProjectCodesFX::ProjectComboBoxDrawItem(&FCombo, c.Index, rect, {}, c.FontSize);
        const std::vector<TCanvasOperation>& ops = FCombo.Canvas().Operations();
        ASSERT_EQ(ops.size(), before + 3) << c.Name;
        EXPECT_EQ(ops[before].Rect, rect);
        EXPECT_EQ(ops[before].BrushColor, clWhite);
        // The coloured fill is the outer rect moved in by one on every side: (10,20,110,40)
        // becomes (11,21,109,39). The first, white fill is left showing as a border.
        EXPECT_EQ(ops[before + 1].Rect, (TRect{11, 21, 109, 39}));
        EXPECT_EQ(ops[before + 1].BrushColor, c.Fill) << c.Name;
        EXPECT_EQ(ops[before + 2].Text, c.Name);
        EXPECT_EQ(ops[before + 2].FontColor, c.Text) << c.Name;
        EXPECT_EQ(ops[before + 2].Position.X, c.At.X) << c.Name;
        EXPECT_EQ(ops[before + 2].Position.Y, c.At.Y) << c.Name;
        // The font size passed in stays set on the canvas after drawing.
        EXPECT_EQ(FCombo.Canvas().Font.Size, c.FontSize);
    }
}

TEST_F(ProjectCodesFXTest, TheSharedQueryHoldsEveryProject) {
    RunOnDatabase("INSERT INTO ProjectCodes (PK_ProjectCode, Name, Number, Color) VALUES (1, 'A', 'P1', 1), "
                  "(2, 'B', 'P2', 2)");
    // The rows go in before the first call, so the shared query sees both of them. A second call
    // returns the same object.
    TProjectCodesFX* shared = TProjectCodesFX::Shared();
    EXPECT_EQ(shared->Client()->RecordCount(), 2);
    EXPECT_EQ(TProjectCodesFX::Shared(), shared);
}

} // namespace
