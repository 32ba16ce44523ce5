/*
 * Implements a panel holding a read-only edit and a drop-down button, with a borderless form
 * holding a check list box as the drop-down. FStrResult keeps the checked values as one
 * comma-joined text in the order they were checked. AddValue and RemoveValue change that text, the
 * list box's check marks are kept in step, and RefreshDisplay copies the text, or the empty value,
 * into the edit. Every path that changes the values ends in RefreshDisplay and, except Clear and
 * ItemsChange, in Change, which fires OnChange.
 */
#include "framework/controls/CheckCombo.h"

#include <array>
#include <vector>

#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

const TResourceString SSelectAll{"CheckCombo.SelectAll", "Select &all"};
const TResourceString SDeselectAll{"CheckCombo.DeselectAll", "&Deselect all"};
const TResourceString SNone{"CheckCombo.None", "<none>"};
const TResourceString SNoRoom{"CheckCombo.NoRoom", "There is no room for Selected"};

// The checked values may not reach this many characters.
constexpr int MaxResultLength = 65535;
constexpr char KeyEscape = 27;
constexpr int ButtonWidth = 15;
constexpr int ButtonHeight = 16;
constexpr int ButtonTop = 3;
// The drop-down opens above the control when its bottom would come this close to the screen's.
constexpr int ScreenBottomMargin = 20;
constexpr int MinDropDownLines = 6;
constexpr int MaxDropDownLines = 10;

// The drop-down button's glyph: a dotted line above a triangle pointing down.
TBitmap CheckPopupGlyph() {
    static constexpr std::array<const char*, 13> Rows{
        ".............", ".............", "..#.#.#.#.#..", ".............", ".............",
        "..#########..", "...#######...", "....#####....", ".....###.....", "......#......",
        ".............", ".............", ".............",
    };
    TBitmap glyph(13, 13, RGB(192, 192, 192));
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (Rows[static_cast<size_t>(y)][x] == '#')
                glyph.SetPixel(x, y, clBlack);
    return glyph;
}

// Always gives at least one part: "" gives one empty part and "a,,b" gives "a", "", "b". At the
// last part comma is npos, and npos - start makes substr take the rest of the text.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += ',';
        text += parts[i];
    }
    return text;
}

// Each value is wrapped in the quote with inner quotes doubled: with a single quote the values
// it's and x give 'it''s','x'.
std::string Quoted(const std::vector<std::string>& values, char quote) {
    const std::string single(1, quote);
    std::vector<std::string> quoted;
    for (const std::string& value : values)
        quoted.push_back(single + StringReplace(value, single, single + single, rfReplaceAll) + single);
    return Join(quoted);
}

} // namespace

