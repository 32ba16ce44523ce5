/*
 * Parent links are kept in both directions: SetParent edits the parent's FControls, and both
 * destructors unlink, so neither side keeps a pointer to a destroyed control. The focus is one
 * file-scope pointer shared by every TWinControl and read by Focused and FindFocus. Origins and
 * showing state are found by walking up the parent chain.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"

namespace {
// Holds the single focused control of the process, or nullptr.
TWinControl* FocusedControl = nullptr;
} // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* AParent) {
    // The early return for the same parent stops the control being listed twice.
    if (AParent == FParent)
        return;
    if (FParent != nullptr)
        std::erase(FParent->FControls, this);
    FParent = AParent;
    if (FParent != nullptr)
        FParent->FControls.push_back(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Only a change of size calls Resize; moving alone does not.
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (resized)
        Resize();
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

// A visible button on a visible panel that has no parent is not showing, because the chain must
// end at a form.
bool TControl::Showing() const {
    if (!FVisible)
        return false;
    if (FParent == nullptr)
        return dynamic_cast<const TCustomForm*>(this) != nullptr;
    return FParent->Showing();
}

void TControl::SetEnabled(bool AEnabled) {
    if (AEnabled == FEnabled)
        return;
    FEnabled = AEnabled;
    EnabledChanged();
}

void TControl::SetFont(const TFont& AFont) {
    if (AFont == FFont)
        return;
    FFont = AFont;
    FontChanged();
}

// A form at (100, 50) holding a panel at (10, 10) gives the panel an origin of (110, 60).
TPoint TControl::ClientOrigin() const {
    if (FParent == nullptr)
        return TPoint{FLeft, FTop};
    const TPoint parent = FParent->ClientOrigin();
    return TPoint{parent.X + FLeft, parent.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& APoint) const {
    const TPoint origin = ClientOrigin();
    return TPoint{origin.X + APoint.X, origin.Y + APoint.Y};
}

TRect TControl::ScreenRect() const {
    const TPoint origin = ClientOrigin();
    return TRect{origin.X, origin.Y, origin.X + FWidth, origin.Y + FHeight};
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// The focus is dropped without DoExit. Each SetParent(nullptr) erases the last child from
// FControls, so the loop shrinks the list until it is empty.
TWinControl::~TWinControl() {
    if (FocusedControl == this)
        FocusedControl = nullptr;
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
}

bool TWinControl::Focused() const {
    return FocusedControl == this;
}

void TWinControl::SetFocus() {
    if (!Showing() || !Enabled())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (FocusedControl == this)
        return;
    TWinControl* previous = FocusedControl;
    // The focus moves before DoExit runs, so FindFocus already returns the new control inside
    // OnExit.
    FocusedControl = this;
    if (previous != nullptr)
        previous->DoExit();
    DoEnter();
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

TWinControl* FindFocus() {
    return FocusedControl;
}
