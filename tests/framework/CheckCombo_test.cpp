/*
 * Tests TCheckedComboBox through the fixture: the defaults and layout of its edit and button, how
 * checked values build the text in check order, quoting, and how sorting affects only what the
 * edit shows. Further cases cover the check rules and the OnChange count, the 65535-character
 * limit, the popup's check-all and uncheck-all, item changes, and where the drop-down form opens
 * and how it closes.
 */
#include "framework/controls/CheckCombo.h"

#include <gtest/gtest.h>

#include <string>

#include "CheckComboFixture.h"
#include "platform/rtl/Exception.h"

namespace {

using CheckCombo = CheckComboFixture;

TEST_F(CheckCombo, StartsAsAnEmptyReadOnlyCombo) {
    // Made without a parent, unlike the fixture's combo, so the defaults are seen untouched.
    TCheckedComboBox fresh(nullptr);
    EXPECT_EQ(fresh.Version(), "1.9");
    EXPECT_EQ(fresh.DropDownLines(), 6);
    EXPECT_EQ(fresh.Columns(), 0);
    EXPECT_EQ(fresh.QuoteStyle(), qsNone);
    EXPECT_EQ(fresh.NotFocusColor(), clWhite);
    EXPECT_EQ(fresh.EmptyValue(), "<none>");
    EXPECT_EQ(fresh.CapSelectAll(), "Select &all");
    EXPECT_EQ(fresh.CapDeSelectAll(), "&Deselect all");
    EXPECT_EQ(fresh.BevelOuter, TPanelBevel::bvLowered);
    EXPECT_EQ(fresh.Caption, "");
    EXPECT_EQ(fresh.Width(), 145);
    EXPECT_EQ(fresh.Height(), 21);
    EXPECT_EQ(fresh.GetText(), "");

    auto& edit = dynamic_cast<TEdit&>(*fresh.Controls(0));
    EXPECT_TRUE(edit.ReadOnly);
    EXPECT_EQ(edit.Color(), clWhite);
    EXPECT_EQ(edit.Text, "<none>");
    // The edit is the width minus 18 and the button starts one pixel after it: 145 - 18 = 127,
    // with the button spanning 128 to 143, 3 pixels from the top.
    EXPECT_EQ(edit.BoundsRect(), (TRect{0, 0, 127, 21}));
    auto& button = dynamic_cast<TSpeedButton&>(*fresh.Controls(1));
    EXPECT_EQ(button.BoundsRect(), (TRect{128, 3, 143, 19}));
    EXPECT_EQ(button.Layout, TButtonLayout::blGlyphRight);
    EXPECT_EQ(button.Glyph.Width(), 13);
    EXPECT_EQ(button.Glyph.Height(), 13);

    const TPopupMenu& popup = *fresh.CheckListBox().PopupMenu;
    // Two popup items: check-all first and uncheck-all second, as the popup test uses them.
    ASSERT_EQ(popup.Count(), 2);
    EXPECT_FALSE(fresh.CheckListBox().Ctl3D);
}

TEST_F(CheckCombo, ResizingLaysThePartsOut) {
    combo.SetWidth(200);
    combo.SetHeight(25);
    // Width 200 gives an edit of 200 - 18 = 182 and a button at 183, and the edit takes the full
    // new height.
    EXPECT_EQ(Edit().BoundsRect(), (TRect{0, 0, 182, 25}));
    EXPECT_EQ(Button().Left(), 183);
}

TEST_F(CheckCombo, CheckedValuesKeepTheOrderTheyWereCheckedIn) {
    SetItems({"A", "B", "C"});
    List().ClickCheck(1);
    List().ClickCheck(0);
    // Values are listed in the order they were checked, and each click fires OnChange once.
    EXPECT_EQ(combo.GetText(), "B,A");
    EXPECT_EQ(Edit().Text, "B,A");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo.CheckedCount(), 2);

    combo.SetSortDisplay(true);
    // UpdateHeaderText rebuilds the text from the list, walking the items in list order, so A
    // comes first.
    combo.UpdateHeaderText();
    EXPECT_EQ(combo.GetText(), "A,B");
    List().ClickCheck(0);
    List().ClickCheck(0);
    // Unchecking and rechecking A puts it after B in GetText, while the sorted edit still shows
    // A,B.
    EXPECT_EQ(combo.GetText(), "B,A");
    EXPECT_EQ(Edit().Text, "A,B");
}