TCheckedComboBox::TCheckedComboBox(TComponent* AOwner)
    : TCustomPanel(AOwner), FCapSelAll(LoadResString(SSelectAll)), FCapDeselAll(LoadResString(SDeselectAll)),
      FEdit(std::make_unique<TEdit>(nullptr)), FButton(std::make_unique<TSpeedButton>(nullptr)),
      FItems(std::make_unique<TStringList>()), FPrivForm(std::make_unique<TForm>(nullptr)),
      FListBox(std::make_unique<TCheckListBox>(nullptr)), FPopup(std::make_unique<TPopupMenu>(nullptr)),
      FSelectAll(std::make_unique<TMenuItem>(nullptr)), FDeSelectAll(std::make_unique<TMenuItem>(nullptr)),
      FEmptyValue(LoadResString(SNone)) {
    BevelOuter = TPanelBevel::bvLowered;
    FItems->OnChange = [this](TObject*) { ItemsChange(); };

    FEdit->SetParent(this);
    FEdit->SetColor(clWhite);
    FEdit->ReadOnly = true;
    FEdit->Text = FEmptyValue;
    FEdit->OnEnter = [this](TObject*) { EditEnter(); };
    FEdit->OnExit = [this](TObject*) { EditExit(); };

    FButton->SetParent(this);
    FButton->Glyph = CheckPopupGlyph();
    FButton->Layout = TButtonLayout::blGlyphRight;
    FButton->SetBounds(0, ButtonTop, ButtonWidth, ButtonHeight);
    FButton->OnClick = [this](TObject*) { DropDown(); };

    FPrivForm->BorderStyle = TFormBorderStyle::bsNone;
    FPrivForm->SetColor(clWindow);
    FPrivForm->OnDeactivate = [this](TObject*) { CloseUp(); };

    FListBox->SetParent(FPrivForm.get());
    FListBox->Ctl3D = false;
    FListBox->Columns = FColumns;
    FListBox->OnClickCheck = [this](TObject*) { ClickCheck(); };
    FListBox->OnKeyPress = [this](TObject*, char& key) { ListKeyPress(key); };
    FListBox->PopupMenu = FPopup.get();

    FSelectAll->OnClick = [this](TObject* sender) { SetCheckedAll(sender); };
    FDeSelectAll->OnClick = [this](TObject* sender) { SetUnCheckedAll(sender); };
    FPopup->Insert(0, FSelectAll.get());
    FPopup->Insert(1, FDeSelectAll.get());

    SetBounds(Left(), Top(), 145, 21);
}

// Members held by another object go first: the menu items before the popup menu that holds them,
// and the list box before the form that is its parent.
TCheckedComboBox::~TCheckedComboBox() {
    FEdit.reset();
    FSelectAll.reset();
    FDeSelectAll.reset();
    FPopup.reset();
    FButton.reset();
    FListBox.reset();
    FItems.reset();
    FPrivForm.reset();
}

void TCheckedComboBox::Layout() {
    // With the default width of 145 and a 15-pixel button, the edit is 127 wide and the button
    // starts at 128.
    FEdit->SetBounds(0, 0, Width() - FButton->Width() - 3, Height());
    FButton->SetLeft(Width() - FButton->Width() - 2);
}

void TCheckedComboBox::Resize() {
    Layout();
    TCustomPanel::Resize();
}

void TCheckedComboBox::EnabledChanged() {
    FButton->SetEnabled(Enabled());
    FEdit->SetEnabled(Enabled());
}

void TCheckedComboBox::FontChanged() {
    Layout();
    Repaint();
}

// ---- the checked values ----

TCheckedComboBox::TAddResult TCheckedComboBox::AddValue(const std::string& Value) {
    // The +1 counts the comma that joins Value to the rest. Refusing shows a message and leaves
    // FStrResult unchanged.
    if (Length(Value) + Length(FStrResult) + 1 >= MaxResultLength) {
        ShowMessage(LoadResString(SNoRoom));
        return TAddResult::arNoRoom;
    }
    if (FStrResult.empty()) {
        FStrResult = Value;
        // An empty value added to no values still leaves nothing checked, so it counts as already
        // present.
        return FStrResult.empty() ? TAddResult::arPresent : TAddResult::arAdded;
    }
    // Only whole parts are compared, so "a" is not taken as present in "ab,c".
    for (const std::string& part : SplitAtCommas(FStrResult))
        if (part == Value)
            return TAddResult::arPresent;
    FStrResult += ',' + Value;
    return TAddResult::arAdded;
}

bool TCheckedComboBox::RemoveValue(const std::string& Value) {
    std::vector<std::string> parts = SplitAtCommas(FStrResult);
    // Only the first matching part is removed.
    for (auto part = parts.begin(); part != parts.end(); ++part)
        if (*part == Value) {
            parts.erase(part);
            FStrResult = Join(parts);
            return true;
        }
    return false;
}

