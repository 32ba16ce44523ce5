/*
 * Tests the UI layer: coordinates through parent chains, showing and focus rules, resize events,
 * form deactivation, counted window device contexts, canvas binding, bitmap bounds and combo box
 * selection.
 */
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

TEST(Controls, ScreenCoordinatesAddTheParentsOrigins) {
    TForm form(nullptr);
    form.SetBounds(100, 50, 300, 200);
    TWinControl panel(nullptr);
    panel.SetParent(&form);
    panel.SetBounds(10, 20, 100, 50);
    TEdit edit(nullptr);
    edit.SetParent(&panel);
    edit.SetBounds(3, 4, 40, 20);
    // Offsets add along the chain: 100+10+3+1 = 114 and 50+20+4+2 = 76, with no borders counted.
    EXPECT_EQ(edit.ClientToScreen(TPoint{1, 2}), (TPoint{114, 76}));
    // The rect is left, top, right, bottom: 113+40 = 153 and 74+20 = 94.
    EXPECT_EQ(edit.ScreenRect(), (TRect{113, 74, 153, 94}));
    EXPECT_EQ(GetParentForm(&edit), &form);
    EXPECT_EQ(panel.ControlCount(), 1);
    // Unparenting removes the edit from the panel's controls and cuts it off from the form.
    edit.SetParent(nullptr);
    EXPECT_EQ(panel.ControlCount(), 0);
    EXPECT_EQ(GetParentForm(&edit), nullptr);
}

TEST(Controls, ShowingNeedsAVisibleFormAbove) {
    TForm form(nullptr);
    TEdit edit(nullptr);
    // The edit is visible but has no parent; later the form must also be shown.
    EXPECT_FALSE(edit.Showing());
    edit.SetParent(&form);
    EXPECT_FALSE(edit.Showing());
    form.Show();
    EXPECT_TRUE(edit.Showing());
    edit.SetVisible(false);
    EXPECT_FALSE(edit.Showing());
}

TEST(Controls, FocusMovesWithEnterAndExit) {
    TForm form(nullptr);
    form.Show();
    TEdit first(nullptr);
    TEdit second(nullptr);
    first.SetParent(&form);
    second.SetParent(&form);
    std::vector<std::string> events;
    first.OnEnter = [&](TObject*) { events.push_back("enter first"); };
    first.OnExit = [&](TObject*) { events.push_back("exit first"); };
    second.OnEnter = [&](TObject*) { events.push_back("enter second"); };

    first.SetFocus();
    // Focusing the control that already has focus fires no events.
    first.SetFocus();
    second.SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"enter first", "exit first", "enter second"}));
    EXPECT_TRUE(second.Focused());
    EXPECT_EQ(FindFocus(), &second);

    first.SetEnabled(false);
    // A disabled control cannot take focus.
    EXPECT_THROW(first.SetFocus(), EInvalidOperation);
    {
        TEdit gone(nullptr);
        gone.SetParent(&form);
        // Destroying the focused control clears the focus, so FindFocus returns null.
        gone.SetFocus();
    }
    EXPECT_EQ(FindFocus(), nullptr);
}

TEST(Controls, ResizeFiresOnlyOnAChangeOfSize) {
    TWinControl control(nullptr);
    int resizes = 0;
    control.OnResize = [&resizes](TObject*) { ++resizes; };
    // SetBounds changes the size and SetHeight changes it again; SetLeft only moves, so there are
    // two events.
    control.SetBounds(0, 0, 10, 10);
    control.SetLeft(5);
    control.SetHeight(12);
    EXPECT_EQ(resizes, 2);
}

TEST(Forms, ClosingAnActiveFormDeactivatesItOnce) {
    TForm form(nullptr);
    int deactivations = 0;
    // The handler closes the form again while it is closing; the count staying at 1 shows neither
    // that nor the later Close deactivates twice.
    form.OnDeactivate = [&](TObject*) {
        ++deactivations;
        form.Close();
    };
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_TRUE(form.Active());
    form.Close();
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Active());
    EXPECT_EQ(deactivations, 1);
    form.Close();
    EXPECT_EQ(deactivations, 1);
}

TEST(Forms, WindowDeviceContextsAreCounted) {
    TForm form(nullptr);
    const TDeviceContext dc = form.GetWindowDC();
    EXPECT_NE(dc, 0u);
    EXPECT_EQ(form.WindowDCsInUse(), 1);
    // Releasing 0 or an already released context leaves the count unchanged, so it never goes
    // below zero.
    form.ReleaseDC(0);
    EXPECT_EQ(form.WindowDCsInUse(), 1);
    form.ReleaseDC(dc);
    form.ReleaseDC(dc);
    EXPECT_EQ(form.WindowDCsInUse(), 0);
}

TEST(Canvas, PaintsOnlyWhileBound) {
    TCanvas canvas;
    // Without a handle any paint call raises EInvalidOperation.
    EXPECT_THROW(canvas.FillRect(TRect{0, 0, 1, 1}), EInvalidOperation);
    EXPECT_THROW(canvas.TextOut(0, 0, "x"), EInvalidOperation);
    canvas.SetHandle(42);
    canvas.Brush.Color = clRed;
    // Each paint call records one operation with the device and the brush color current at that
    // moment.
    canvas.TextOut(1, 2, "x");
    ASSERT_EQ(canvas.Operations().size(), 1u);
    EXPECT_EQ(canvas.Operations()[0].Device, 42u);
    EXPECT_EQ(canvas.Operations()[0].BrushColor, clRed);
}

TEST(Canvas, BitmapPixelsOutsideRaise) {
    // A 3x2 bitmap has x 0 to 2 and y 0 to 1, so (3,0) and (0,-1) are outside.
    TBitmap bitmap(3, 2, clBlue);
    EXPECT_EQ(bitmap.Pixel(2, 1), clBlue);
    bitmap.SetPixel(2, 1, clRed);
    EXPECT_EQ(bitmap.Pixel(2, 1), clRed);
    EXPECT_THROW(bitmap.Pixel(3, 0), ERangeError);
    EXPECT_THROW(bitmap.SetPixel(0, -1, clRed), ERangeError);
}

TEST(ComboBox, SelectionStaysWithinTheItems) {
    TComboBox combo(nullptr);
    combo.Items().Add("A");
    combo.Items().Add("B");
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.ItemIndex(), 1);
    // An out-of-range index gives -1 rather than raising, and deleting the selected item also
    // clears the selection.
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetItemIndex(1);
    combo.Items().Delete(1);
    EXPECT_EQ(combo.ItemIndex(), -1);
}

} // namespace
