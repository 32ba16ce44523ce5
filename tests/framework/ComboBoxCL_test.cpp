/*
 * Exercises the static helpers of TComboBoxCL on a plain combo box and on a checked combo box. The
 * plain fixture fills three items and counts OnChange calls, so each test can tell whether a
 * helper moved the selection and whether it fired the event. The index setters ignore out-of-range
 * indexes and unknown objects. ChangeIndexOfObject falls back to item 0, and ClearComboBox frees
 * the owned item objects. The checked-combo tests pass comma-separated lists of indexes, or of
 * integer item objects, through GetCheckedComboValue and SetCheckedComboByValue.
 */
#include "framework/controls/ComboBoxCL.h"

#include <gtest/gtest.h>

#include "CheckComboFixture.h"
#include "platform/rtl/Exception.h"

namespace {

// Fixture holding items A, B and C at indexes 0 to 2; the handler checks that the combo itself is
// the sender and counts each call in changes.
class ComboBoxCL : public ::testing::Test {
protected:
    ComboBoxCL() {
        for (const char* text : {"A", "B", "C"})
            combo.Items().Add(text);
        // Captures this; combo is a member of the same fixture, so the handler never outlives the
        // counter it writes to.
        combo.OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, &combo);
            ++changes;
        };
    }
    TComboBox combo{nullptr};
    int changes = 0;
};

TEST_F(ComboBoxCL, SetItemIndex) {
    // The last argument decides whether OnChange fires: false moves to 2 silently, and true moves
    // to 1 and fires once.
    TComboBoxCL::SetItemIndex(&combo, 2, false);
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(changes, 0);
    TComboBoxCL::SetItemIndex(&combo, 1, true);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    // -1 and 3 lie just outside 0..2; both are ignored, so the selection stays 1 and no event
    // fires.
    for (int outside : {-1, 3})
        TComboBoxCL::SetItemIndex(&combo, outside, true);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    // A null combo is tolerated; the case passes as long as the call returns.
    TComboBoxCL::SetItemIndex(static_cast<TComboBox*>(nullptr), 0, true);
}