void TCheckedComboBox::RefreshDisplay() {
    if (FStrResult.empty()) {
        FEdit->Text = FEmptyValue;
        return;
    }
    if (!FSortDisplay) {
        FEdit->Text = FStrResult;
        return;
    }
    // Walks the items in order and shows each item whose text is among the values, so a value that
    // matches no item is not shown.
    const std::vector<std::string> values = SplitAtCommas(FStrResult);
    std::vector<std::string> shown;
    for (int i = 0; i < FItems->Count(); ++i)
        for (const std::string& value : values)
            if (value == FItems->Strings(i)) {
                shown.push_back(value);
                break;
            }
    FEdit->Text = Join(shown);
}

void TCheckedComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

std::string TCheckedComboBox::CheckedTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < FListBox->Count(); ++i)
        if (FListBox->Checked(i))
            texts.push_back(FListBox->Items().Strings(i));
    return Join(texts);
}

// OnChange is not fired here.
void TCheckedComboBox::Clear() {
    FStrResult.clear();
    RefreshDisplay();
    FItems->Clear();
    FListBox->Clear();
}

void TCheckedComboBox::SetCheckedAll(TObject*) {
    for (int i = 0; i < FListBox->Count(); ++i)
        FListBox->SetChecked(i, true);
    std::vector<std::string> texts;
    for (int i = 0; i < FListBox->Count(); ++i)
        texts.push_back(FListBox->Items().Strings(i));
    // The values are rebuilt from all items in list order, which drops the order they were checked
    // in.
    FStrResult = Join(texts);
    RefreshDisplay();
    FEdit->Repaint();
    Change();
}

void TCheckedComboBox::SetUnCheckedAll(TObject*) {
    for (int i = 0; i < FListBox->Count(); ++i)
        FListBox->SetChecked(i, false);
    FStrResult.clear();
    RefreshDisplay();
    Change();
}

bool TCheckedComboBox::IsChecked(int Index) const {
    return FListBox->Checked(Index);
}

void TCheckedComboBox::UpdateHeaderText() {
    // Rebuilds the values from the list's check marks, the reverse of the direction SetChecked
    // works in.
    FStrResult = CheckedTexts();
    RefreshDisplay();
    FEdit->Repaint();
    Change();
}

std::string TCheckedComboBox::GetText() const {
    if (FStrResult.empty())
        return std::string();
    switch (FQuoteStyle) {
    case qsSingle:
        return Quoted(SplitAtCommas(FStrResult), '\'');
    case qsDouble:
        return Quoted(SplitAtCommas(FStrResult), '"');
    case qsNone:
        break;
    }
    return FStrResult;
}

bool TCheckedComboBox::GetChecked(int Index) const {
    return Index >= 0 && Index < FListBox->Count() && FListBox->Checked(Index);
}

void TCheckedComboBox::SetChecked(int Index, bool Checked) {
    if (Index < 0 || Index >= FListBox->Count() || FListBox->Checked(Index) == Checked)
        return;
    const std::string& text = FListBox->Items().Strings(Index);
    // The values change first and the check mark follows only if that succeeded. A refused add (no
    // room, or the text already among the values, as with two items of equal text) leaves the list
    // unchanged.
    const bool changed = Checked ? AddValue(text) == TAddResult::arAdded : RemoveValue(text);
    if (!changed)
        return;
    FListBox->SetChecked(Index, Checked);
    RefreshDisplay();
    Change();
}

int TCheckedComboBox::CheckedCount() const {
    int count = 0;
    for (int i = 0; i < FListBox->Count(); ++i)
        if (FListBox->Checked(i))
            ++count;
    return count;
}

// ---- properties ----

void TCheckedComboBox::SetNotFocusColor(TColor Value) {
    FNotFocusColor = Value;
    FEdit->SetColor(Value);
}

void TCheckedComboBox::SetSorted(bool Value) {
    FSorted = Value;
    FItems->SetSorted(Value);
}

void TCheckedComboBox::SetColumns(int Value) {
    FColumns = Value;
    FListBox->Columns = Value;
}

void TCheckedComboBox::SetDropDownLines(int Value) {
    if (Value != FDropDownLines && Value >= MinDropDownLines && Value <= MaxDropDownLines)
        FDropDownLines = Value;
}

