#pragma once
// A read-only combo box whose drop-down is a list of check boxes, so that several values are
// picked at once. The edit shows the checked values as one comma-separated text; the list's
// popup menu checks or unchecks all items.
//
// The parts are the control's children (the edit, then the drop-down button) and the drop-down
// form that holds CheckListBox(); the user works the control through them.

#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Graphics.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

enum TCHBQuoteStyle { qsNone, qsSingle, qsDouble };

class TCheckedComboBox : public TCustomPanel {
public:
    explicit TCheckedComboBox(TComponent* AOwner);
    ~TCheckedComboBox() override;
    std::string ClassName() const override { return "TCheckedComboBox"; }

    // Unchecks and removes every item.
    void Clear();
    // The handlers of the popup menu's two items.
    void SetCheckedAll(TObject* Sender);
    void SetUnCheckedAll(TObject* Sender);
    // An index outside the items raises EListError.
    bool IsChecked(int Index) const;
    // The checked values become the texts of all checked items in item order.
    void UpdateHeaderText();
    // The checked values joined by ","; with qsSingle or qsDouble each value stands in that
    // quote, a quote inside a value doubled. Nothing checked gives the empty text.
    std::string GetText() const;
    // False for an index outside the items.
    bool GetChecked(int Index) const;
    // Checks or unchecks the item as the user would; an index outside the items, an item already
    // in that state or a value that cannot be added changes nothing.
    void SetChecked(int Index, bool Checked);

    bool DontAllowUncheck() const { return FDontAllowUncheck; }
    void SetDontAllowUncheck(bool Value) { FDontAllowUncheck = Value; }
    // A change of the items unchecks everything and gives the list a copy of them.
    TStrings& Items() { return *FItems; }
    const TStrings& Items() const { return *FItems; }
    void SetItems(const TStrings& Value) { FItems->Assign(Value); }
    const std::string& CapSelectAll() const { return FCapSelAll; }
    void SetCapSelectAll(const std::string& Value) { FCapSelAll = Value; }
    const std::string& CapDeSelectAll() const { return FCapDeselAll; }
    void SetCapDeSelectAll(const std::string& Value) { FCapDeselAll = Value; }
    // The edit's colour while it has not the focus.
    TColor NotFocusColor() const { return FNotFocusColor; }
    void SetNotFocusColor(TColor Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TCHBQuoteStyle QuoteStyle() const { return FQuoteStyle; }
    void SetQuoteStyle(TCHBQuoteStyle Value) { FQuoteStyle = Value; }
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // 6 to 10; other values are ignored.
    int DropDownLines() const { return FDropDownLines; }
    void SetDropDownLines(int Value);
    // Shown when nothing is checked.
    const std::string& EmptyValue() const { return FEmptyValue; }
    void SetEmptyValue(const std::string& Value);
    // Show the checked values in item order instead of the order they were checked in.
    bool SortDisplay() const { return FSortDisplay; }
    void SetSortDisplay(bool Value) { FSortDisplay = Value; }
    // Align the drop-down with the control's right edge.
    bool DropLeft() const { return FDropLeft; }
    void SetDropLeft(bool Value) { FDropLeft = Value; }
    // The drop-down's width when above 0, else the control's.
    int DropWidthOverride() const { return FDropWidthOverride; }
    void SetDropWidthOverride(int Value) { FDropWidthOverride = Value; }
    TCheckListBox& CheckListBox() { return *FListBox; }
    const TCheckListBox& CheckListBox() const { return *FListBox; }
    std::string Version() const { return "1.9"; }
    // Counted in the list on each call.
    int CheckedCount() const;

    TNotifyEvent OnChange;
    // With the drop-down form as sender.
    TNotifyEvent OnCloseUp;
    // OnEnter and OnExit (inherited) follow the edit's focus, with the control as sender.

protected:
    void Resize() override;
    void EnabledChanged() override;
    void FontChanged() override;
    // The control's own focus has no events of its own: they are the edit's.
    void DoEnter() override {}
    void DoExit() override {}

private:
    enum class TAddResult { arAdded, arPresent, arNoRoom };
    TAddResult AddValue(const std::string& Value);
    bool RemoveValue(const std::string& Value);
    void RefreshDisplay();
    void Change();
    void Layout();
    std::string CheckedTexts() const;

    void ItemsChange();
    void ClickCheck();
    void ListKeyPress(char& Key);
    void DropDown();
    void CloseUp();
    void EditEnter();
    void EditExit();

    std::string FCapSelAll;
    std::string FCapDeselAll;
    std::unique_ptr<TEdit> FEdit;
    std::unique_ptr<TSpeedButton> FButton;
    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TForm> FPrivForm;
    std::unique_ptr<TCheckListBox> FListBox;
    std::unique_ptr<TPopupMenu> FPopup;
    std::unique_ptr<TMenuItem> FSelectAll;
    std::unique_ptr<TMenuItem> FDeSelectAll;
    TColor FNotFocusColor = clWhite;
    bool FSorted = false;
    TCHBQuoteStyle FQuoteStyle = qsNone;
    int FColumns = 0;
    bool FSortDisplay = false;
    int FDropDownLines = 6;
    std::string FEmptyValue;
    std::string FStrResult;
    bool FDropLeft = false;
    int FDropWidthOverride = 0;
    bool FDontAllowUncheck = false;
    // The last close-up came from a click on the button: that click must not reopen the list.
    bool FClosedByButton = false;
};
