#pragma once
// Headless controls: position, size, visibility, enabling, font, colour, parent and focus, with
// the notifications a control answers. Nothing is drawn; a repaint request is only counted.
// Coordinates are relative to the parent's client area; a control without a parent (a form)
// is placed in screen coordinates, its client area starting at its top-left corner.

#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Types.h"

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    // Leaves its parent.
    ~TControl() override;
    std::string ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* AParent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int ALeft) { SetBounds(ALeft, FTop, FWidth, FHeight); }
    void SetTop(int ATop) { SetBounds(FLeft, ATop, FWidth, FHeight); }
    void SetWidth(int AWidth) { SetBounds(FLeft, FTop, AWidth, FHeight); }
    void SetHeight(int AHeight) { SetBounds(FLeft, FTop, FWidth, AHeight); }
    // A change of size calls Resize.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool AVisible) { FVisible = AVisible; }
    // Visible with all its parents, and placed on a form or being one.
    bool Showing() const;

    bool Enabled() const { return FEnabled; }
    // A change calls EnabledChanged.
    void SetEnabled(bool AEnabled);

    const TFont& Font() const { return FFont; }
    // A change calls FontChanged.
    void SetFont(const TFont& AFont);

    TColor Color() const { return FColor; }
    void SetColor(TColor AColor) { FColor = AColor; }

    TPoint ClientOrigin() const;
    TPoint ClientToScreen(const TPoint& APoint) const;
    TRect ScreenRect() const;

    // A click of the user: OnClick with the control as sender.
    virtual void Click();
    void Repaint() { ++FRepaintCount; }
    int RepaintCount() const { return FRepaintCount; }

    TNotifyEvent OnClick;
    TNotifyEvent OnResize;

protected:
    virtual void Resize();
    virtual void EnabledChanged() {}
    virtual void FontChanged() {}

private:
    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TFont FFont;
    TColor FColor = clWindow;
    int FRepaintCount = 0;
};

// A control that can hold others and take the focus. One control of the process has the focus.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    // Gives up the focus without events and releases its child controls to no parent.
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int AIndex) const { return FControls.at(static_cast<size_t>(AIndex)); }

    bool Focused() const;
    // Moves the focus here: the control that had it gets DoExit, this one DoEnter. Raises
    // EInvalidOperation "Cannot focus a disabled or invisible window" unless it is showing and
    // enabled.
    void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    virtual void DoEnter();
    virtual void DoExit();

private:
    friend class TControl;
    std::vector<TControl*> FControls;
};

// The control with the focus, or nullptr.
TWinControl* FindFocus();