TEST_F(CheckCombo, QuoteStyles) {
    SetItems({"A", "B", "O'Neil \"Jr\""});
    List().ClickCheck(1);
    List().ClickCheck(0);
    // Changing the style rewraps the values already checked.
    combo.SetQuoteStyle(qsSingle);
    EXPECT_EQ(combo.GetText(), "'B','A'");
    combo.SetQuoteStyle(qsDouble);
    EXPECT_EQ(combo.GetText(), "\"B\",\"A\"");
    // A quote inside a value is doubled so that it cannot end the value.
    List().ClickCheck(2);
    EXPECT_EQ(combo.GetText(), "\"B\",\"A\",\"O'Neil \"\"Jr\"\"\"");
    combo.SetQuoteStyle(qsSingle);
    EXPECT_EQ(combo.GetText(), "'B','A','O''Neil \"Jr\"'");
    // SetUnCheckedAll with a null sender clears every check.
    combo.SetUnCheckedAll(nullptr);
    EXPECT_EQ(combo.GetText(), "");
}

TEST_F(CheckCombo, SortDisplayKeepsValuesWithBlanks) {
    SetItems({"New York", "Oslo"});
    // Sorting the display must not split New York at its blank, so the edit shows two values in
    // order.
    combo.SetSortDisplay(true);
    List().ClickCheck(1);
    List().ClickCheck(0);
    EXPECT_EQ(combo.GetText(), "Oslo,New York");
    EXPECT_EQ(Edit().Text, "New York,Oslo");
}

TEST_F(CheckCombo, UncheckingCutsTheValueWithOneComma) {
    // Each case checks all three and then unchecks one, so the cut is tested at the start, middle
    // and end of A,B,C.
    const std::pair<int, const char*> cases[] = {{0, "B,C"}, {1, "A,C"}, {2, "A,B"}};
    for (const auto& [index, expected] : cases) {
        SetItems({"A", "B", "C"});
        for (int i = 0; i < 3; ++i)
            List().ClickCheck(i);
        List().ClickCheck(index);
        EXPECT_EQ(combo.GetText(), expected) << index;
        EXPECT_FALSE(combo.GetChecked(index));
    }
    SetItems({"A"});
    List().ClickCheck(0);
    List().ClickCheck(0);
    EXPECT_EQ(combo.GetText(), "");
    // With nothing checked, the edit falls back to EmptyValue.
    EXPECT_EQ(Edit().Text, "<none>");
}

TEST_F(CheckCombo, DontAllowUncheckKeepsTheItemCheckedButStillSignals) {
    SetItems({"A", "B"});
    // With DontAllowUncheck set, a click on a checked item leaves it checked but still fires
    // OnChange.
    combo.SetDontAllowUncheck(true);
    List().ClickCheck(0);
    changes = 0;
    List().ClickCheck(0);
    EXPECT_TRUE(combo.IsChecked(0));
    EXPECT_EQ(combo.GetText(), "A");
    EXPECT_EQ(changes, 1);
    List().ClickCheck(1);
    EXPECT_EQ(combo.GetText(), "A,B");
}

TEST_F(CheckCombo, SetCheckedChangesOnlyWhatChanges) {
    SetItems({"A", "B", "C"});
    combo.SetChecked(2, true);
    combo.SetChecked(0, true);
    EXPECT_EQ(combo.GetText(), "C,A");
    EXPECT_EQ(changes, 2);
    // Re-checking a checked item, unchecking an unchecked one and indexes out of range (3 and -1)
    // all leave changes at 2.
    combo.SetChecked(0, true);
    combo.SetChecked(1, false);
    combo.SetChecked(3, true);
    combo.SetChecked(-1, true);
    EXPECT_EQ(changes, 2);
    combo.SetChecked(2, false);
    EXPECT_EQ(combo.GetText(), "A");
    EXPECT_EQ(Edit().Text, "A");
    EXPECT_EQ(changes, 3);

    // GetChecked answers false for an index out of range, while IsChecked throws EListError.
    EXPECT_FALSE(combo.GetChecked(3));
    EXPECT_FALSE(combo.GetChecked(-1));
    EXPECT_THROW(combo.IsChecked(3), EListError);
}

