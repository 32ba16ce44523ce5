/*
 * FChecked runs parallel to FItems with one flag per item. Replacing or clearing the items resizes
 * the flags and resets ItemIndex to -1.
 */
#include "platform/ui/CheckLst.h"

#include <string>

#include "platform/rtl/Exception.h"

void TCheckListBox::SetItems(const TStrings& AItems) {
    FItems.Assign(AItems);
    // Every item starts unchecked, whatever the previous flags were.
    FChecked.assign(static_cast<size_t>(FItems.Count()), false);
    FItemIndex = -1;
}

void TCheckListBox::Clear() {
    FItems.Clear();
    FChecked.clear();
    FItemIndex = -1;
}

// This is the bounds check shared by Checked, SetChecked and ClickCheck. An index of 5 in a list
// of 5 raises "List index out of bounds (5)".
size_t TCheckListBox::CheckedIndex(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return static_cast<size_t>(AIndex);
}

bool TCheckListBox::Checked(int AIndex) const {
    return FChecked[CheckedIndex(AIndex)];
}

void TCheckListBox::SetChecked(int AIndex, bool AChecked) {
    FChecked[CheckedIndex(AIndex)] = AChecked;
}

// The flag is toggled and the item made current before OnClickCheck runs, so the handler sees the
// new state. SetChecked fires no event.
void TCheckListBox::ClickCheck(int AIndex) {
    const size_t index = CheckedIndex(AIndex);
    FChecked[index] = !FChecked[index];
    FItemIndex = AIndex;
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckListBox::KeyPress(char& AKey) {
    if (OnKeyPress)
        OnKeyPress(this, AKey);
}