TEST_F(ComboBoxCL, SetItemIndexByObject) {
    TObject first;
    TObject second;
    combo.Items().SetObjects(0, &first);
    combo.Items().SetObjects(2, &second);
    // The item whose object is the given pointer is selected: &second sits at index 2, and item 1
    // has no object.
    TComboBoxCL::SetItemIndex(&combo, &second, true);
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    TObject stranger;
    // An object attached to no item leaves both the selection and the change count as they were.
    TComboBoxCL::SetItemIndex(&combo, &stranger, true);
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ComboBoxCL, ChangeIndexOfObjectFallsBackToTheFirstItem) {
    // Integers are stored as item objects through IntegerToObject, so a negative value such as -3
    // can be matched as well.
    combo.Items().SetObjects(1, IntegerToObject(7));
    combo.Items().SetObjects(2, IntegerToObject(-3));
    TComboBoxCL::ChangeIndexOfObject(combo, -3);
    EXPECT_EQ(combo.ItemIndex(), 2);
    TComboBoxCL::ChangeIndexOfObject(combo, 7);
    EXPECT_EQ(combo.ItemIndex(), 1);
    // 8 matches no item, so index 0 is selected rather than 1 being kept; none of these calls
    // fires OnChange.
    TComboBoxCL::ChangeIndexOfObject(combo, 8);
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(ComboBoxCL, ClearComboBoxFreesTheItemsObjects) {
    // Objects owned by the combo box, as item objects usually are.
    combo.Items().SetObjects(0, new TComponent(&combo));
    // Each TComponent has the combo as owner, which raises ComponentCount to 2.
    combo.Items().SetObjects(2, new TComponent(&combo));
    ASSERT_EQ(combo.ComponentCount(), 2);
    // Clearing must free both objects, which also removes them from the owner's components, and
    // must leave OwnsObjects false.
    TComboBoxCL::ClearComboBox(combo);
    EXPECT_EQ(combo.Items().Count(), 0);
    EXPECT_EQ(combo.ComponentCount(), 0);
    EXPECT_FALSE(combo.Items().OwnsObjects);
}

using CheckComboValues = CheckComboFixture;

// The false form gives the checked indexes and the true form gives the integers of their objects,
// comma-joined. With nothing checked, the index form is "-1" and the object form is empty.
TEST_F(CheckComboValues, GetCheckedComboValue) {
    TStringList items;
    items.AddObject("A", IntegerToObject(7));
    items.AddObject("B", IntegerToObject(8));
    items.AddObject("C", IntegerToObject(9));
    combo.SetItems(items);
    EXPECT_EQ(TComboBoxCL::GetCheckedComboValue(combo, false), "-1");
    EXPECT_EQ(TComboBoxCL::GetCheckedComboValue(combo, true), "");
    // Checking 2 before 0 still yields "0,2", so the value follows item order, not click order.
    List().ClickCheck(2);
    List().ClickCheck(0);
    EXPECT_EQ(TComboBoxCL::GetCheckedComboValue(combo, false), "0,2");
    EXPECT_EQ(TComboBoxCL::GetCheckedComboValue(combo, true), "7,9");
}

TEST_F(CheckComboValues, SetCheckedComboByIndexes) {
    SetItems({"A", "B", "C"});
    TComboBoxCL::SetCheckedComboByValue(combo, "0,2", false);
    EXPECT_TRUE(combo.IsChecked(0));
    EXPECT_FALSE(combo.IsChecked(1));
    EXPECT_TRUE(combo.IsChecked(2));

    // "-1" checks nothing and clears nothing, so the two earlier checks remain.
    TComboBoxCL::SetCheckedComboByValue(combo, "-1", false);
    EXPECT_EQ(combo.CheckedCount(), 2);
    // 7 has no item and is skipped. Item 1 is added to the existing checks, and the text lists it
    // last.
    TComboBoxCL::SetCheckedComboByValue(combo, "1,7", false);
    EXPECT_EQ(combo.GetText(), "A,C,B");
}

TEST_F(CheckComboValues, PartsAreCheckedInTextOrder) {
    std::vector<std::string> texts;
    for (int i = 0; i < 11; ++i)
        texts.push_back("v" + std::to_string(i));
    SetItems(texts);
    combo.SetSortDisplay(true);
    TComboBoxCL::SetCheckedComboByValue(combo, "2,10", false);
    // The value parts are checked in text order: "10" sorts before "2", so v10 is checked first
    // and heads the text. The edit shows the same text, and SortDisplay is on again afterwards.
    EXPECT_EQ(combo.GetText(), "v10,v2");
    EXPECT_EQ(Edit().Text, "v10,v2");
    EXPECT_TRUE(combo.SortDisplay());
}

TEST_F(CheckComboValues, SetCheckedComboByObjects) {
    TStringList items;
    items.AddObject("A", IntegerToObject(7));
    items.AddObject("B", IntegerToObject(8));
    items.AddObject("C", IntegerToObject(9));
    combo.SetItems(items);
    // The parts are taken in text order ("5", "8", "9"): 5 matches no object, and B is checked
    // before C.
    TComboBoxCL::SetCheckedComboByValue(combo, "9,8,5", true);
    EXPECT_EQ(combo.GetText(), "B,C");
    EXPECT_EQ(TComboBoxCL::GetCheckedComboValue(combo, true), "8,9");
}

TEST_F(CheckComboValues, APartThatIsNoIntegerRaisesAfterTheOnesBefore) {
    SetItems({"A", "B", "C"});
    combo.SetSortDisplay(true);
    // "0" is checked before "x" raises EConvertError, and SortDisplay is still on after the throw;
    // in the object form a lone non-integer part raises too.
    EXPECT_THROW(TComboBoxCL::SetCheckedComboByValue(combo, "0,x", false), EConvertError);
    EXPECT_TRUE(combo.IsChecked(0));
    EXPECT_TRUE(combo.SortDisplay());
    EXPECT_THROW(TComboBoxCL::SetCheckedComboByValue(combo, "x", true), EConvertError);
}

} // namespace
