#pragma once
// Headless forms with activation, the caption's active state and the device context of the
// whole window, plus the screen and the mouse pointer that controls measure against.

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    std::string ClassName() const override { return "TCustomForm"; }

    std::string Caption;
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;

    TCanvas& Canvas() { return FCanvas; }

    // Showing makes the form visible and active; closing deactivates it first, then hides it.
    void Show();
    void Close();
    bool Active() const { return FActive; }
    // The form loses the activation (the user turned to another window): OnDeactivate.
    void Deactivate();
    TNotifyEvent OnDeactivate;

    // The non-client area's activation: whether the caption is drawn active.
    void NCActivate(bool AActive) { FCaptionActive = AActive; }
    bool CaptionActive() const { return FCaptionActive; }

    // The device context of the whole window, caption and frame included; every one handed out
    // is given back with ReleaseDC.
    TDeviceContext GetWindowDC();
    void ReleaseDC(TDeviceContext ADC);
    int WindowDCsInUse() const { return FWindowDCsInUse; }

private:
    TCanvas FCanvas;
    bool FActive = false;
    bool FCaptionActive = false;
    int FWindowDCsInUse = 0;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
    std::string ClassName() const override { return "TForm"; }
};

// The form that holds the control (the control itself when it is one), or nullptr.
TCustomForm* GetParentForm(TControl* AControl);

// The screen's size, taken from the system metrics and adjustable.
class TScreen {
public:
    TScreen();
    int Width = 0;
    int Height = 0;
};
TScreen& Screen();

// The mouse pointer's position in screen coordinates.
class TMouse {
public:
    TPoint CursorPos;
};
TMouse& Mouse();
