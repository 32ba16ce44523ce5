#pragma once
// Headless popup menus: items with a caption and a click handler, chosen through Click.

#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TPopupMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
    // Leaves its menu.
    ~TMenuItem() override;
    std::string ClassName() const override { return "TMenuItem"; }

    std::string Caption;
    TNotifyEvent OnClick;
    // The user chose the item: OnClick with the item as sender.
    void Click();

private:
    friend class TPopupMenu;
    TPopupMenu* FMenu = nullptr;
};

// Lists its items without owning them.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {}
    ~TPopupMenu() override;
    std::string ClassName() const override { return "TPopupMenu"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    // Moves the item here (out of any other menu) at the position, clamped to the list.
    void Insert(int AIndex, TMenuItem* AItem);
    void Remove(TMenuItem* AItem);

private:
    std::vector<TMenuItem*> FItems;
};
