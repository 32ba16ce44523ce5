/*
 * Items and menus keep pointers to each other; destroying either side unlinks it from the other.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

TMenuItem::~TMenuItem() {
    if (FMenu != nullptr)
        FMenu->Remove(this);
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

TPopupMenu::~TPopupMenu() {
    for (TMenuItem* item : FItems)
        item->FMenu = nullptr;
}

void TPopupMenu::Insert(int AIndex, TMenuItem* AItem) {
    // This removes the item from any menu, including this one, so inserting an item already here
    // moves it.
    if (AItem->FMenu != nullptr)
        AItem->FMenu->Remove(AItem);
    // The position is clamped: -3 gives 0, and 99 in a two-item menu gives 2.
    const size_t position = std::min(static_cast<size_t>(std::max(AIndex, 0)), FItems.size());
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(position), AItem);
    AItem->FMenu = this;
}

void TPopupMenu::Remove(TMenuItem* AItem) {
    // FMenu is cleared only when the item was actually listed here.
    if (std::erase(FItems, AItem) > 0)
        AItem->FMenu = nullptr;
}