TEST_F(CheckCombo, AValueWithoutRoomIsRefusedAndLeftUnchecked) {
    SetItems({"A", std::string(65533, 'x')});
    // 65533 characters alone still fit (65533 + 0 + 1 < 65535).
    combo.SetChecked(1, true);
    EXPECT_TRUE(combo.IsChecked(1));
    EXPECT_TRUE(messages.empty());
    combo.SetUnCheckedAll(nullptr);

    // With A already in the text the sum becomes 65533 + 1 + 1 = 65535, which is not below 65535,
    // so the long value is refused.
    combo.SetChecked(0, true);
    changes = 0;
    combo.SetChecked(1, true);
    // A refusal leaves the item unchecked, fires no OnChange and shows one message.
    EXPECT_FALSE(combo.IsChecked(1));
    EXPECT_EQ(combo.GetText(), "A");
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "There is no room for Selected");

    // A click on the list goes through the same check: a second message and still unchecked.
    List().ClickCheck(1);
    EXPECT_FALSE(combo.IsChecked(1));
    EXPECT_EQ(combo.GetText(), "A");
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(CheckCombo, PopupMenuChecksAndUnchecksAll) {
    SetItems({"A", "B", "C"});
    List().ClickCheck(2);
    TPopupMenu& popup = *List().PopupMenu;
    changes = 0;
    // Check-all rebuilds the text in list order, so the earlier C moves to the end; each popup
    // action fires OnChange once.
    popup.Items(0)->Click();
    EXPECT_EQ(combo.GetText(), "A,B,C");
    EXPECT_EQ(combo.CheckedCount(), 3);
    popup.Items(1)->Click();
    EXPECT_EQ(combo.GetText(), "");
    EXPECT_EQ(Edit().Text, "<none>");
    EXPECT_EQ(combo.CheckedCount(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(CheckCombo, ChangingTheItemsUnchecksEverything) {
    SetItems({"C", "A"});
    List().ClickCheck(0);
    // Adding to Items directly refills the list and clears all checks.
    combo.Items().Add("B");
    EXPECT_EQ(List().Count(), 3);
    EXPECT_EQ(combo.CheckedCount(), 0);
    EXPECT_EQ(combo.GetText(), "");
    EXPECT_EQ(Edit().Text, "<none>");

    // SetSorted sorts the list's items.
    combo.SetSorted(true);
    EXPECT_EQ(List().Items().CommaText(), "A,B,C");

    List().ClickCheck(1);
    // Clear empties both the items and the list.
    combo.Clear();
    EXPECT_EQ(combo.Items().Count(), 0);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(Edit().Text, "<none>");
}

TEST_F(CheckCombo, UpdateHeaderTextTakesTheListsChecks) {
    SetItems({"A", "B", "C"});
    // Checks set on the list itself go around the combo, so nothing changes until UpdateHeaderText
    // reads them in list order and fires OnChange once.
    List().SetChecked(2, true);
    List().SetChecked(0, true);
    combo.UpdateHeaderText();
    EXPECT_EQ(combo.GetText(), "A,C");
    EXPECT_EQ(Edit().Text, "A,C");
    EXPECT_EQ(changes, 1);
}

TEST_F(CheckCombo, EmptyValue) {
    combo.SetEmptyValue("(all)");
    EXPECT_EQ(Edit().Text, "(all)");
    // A new empty text repaints once; setting the same text again does not.
    EXPECT_EQ(combo.RepaintCount(), 1);
    combo.SetEmptyValue("(all)");
    EXPECT_EQ(combo.RepaintCount(), 1);
    // A hidden control is not repainted.
    host.SetVisible(false);
    combo.SetEmptyValue("-");
    EXPECT_EQ(Edit().Text, "-");
    EXPECT_EQ(combo.RepaintCount(), 1);
}

TEST_F(CheckCombo, DropDownLinesLieFrom6To10) {
    // Values outside 6 to 10 fall back to 6 rather than being clamped, so 11 gives 6 and not 10.
    for (const auto& [written, expected] : {std::pair{5, 6}, {11, 6}, {8, 8}, {10, 10}, {6, 6}}) {
        combo.SetDropDownLines(written);
        EXPECT_EQ(combo.DropDownLines(), expected) << written;
    }
}

TEST_F(CheckCombo, ColumnsSetTheDropDownLines) {
    combo.SetColumns(3);
    EXPECT_EQ(List().Columns, 3);
    SetItems(std::vector<std::string>(40, "x"));
    // On drop-down the line count is taken again from the items: 40 items in 3 columns give 10
    // lines and 12 give 6, within the same 6 to 10 range.
    Button().Click();
    EXPECT_EQ(combo.DropDownLines(), 10);
    // The form is 10 item heights tall plus 2.
    EXPECT_EQ(DropDownForm().Height(), List().ItemHeight * 10 + 2);
    DropDownForm().Close();

    SetItems(std::vector<std::string>(12, "x"));
    Button().Click();
    EXPECT_EQ(combo.DropDownLines(), 6);
}

TEST_F(CheckCombo, DropsDownBelowTheControl) {
    int clicks = 0;
    combo.OnClick = [&clicks](TObject*) { ++clicks; };
    TFont font;
    font.Size = 12;
    combo.SetFont(font);
    // The drop-down form takes the combo's font, and OnClick fires once on drop-down.
    Button().Click();

    TCustomForm& form = DropDownForm();
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(form.Active());
    EXPECT_EQ(form.BorderStyle, TFormBorderStyle::bsNone);
    EXPECT_EQ(form.Font(), font);
    // Host at (100, 200), control at (10, 20), 21 high.
    EXPECT_EQ(form.BoundsRect(), (TRect{110, 241, 255, 241 + List().ItemHeight * 6 + 2}));
    EXPECT_EQ(List().BoundsRect(), (TRect{0, 0, 145, List().ItemHeight * 6 + 2}));
    EXPECT_EQ(clicks, 1);
    // The host still draws its caption as active while the drop-down form has focus.
    EXPECT_TRUE(host.CaptionActive());
    EXPECT_EQ(List().PopupMenu->Items(0)->Caption, "Select &all");
}

TEST_F(CheckCombo, DropDownWidthAndAlignment) {
    // With SetDropLeft the form is placed from the control's right edge, which gives 110 + 127 +
    // 15 - 200 + 2 = 54 here.
    combo.SetDropWidthOverride(200);
    combo.SetDropLeft(true);
    combo.SetCapSelectAll("All");
    Button().Click();
    // x + edit width + button width - form width + 2
    EXPECT_EQ(DropDownForm().Left(), 110 + 127 + 15 - 200 + 2);
    EXPECT_EQ(DropDownForm().Width(), 200);
    // SetCapSelectAll renames the popup's first item.
    EXPECT_EQ(List().PopupMenu->Items(0)->Caption, "All");
}

TEST_F(CheckCombo, OpensAboveNearTheScreensBottom) {
    const int height = List().ItemHeight * 6 + 2;
    // The bottom at 241 + height: one pixel more than 20 away keeps it below.
    Screen().Height = 241 + height + 20;
    Button().Click();
    EXPECT_EQ(DropDownForm().Top(), 241);
    DropDownForm().Close();

    Screen().Height = 241 + height + 19;
    Button().Click();
    // Opening above puts the form's bottom at the control's top, 241 - 21 = 220, so its top is 220
    // - height.
    EXPECT_EQ(DropDownForm().Top(), 241 - height - 21);
}

TEST_F(CheckCombo, ClosingUp) {
    TObject* closedBy = nullptr;
    combo.OnCloseUp = [&closedBy](TObject* sender) { closedBy = sender; };
    // With the cursor away from the button, losing activation simply closes the list.
    Mouse().CursorPos = TPoint{0, 0};
    Button().Click();
    // Deactivation hides the form and fires OnCloseUp with the form as sender.
    DropDownForm().Deactivate();
    EXPECT_FALSE(DropDownForm().Visible());
    EXPECT_EQ(closedBy, &DropDownForm());

    closedBy = nullptr;
    Button().Click();
    // Key 27 (Escape) closes it the same way; any other key leaves it open.
    char key = 27;
    List().KeyPress(key);
    EXPECT_FALSE(DropDownForm().Visible());
    EXPECT_EQ(closedBy, &DropDownForm());

    Button().Click();
    char other = 'a';
    List().KeyPress(other);
    EXPECT_TRUE(DropDownForm().Visible());
}

TEST_F(CheckCombo, ClickingTheButtonOfAnOpenListClosesIt) {
    Button().Click();
    // The press on the button takes the activation from the list first.
    Mouse().CursorPos = Button().ClientToScreen(TPoint{5, 5});
    DropDownForm().Deactivate();
    // With the cursor over the button at deactivation, this click only closes the list and does
    // not reopen it.
    Button().Click();
    EXPECT_FALSE(DropDownForm().Visible());
    // The next click opens it again.
    Button().Click();
    EXPECT_TRUE(DropDownForm().Visible());
}

TEST_F(CheckCombo, FocusColoursTheEdit) {
    std::vector<std::string> events;
    combo.OnEnter = [&](TObject* sender) {
        EXPECT_EQ(sender, &combo);
        events.push_back("enter");
    };
    combo.OnExit = [&](TObject* sender) {
        EXPECT_EQ(sender, &combo);
        events.push_back("exit");
    };
    // The edit shows NotFocusColor while unfocused and white while focused; OnEnter and OnExit
    // report the combo, not the edit.
    combo.SetNotFocusColor(clYellow);
    EXPECT_EQ(Edit().Color(), clYellow);
    Edit().SetFocus();
    EXPECT_EQ(Edit().Color(), clWhite);
    TEdit other(nullptr);
    other.SetParent(&host);
    other.SetFocus();
    EXPECT_EQ(Edit().Color(), clYellow);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(CheckCombo, EnablingReachesTheParts) {
    // SetEnabled is passed on to both the edit and the button.
    combo.SetEnabled(false);
    EXPECT_FALSE(Edit().Enabled());
    EXPECT_FALSE(Button().Enabled());
    combo.SetEnabled(true);
    EXPECT_TRUE(Edit().Enabled());
    EXPECT_TRUE(Button().Enabled());
}

TEST_F(CheckCombo, FontChangeRepaints) {
    TFont font;
    font.Name = "Arial";
    // A font change repaints once and leaves the edit's width at 127.
    combo.SetFont(font);
    EXPECT_EQ(combo.RepaintCount(), 1);
    EXPECT_EQ(Edit().Width(), 127);
}

} // namespace
