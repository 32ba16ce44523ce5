/*
 * Tests non-visual behaviour of UI classes: a check-list box toggling marks and raising
 * OnClickCheck, a popup menu's item order and items moving between menus, and ShowMessage routed
 * through a replaceable handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

namespace {

// ClickCheck toggles the mark, selects the item and calls OnClickCheck with the list as sender; an
// index past the end throws EListError.
TEST(CheckListBox, ClickingACheckBoxTogglesItAndSignals) {
    TCheckListBox list(nullptr);
    TStringList items;
    items.Add("A");
    items.Add("B");
    list.SetItems(items);
    int clicks = 0;
    list.OnClickCheck = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++clicks;
    };
    list.ClickCheck(1);
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(list.ItemIndex(), 1);
    list.ClickCheck(1);
    EXPECT_FALSE(list.Checked(1));
    EXPECT_EQ(clicks, 2);
    EXPECT_THROW(list.ClickCheck(2), EListError);

    list.SetChecked(0, true);
    // Assigning the items again clears every check mark.
    list.SetItems(items);
    EXPECT_FALSE(list.Checked(0));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Checked(0), EListError);
}

TEST(PopupMenu, ItemsLeaveTheirMenu) {
    TPopupMenu menu(nullptr);
    TMenuItem first(nullptr);
    TMenuItem last(nullptr);
    // Inserting at 5 in an empty menu still succeeds, and once first goes in at 0, last sits at
    // index 1.
    menu.Insert(5, &last);
    menu.Insert(0, &first);
    ASSERT_EQ(menu.Count(), 2);
    EXPECT_EQ(menu.Items(0), &first);
    {
        TMenuItem middle(nullptr);
        menu.Insert(1, &middle);
        EXPECT_EQ(menu.Items(1), &middle);
        TPopupMenu other(nullptr);
        // Inserting middle into other takes it out of menu, so menu is back to two items and
        // Items(1) is last again.
        other.Insert(0, &middle);
        EXPECT_EQ(menu.Count(), 2);
    }
    TObject* clicked = nullptr;
    last.OnClick = [&](TObject* sender) { clicked = sender; };
    menu.Items(1)->Click();
    EXPECT_EQ(clicked, &last);
}

TEST(Dialogs, MessagesGoToTheInstalledHandler) {
    std::vector<std::string> shown;
    TShowMessageHandler previous =
        SetShowMessageHandler([&](const std::string& text) { shown.push_back(text); });
    ShowMessage("Hello");
    // Restore the previous handler so later messages do not go to this test's local vector after
    // it is gone.
    SetShowMessageHandler(previous);
    EXPECT_EQ(shown, (std::vector<std::string>{"Hello"}));
}

} // namespace
