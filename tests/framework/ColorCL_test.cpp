/*
 * Tests TColorCL's static colour helpers: the background, text colour and name for each room
 * state, the reservation status colours, the contrast rule, hex conversion both ways, darker and
 * lighter shades, and bitmap centring. A fixture starts the test unit sequence so that the ColorCL
 * unit reads its frame and caption sizes from the system metrics. DrawCaptionColor then uses those
 * sizes to paint a caption bar on a form's window.
 */
#include "framework/util/ColorCL.h"

#include <gtest/gtest.h>

#include "framework/util/UnitController.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/SystemMetrics.h"
#include "support/TestUnits.h"

namespace {

TEST(ColorCL, RoomStateColours) {
    struct Case {
        TDot Dot;
        TColor Background;
        TColor Text;
        const char* Name;
    };
    // dotFree, dotOutForService and dotNotSalable come back with the unknown name, and dotMarking
    // shares its name with dotMarkingOOO.
    const Case cases[] = {
        {dotFree, 0, clBlack, "dotUnknown!?"},
        {dotDeparture, 0x40C0FF, clBlack, "dotDeparture"},
        {dotTentative, 0x008000, clWhite, "dotTentative"},
        {dotWaitinglist, 0x848284, clWhite, "dotWaitinglist"},
        {dotProvisional, 0x40FF40, clBlack, "dotProvisional"},
        {dotDayroom, 0x848284, clWhite, "dotDayroom"},
        {dotConfirmed, 0x00FFFF, clBlack, "dotConfirmed"},
        {dotGuaranteed, 0xC000C0, clWhite, "dotGuaranteed"},
        {dotInhouse, 0x0000FF, clWhite, "dotInhouse"},
        {dotOutOfOrder, 0xFFBB19, clBlack, "dotOutOfOrder"},
        {dotMarking, 0x800000, clWhite, "dotMarking/OOO"},
        {dotLinkedHall, 0x808080, clWhite, "dotLinkedHall"},
        {dotOutOfHouse, 0x40C0FF, clBlack, "dotOutOfHouse"},
        {dotMarkingOOO, 0x800000, clWhite, "dotMarking/OOO"},
        {dotOutForService, 0x800000, clWhite, "dotUnknown!?"},
        {dotNotSalable, 0x577AB9, clWhite, "dotUnknown!?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TColorCL::ResCol(c.Dot), c.Background);
        EXPECT_EQ(TColorCL::ResColFG(c.Dot), c.Text);
        EXPECT_EQ(TColorCL::DotToString(c.Dot), c.Name);
    }
    // clWhite is the plain value 0xFFFFFF, not a system colour.
    EXPECT_EQ(clWhite, 0xFFFFFF);
}

TEST(ColorCL, ReservationStatusColours) {
    const std::pair<TReservationStatus, TColor> cases[] = {
        {rsConfirmed, 0x00FFFF},   {rsProvisional, 0x40FF40}, {rsGuaranteed, 0xC000C0},
        {rsWaitinglist, 0x848284}, {rsTentative, 0x008000},   {rsInhouse, 0x0000FF},
        {rsOutOfHouse, 0x40C0FF},  {rsCancelled, 0},          {rsNoShow, 0xFF0000},
    };
    for (const auto& [status, colour] : cases)
        EXPECT_EQ(TColorCL::ReservationStatusToColor(status), colour) << status;
}

TEST(ColorCL, ContrastingColourSwitchesAtSum384) {
    EXPECT_EQ(TColorCL::GetContrastingColor(0x00FFFF), clBlack);
    EXPECT_EQ(TColorCL::GetContrastingColor(0x800000), clWhite);
    // The switch is at a channel sum of 384: 128 + 128 + 127 = 383 gives white and 384 gives
    // black.
    EXPECT_EQ(TColorCL::GetContrastingColor(RGB(128, 128, 127)), clWhite);
    EXPECT_EQ(TColorCL::GetContrastingColor(RGB(128, 128, 128)), clBlack);
    // A system colour is judged by its current value.
    EXPECT_EQ(TColorCL::GetContrastingColor(clWindow), TColorCL::GetContrastingColor(ColorToRGB(clWindow)));
}

TEST(ColorCL, HexTexts) {
    // TColor keeps red in the low byte, while the hex text is in red, green, blue order, so
    // 0x0000FF reads FF0000.
    EXPECT_EQ(TColorCL::TColorToHex(0x0000FF), "FF0000");
    EXPECT_EQ(TColorCL::TColorToHex(RGB(0x12, 0xAB, 0x0C)), "12AB0C");
    // The value as it is: the index byte of a system colour.
    EXPECT_EQ(TColorCL::TColorToHex(clWindow), "050000");
    EXPECT_EQ(TColorCL::HexToTColor("FF0000"), clRed);
    // HexToTColor accepts lower case.
    EXPECT_EQ(TColorCL::HexToTColor("ff0000"), clRed);
    EXPECT_EQ(TColorCL::HexToTColor("12AB0C"), RGB(0x12, 0xAB, 0x0C));

    // HexToTColorConvertable accepts only exactly six upper-case hex digits, so lower case is
    // refused here even though HexToTColor parses it.
    const std::pair<const char*, bool> convertable[] = {
        {"FF0000", true},   {"0189AF", true},  {"ff0000", false}, {"FF000", false},
        {"FF00000", false}, {"FF00G0", false}, {"", false},
    };
    for (const auto& [text, expected] : convertable)
        EXPECT_EQ(TColorCL::HexToTColorConvertable(text), expected) << text;
}

TEST(ColorCL, HexToTColorRejectsPairsThatAreNotHexadecimal) {
    // Each of these throws EConvertError: a pair that is not hex, a minus sign, too few
    // characters, or none at all.
    for (const char* text : {"GG0000", "00-100", "0000", ""})
        EXPECT_THROW(TColorCL::HexToTColor(text), EConvertError) << text;
}

TEST(ColorCL, DarkerAndLighter) {
    // Darker takes the rounded percent of each channel off it, and Lighter adds the rounded
    // percent of the room up to 255. Since 127.5 rounds to 128, this gives 255 - 128 = 127 and 0 +
    // 128 = 128.
    EXPECT_EQ(TColorCL::Darker(clWhite, 50), RGB(127, 127, 127));
    EXPECT_EQ(TColorCL::Lighter(clBlack, 50), RGB(128, 128, 128));
    EXPECT_EQ(TColorCL::Darker(RGB(10, 20, 30), 0), RGB(10, 20, 30));
    EXPECT_EQ(TColorCL::Lighter(RGB(10, 20, 30), 0), RGB(10, 20, 30));
    EXPECT_EQ(TColorCL::Darker(RGB(10, 20, 30), 100), clBlack);
    EXPECT_EQ(TColorCL::Lighter(RGB(10, 20, 30), 100), clWhite);
    // Ties round to even: 1 * 50 / 100 = 0.5 -> 0, 3 * 50 / 100 = 1.5 -> 2.
    EXPECT_EQ(TColorCL::Darker(RGB(1, 3, 200), 50), RGB(1, 1, 100));
    // A system colour is turned into its current RGB value first.
    EXPECT_EQ(TColorCL::Darker(clWindow, 0), ColorToRGB(clWindow));
}

TEST(ColorCL, ShadesRefusePercentAbove100) {
    // Any percent above 100 throws ERangeError.
    EXPECT_THROW(TColorCL::Darker(clWhite, 101), ERangeError);
    EXPECT_THROW(TColorCL::Lighter(clBlack, 255), ERangeError);
}

TEST(ColorCL, CenterBitmap) {
    // Each axis gets the rect's start plus half the spare room, and 0 where the bitmap is larger
    // (these rects start at 0). For the middle case, 10 + 13.5 and 20 + 3.5 both round to 24.
    EXPECT_EQ(TColorCL::CenterBitmap(TBitmap(20, 10), TRect{0, 0, 10, 10}), (TPoint{0, 0}));
    EXPECT_EQ(TColorCL::CenterBitmap(TBitmap(13, 13), TRect{10, 20, 50, 40}), (TPoint{24, 24}));
    EXPECT_EQ(TColorCL::CenterBitmap(TBitmap(4, 40), TRect{0, 0, 10, 10}), (TPoint{3, 0}));
}

class ColorCLStarted : public ::testing::Test {
protected:
    // SetUp starts every unit and TearDown shuts them down, so each test sees the metrics already
    // read.
    void SetUp() override { TestUnits().Startup(); }
    void TearDown() override { TestUnits().Shutdown(); }
};

TEST_F(ColorCLStarted, StartupReadsTheSystemMetrics) {
    EXPECT_TRUE(TestUnits().IsStarted("ColorCL"));
    EXPECT_EQ(FrameWidth, GetSystemMetrics(TSystemMetric::smCxFrame));
    EXPECT_EQ(FrameHeight, GetSystemMetrics(TSystemMetric::smCyFrame));
    EXPECT_EQ(CaptionHeight, GetSystemMetrics(TSystemMetric::smCyCaption));
    EXPECT_GT(CaptionHeight, 0);
    // Finalization sets CaptionHeight back to 0, and Initialization reads it again before TearDown
    // runs.
    TColorCLUnit::Finalization();
    EXPECT_EQ(CaptionHeight, 0);
    TColorCLUnit::Initialization();
}

TEST_F(ColorCLStarted, DrawCaptionColorPaintsOnTheWindowAndReleasesIt) {
    TForm form(nullptr);
    form.SetWidth(400);
    form.Caption = "Reservations";
    TColorCL::DrawCaptionColor(form, clNavy);

    const auto& operations = form.Canvas().Operations();
    ASSERT_EQ(operations.size(), 2u);
    const TCanvasOperation& bar = operations[0];
    EXPECT_EQ(bar.Kind, TCanvasOperation::okFillRect);
    // The bar starts at the frame's inner corner and ends one pixel above the caption's bottom,
    // and its right edge is worked out from the 400 width with the frame and caption sizes.
    EXPECT_EQ(bar.Rect, (TRect{FrameWidth, FrameHeight,
                               400 - FrameHeight - (FrameHeight + CaptionHeight) + FrameWidth / 2,
                               FrameHeight + CaptionHeight - 1}));
    EXPECT_EQ(bar.BrushColor, clNavy);
    const TCanvasOperation& caption = operations[1];
    EXPECT_EQ(caption.Kind, TCanvasOperation::okTextOut);
    EXPECT_EQ(caption.Position, (TPoint{FrameWidth + 4, FrameHeight + 2}));
    EXPECT_EQ(caption.Text, "Reservations");
    // White text on navy follows the contrast rule, and the yellow case below gives black text.
    EXPECT_EQ(caption.FontColor, clWhite);
    EXPECT_EQ(caption.BrushColor, clNavy);
    // Both went to the window's device context, which is given back.
    EXPECT_NE(bar.Device, 0u);
    EXPECT_EQ(caption.Device, bar.Device);
    // A zero canvas handle and no window device contexts in use show that the context was given
    // back after painting.
    EXPECT_EQ(form.Canvas().Handle(), 0u);
    EXPECT_EQ(form.WindowDCsInUse(), 0);

    TColorCL::DrawCaptionColor(form, clYellow);
    EXPECT_EQ(form.Canvas().Operations().back().FontColor, clBlack);
}

} // namespace
