#pragma once
// Headless standard controls: a button, a one-line edit and a combo box.

#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/EnumSet.h"
#include "platform/ui/Controls.h"

// A push button; Click runs OnClick.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TButton"; }

    std::string Caption;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TEdit"; }

    std::string Text;
    bool ReadOnly = false;
};

// How an owner-drawn item is shown.
enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odComboBoxEdit
};
using TOwnerDrawState = TEnumSet<TOwnerDrawStateItem, 7>;

// A combo box of items (texts with optional objects, not owned) and the selected one. The
// program's own selection calls no OnChange; OnChange is the combo box's event for its user.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TComboBox"; }

    TStrings& Items() { return FItems; }
    const TStrings& Items() const { return FItems; }

    // -1 when nothing is selected or the selection lies beyond the items.
    int ItemIndex() const { return FItemIndex < FItems.Count() ? FItemIndex : -1; }
    // An index outside the items selects nothing.
    void SetItemIndex(int AIndex) { FItemIndex = AIndex >= 0 && AIndex < FItems.Count() ? AIndex : -1; }

    TNotifyEvent OnChange;
    // What an owner-drawn item is painted on.
    TCanvas& Canvas() { return FCanvas; }

private:
    TStringList FItems;
    TCanvas FCanvas;
    int FItemIndex = -1;
};
