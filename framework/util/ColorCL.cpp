/*
 * Maps room states and reservation statuses to colours through fixed tables indexed by enum value.
 * It also converts colours to and from six-digit hex, shades each component towards black or
 * white, and paints a coloured caption over a form. The three frame metrics are globals that the
 * unit's start-up fills and its shut-down sets back to zero. DrawCaptionColor reads them, so
 * painting before start-up uses zero sizes. Component arithmetic first resolves system colours
 * through ColorToRGB.
 */
#include "framework/util/ColorCL.h"

#include <array>

#include "framework/util/UnitController.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/SystemMetrics.h"

int FrameWidth = 0;
int FrameHeight = 0;
int CaptionHeight = 0;

namespace {

constexpr TColor Orange = RGB(255, 192, 64);
constexpr TColor ReservationGreen = RGB(0, 128, 0);
constexpr TColor Grey = RGB(132, 130, 132);
constexpr TColor LightGreen = RGB(64, 255, 64);
constexpr TColor Purple = RGB(192, 0, 192);
constexpr TColor LightBlue = RGB(25, 187, 255);
constexpr TColor Brown = RGB(185, 122, 87);

// One row per TDot value; a row's position must match the enum's ordinal, because ColorsOf indexes
// by it.
struct TDotColors {
    TColor Background;
    TColor Text;
};

// By TDot.
constexpr std::array<TDotColors, 16> DotColors{{
    {clBlack, clBlack},          // dotFree
    {Orange, clBlack},           // dotDeparture
    {ReservationGreen, clWhite}, // dotTentative
    {Grey, clWhite},             // dotWaitinglist
    {LightGreen, clBlack},       // dotProvisional
    {Grey, clWhite},             // dotDayroom
    {clYellow, clBlack},         // dotConfirmed
    {Purple, clWhite},           // dotGuaranteed
    {clRed, clWhite},            // dotInhouse
    {LightBlue, clBlack},        // dotOutOfOrder
    {clNavy, clWhite},           // dotMarking
    {clGray, clWhite},           // dotLinkedHall
    {Orange, clBlack},           // dotOutOfHouse
    {clNavy, clWhite},           // dotMarkingOOO
    {clNavy, clWhite},           // dotOutForService
    {Brown, clWhite},            // dotNotSalable
}};

// By TReservationStatus.
constexpr std::array<TColor, ReservationStatusCount> StatusColors{
    clYellow, LightGreen, Purple, Grey, ReservationGreen, clRed, Orange, clBlack, clBlue,
};

// Indexes by the enum ordinal; at() raises std::out_of_range for a value past the 16 rows instead
// of reading beyond the table.
const TDotColors& ColorsOf(TDot Dot) {
    return DotColors.at(static_cast<size_t>(Dot));
}

// numerator / 100 rounded to the nearest integer, ties to even.
int RoundHundredths(int numerator) {
    // Example: 250 gives quotient 2 and remainder 50, and since 2 is even the result is 2, while
    // 350 gives 4. Callers pass only products of unsigned bytes, so the remainder is never
    // negative.
    const int quotient = numerator / 100;
    const int remainder = numerator % 100;
    if (remainder > 50 || (remainder == 50 && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

void CheckPercent(uint8_t Percent) {
    if (Percent > 100)
        throw ERangeError("Range check error");
}

// Applies shade to red, green and blue separately, after resolving a system colour to its current
// RGB.
template <typename Shade> TColor ShadeComponents(TColor Color, Shade shade) {
    const TColor rgb = ColorToRGB(Color);
    return RGB(shade(GetRValue(rgb)), shade(GetGValue(rgb)), shade(GetBValue(rgb)));
}

bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// std::min stops substr from throwing when the string is shorter than position. The "$" prefix
// makes StrToInt read the pair as hexadecimal.
uint8_t HexPair(const std::string& sColor, size_t position) {
    const std::string pair = sColor.substr(std::min(position, sColor.size()), 2);
    return static_cast<uint8_t>(StrToInt("$" + pair));
}

} // namespace

TColor TColorCL::ResCol(TDot Dot) {
    return ColorsOf(Dot).Background;
}

TColor TColorCL::ResColFG(TDot Dot) {
    return ColorsOf(Dot).Text;
}

// dotMarking and dotMarkingOOO share one name, and the three states without a name drop out of the
// switch to the unknown text.
std::string TColorCL::DotToString(TDot Dot) {
    switch (Dot) {
    case dotDeparture:
        return "dotDeparture";
    case dotTentative:
        return "dotTentative";
    case dotWaitinglist:
        return "dotWaitinglist";
    case dotProvisional:
        return "dotProvisional";
    case dotDayroom:
        return "dotDayroom";
    case dotConfirmed:
        return "dotConfirmed";
    case dotGuaranteed:
        return "dotGuaranteed";
    case dotInhouse:
        return "dotInhouse";
    case dotOutOfOrder:
        return "dotOutOfOrder";
    case dotMarking:
    case dotMarkingOOO:
        return "dotMarking/OOO";
    case dotLinkedHall:
        return "dotLinkedHall";
    case dotOutOfHouse:
        return "dotOutOfHouse";
    case dotFree:
    case dotOutForService:
    case dotNotSalable:
        break;
    }
    return "dotUnknown!?";
}

TColor TColorCL::ReservationStatusToColor(TReservationStatus aStatus) {
    return StatusColors.at(static_cast<size_t>(aStatus));
}

// Example: (200, 100, 50) sums to 350, below 384, so the result is white; 384 lies just above half
// of the 765 maximum.
TColor TColorCL::GetContrastingColor(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    const int sum = GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb);
    return sum < 384 ? clWhite : clBlack;
}

// int32_t{} widens each byte so that IntToHex pads it to two digits; for example (255, 8, 0) gives
// FF0800.
std::string TColorCL::TColorToHex(TColor Color) {
    return IntToHex(int32_t{GetRValue(Color)}, 2) + IntToHex(int32_t{GetGValue(Color)}, 2) +
           IntToHex(int32_t{GetBValue(Color)}, 2);
}

// Stricter than HexToTColor, which also accepts lower case; call this first to test text before
// converting it.
bool TColorCL::HexToTColorConvertable(const std::string& sColor) {
    if (sColor.size() != 6)
        return false;
    for (char c : sColor)
        if (!IsUpperHexDigit(c))
            return false;
    return true;
}

TColor TColorCL::HexToTColor(const std::string& sColor) {
    const uint8_t red = HexPair(sColor, 0);
    const uint8_t green = HexPair(sColor, 2);
    const uint8_t blue = HexPair(sColor, 4);
    return RGB(red, green, blue);
}

// Example: c = 200 at 25% gives 5000 / 100 = 50, so the component becomes 150. Because Percent is
// at most 100, the result stays within 0..c and the cast cannot wrap.
TColor TColorCL::Darker(TColor Color, uint8_t Percent) {
    CheckPercent(Percent);
    return ShadeComponents(
        Color, [Percent](uint8_t c) { return static_cast<uint8_t>(c - RoundHundredths(c * Percent)); });
}

// Example: c = 100 at 50% gives 155 * 50 = 7750. The remainder is 50 and quotient 77 is odd, so
// the step rounds to 78 and the component becomes 178.
TColor TColorCL::Lighter(TColor Color, uint8_t Percent) {
    CheckPercent(Percent);
    return ShadeComponents(Color, [Percent](uint8_t c) {
        return static_cast<uint8_t>(c + RoundHundredths((255 - c) * Percent));
    });
}

// Integer halves truncate: a 10-wide bitmap in a rectangle from Left 0 to Right 25 gives 12 - 5 =
// 7. A negative coordinate is clamped to 0.
TPoint TColorCL::CenterBitmap(const TBitmap& ABitmap, const TRect& ARect) {
    const int x = ARect.Left + (ARect.Right - ARect.Left) / 2 - ABitmap.Width() / 2;
    const int y = ARect.Top + (ARect.Bottom - ARect.Top) / 2 - ABitmap.Height() / 2;
    return TPoint{x < 0 ? 0 : x, y < 0 ? 0 : y};
}

void TColorCL::DrawCaptionColor(TCustomForm& AForm, TColor AColor) {
    // Gives the device context back and unbinds the canvas, also when painting raises.
    class TWindowDCBinding {
    public:
        explicit TWindowDCBinding(TCustomForm& form) : FForm(form) {
            FForm.Canvas().SetHandle(FForm.GetWindowDC());
        }
        ~TWindowDCBinding() {
            FForm.ReleaseDC(FForm.Canvas().Handle());
            FForm.Canvas().SetHandle(0);
        }
        TWindowDCBinding(const TWindowDCBinding&) = delete;
        TWindowDCBinding& operator=(const TWindowDCBinding&) = delete;

    private:
        TCustomForm& FForm;
    };

    // The binding must exist before the canvas is used; its destructor releases the DC at the end
    // of the scope, also when painting raises.
    const TWindowDCBinding binding(AForm);
    TCanvas& canvas = AForm.Canvas();
    canvas.Font.Color = GetContrastingColor(AColor);
    canvas.Brush.Color = AColor;
    // Leaves room for the caption buttons at the right. For example, width 400, frame 4 by 4 and
    // caption 20 give 400 - 4 - 24 + 2 = 374.
    const int right = AForm.Width() - FrameHeight - (FrameHeight + CaptionHeight) + FrameWidth / 2;
    // Starts inside the sizing frame and ends one pixel above the bottom of the caption bar.
    canvas.FillRect(TRect{FrameWidth, FrameHeight, right, FrameHeight + CaptionHeight - 1});
    // The caption text sits 4 pixels in from the left frame edge and 2 pixels below the top.
    canvas.TextOut(FrameWidth + 4, FrameHeight + 2, AForm.Caption);
}

// Must run before DrawCaptionColor is used, or the caption is painted with zero frame sizes.
void TColorCLUnit::Initialization() {
    FrameWidth = GetSystemMetrics(TSystemMetric::smCxFrame);
    FrameHeight = GetSystemMetrics(TSystemMetric::smCyFrame);
    CaptionHeight = GetSystemMetrics(TSystemMetric::smCyCaption);
}

void TColorCLUnit::Finalization() {
    FrameWidth = 0;
    FrameHeight = 0;
    CaptionHeight = 0;
}

TUnitInfo ColorCLUnit() {
    return {"ColorCL", TColorCLUnit::Initialization, TColorCLUnit::Finalization};
}
