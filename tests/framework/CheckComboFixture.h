/*
 * Each test gets a fresh host form at (100, 200), shown, with a 145 by 21 checked combo at (10,
 * 20) on it, so drop-down positions can be worked out from fixed numbers. OnChange is counted in
 * changes, ShowMessage text goes to messages and the screen height is set to 1000. The destructor
 * puts back the previous message handler and screen.
 */
#pragma once
// A checked combo box on a shown form, with its parts at hand and shown messages collected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/CheckCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

class CheckComboFixture : public ::testing::Test {
protected:
    CheckComboFixture() {
        host.SetBounds(100, 200, 600, 400);
        host.Show();
        combo.SetParent(&host);
        combo.SetBounds(10, 20, 145, 21);
        combo.OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, &combo);
            ++changes;
        };
        // The previous handler is kept so the destructor can restore it.
        previousHandler =
            SetShowMessageHandler([this](const std::string& text) { messages.push_back(text); });
        // Saved before the height is changed so the destructor can restore it.
        savedScreen = Screen();
        Screen().Height = 1000;
    }
    ~CheckComboFixture() override {
        SetShowMessageHandler(previousHandler);
        Screen() = savedScreen;
    }

    void SetItems(const std::vector<std::string>& texts) {
        TStringList items;
        for (const std::string& text : texts)
            items.Add(text);
        combo.SetItems(items);
    }
    // Controls(0) is the edit and Controls(1) the button; the reference casts throw std::bad_cast
    // if that layout changes.
    TEdit& Edit() { return dynamic_cast<TEdit&>(*combo.Controls(0)); }
    TSpeedButton& Button() { return dynamic_cast<TSpeedButton&>(*combo.Controls(1)); }
    // The drop-down form is the check list's parent.
    TCustomForm& DropDownForm() { return dynamic_cast<TCustomForm&>(*combo.CheckListBox().Parent()); }
    TCheckListBox& List() { return combo.CheckListBox(); }

    TForm host{nullptr};
    TCheckedComboBox combo{nullptr};
    int changes = 0;
    std::vector<std::string> messages;

private:
    TShowMessageHandler previousHandler;
    TScreen savedScreen;
};
