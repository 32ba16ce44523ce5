/*
 * Forms start hidden and track activation separately from visibility. The window device context is
 * the form's own address, and the count of contexts handed out is kept per form. Screen and Mouse
 * are process-wide singletons created on first call.
 */
#include "platform/ui/Forms.h"

#include "platform/ui/SystemMetrics.h"

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    SetVisible(false);
}

void TCustomForm::Show() {
    SetVisible(true);
    FActive = true;
}

void TCustomForm::Close() {
    if (FActive)
        Deactivate();
    SetVisible(false);
}

void TCustomForm::Deactivate() {
    if (!FActive)
        return;
    FActive = false;
    if (OnDeactivate)
        OnDeactivate(this);
}

TDeviceContext TCustomForm::GetWindowDC() {
    ++FWindowDCsInUse;
    // The form's own address serves as the context, so it is nonzero and names this form. Each
    // call adds one to the count.
    return reinterpret_cast<TDeviceContext>(this);
}

void TCustomForm::ReleaseDC(TDeviceContext ADC) {
    // Only this form's own context lowers the count, and the count never drops below zero.
    if (ADC == reinterpret_cast<TDeviceContext>(this) && FWindowDCsInUse > 0)
        --FWindowDCsInUse;
}

TCustomForm* GetParentForm(TControl* AControl) {
    // The search starts at the control itself, so a form returns itself.
    while (AControl != nullptr) {
        if (auto* form = dynamic_cast<TCustomForm*>(AControl))
            return form;
        AControl = AControl->Parent();
    }
    return nullptr;
}

// The screen size is read once, when Screen() is first called.
TScreen::TScreen()
    : Width(GetSystemMetrics(TSystemMetric::smCxScreen)),
      Height(GetSystemMetrics(TSystemMetric::smCyScreen)) {}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

TMouse& Mouse() {
    static TMouse mouse;
    return mouse;
}
