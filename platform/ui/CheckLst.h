#pragma once
// A headless check-list box: a list of items, each with a check box the user clicks.

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

class TCheckListBox : public TWinControl {
public:
    explicit TCheckListBox(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TCheckListBox"; }

    // The items with their objects (not owned); replacing them unchecks every item.
    const TStrings& Items() const { return FItems; }
    void SetItems(const TStrings& AItems);
    void Clear();
    int Count() const { return FItems.Count(); }

    // An index outside the items raises EListError.
    bool Checked(int AIndex) const;
    void SetChecked(int AIndex, bool AChecked);

    int ItemIndex() const { return FItemIndex; }
    int Columns = 0;
    int ItemHeight = 16;
    bool Ctl3D = true;
    TPopupMenu* PopupMenu = nullptr;

    // The user clicked the item's check box: it toggles, becomes the current item and
    // OnClickCheck follows.
    void ClickCheck(int AIndex);
    // The user pressed a key in the list: OnKeyPress.
    void KeyPress(char& AKey);

    TNotifyEvent OnClickCheck;
    TKeyPressEvent OnKeyPress;

private:
    size_t CheckedIndex(int AIndex) const;

    TStringList FItems;
    std::vector<bool> FChecked;
    int FItemIndex = -1;
};