void TCheckedComboBox::SetEmptyValue(const std::string& Value) {
    if (Value == FEmptyValue)
        return;
    FEmptyValue = Value;
    RefreshDisplay();
    if (!Focused() && Showing())
        Repaint();
}

// ---- the user's actions ----

void TCheckedComboBox::ItemsChange() {
    // The checked values are dropped because they may name items that are gone; the list then gets
    // a copy of the new items.
    FListBox->Clear();
    FStrResult.clear();
    RefreshDisplay();
    FListBox->SetItems(*FItems);
}

void TCheckedComboBox::ClickCheck() {
    // Takes ItemIndex as the clicked item, whose check mark the list box has already toggled. A
    // refused add or a forbidden uncheck is undone by setting the mark back.
    const int index = FListBox->ItemIndex();
    const std::string& text = FListBox->Items().Strings(index);
    if (FListBox->Checked(index)) {
        if (AddValue(text) == TAddResult::arNoRoom)
            FListBox->SetChecked(index, false);
    } else if (FDontAllowUncheck) {
        FListBox->SetChecked(index, true);
    } else {
        RemoveValue(text);
    }
    RefreshDisplay();
    Change();
}

void TCheckedComboBox::ListKeyPress(char& Key) {
    if (Key == KeyEscape)
        FPrivForm->Close();
}

void TCheckedComboBox::DropDown() {
    // The click on the button that just closed the list (see CloseUp) only clears the flag, so
    // that click closes the list instead of reopening it.
    if (FClosedByButton) {
        FClosedByButton = false;
        return;
    }
    Click();
    if (FColumns > 1) {
        // With several columns the line count comes from the items, overwriting DropDownLines: 25
        // items in 3 columns give 25/3+1 = 9 lines, and the result is held between 6 and 10.
        FDropDownLines = FItems->Count() / FColumns + 1;
        if (FDropDownLines < MinDropDownLines)
            FDropDownLines = MinDropDownLines;
        if (FDropDownLines > MaxDropDownLines)
            FDropDownLines = MaxDropDownLines;
    }
    const TPoint below = ClientToScreen(TPoint{0, Height()});
    FSelectAll->Caption = FCapSelAll;
    FDeSelectAll->Caption = FCapDeselAll;
    FPrivForm->SetFont(Font());
    const int width = FDropWidthOverride > 0 ? FDropWidthOverride : Width();
    // Edit width plus button width plus 2 is one less than the control's width (see Layout), so
    // the drop-down's right edge lines up with the control's.
    const int left = FDropLeft ? below.X + FEdit->Width() + FButton->Width() - width + 2 : below.X;
    const int height = FListBox->ItemHeight * FDropDownLines + 2;
    int top = below.Y;
    // below.Y is the control's bottom, so opening above subtracts both the drop-down's height and
    // the control's.
    if (top + height > Screen().Height - ScreenBottomMargin)
        top = below.Y - height - Height();
    FPrivForm->SetBounds(left, top, width, height);
    FListBox->SetBounds(0, 0, width, height);
    FPrivForm->Show();
    // Keeps the owner form's title bar drawn as active while the drop-down form has the
    // activation.
    if (TCustomForm* owner = GetParentForm(this))
        owner->NCActivate(true);
}

void TCheckedComboBox::CloseUp() {
    // Deactivation also comes from a click on the button itself; recording that here lets DropDown
    // ignore the click that follows.
    FClosedByButton = FButton->ScreenRect().Contains(Mouse().CursorPos);
    FPrivForm->Close();
    if (OnCloseUp)
        OnCloseUp(FPrivForm.get());
}

void TCheckedComboBox::EditEnter() {
    FEdit->SetColor(clWhite);
    if (OnEnter)
        OnEnter(this);
}

void TCheckedComboBox::EditExit() {
    FEdit->SetColor(FNotFocusColor);
    if (OnExit)
        OnExit(this);
}
