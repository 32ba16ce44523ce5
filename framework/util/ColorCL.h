#pragma once
// The colour vocabulary of the reservation plan and a few colour computations. A system colour
// is resolved to its current RGB value wherever components are computed, except by TColorToHex.

#include <cstdint>
#include <string>

#include "framework/util/BaseCL.h"
#include "framework/util/ReservationTL.h"
#include "framework/util/SystemTL.h"
#include "platform/rtl/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Types.h"

// System metrics read by the unit's start-up: the sizing frame's width and height and the
// caption bar's height; 0 before.
extern int FrameWidth;
extern int FrameHeight;
extern int CaptionHeight;

class TColorCL : public TBaseCL {
public:
    std::string ClassName() const override { return "TColorCL"; }

    // The background and text colour of a room state.
    static TColor ResCol(TDot Dot);
    static TColor ResColFG(TDot Dot);
    // The state's name; "dotUnknown!?" for dotFree, dotOutForService and dotNotSalable.
    static std::string DotToString(TDot Dot);
    static TColor ReservationStatusToColor(TReservationStatus aStatus);

    // White on colours whose red + green + blue is below 384, black otherwise.
    static TColor GetContrastingColor(TColor Color);

    // Six upper-case hexadecimal digits, red first, from the value as it is.
    static std::string TColorToHex(TColor Color);
    // Exactly six characters, each 0-9 or A-F.
    static bool HexToTColorConvertable(const std::string& sColor);
    // Red, green and blue from the character pairs 1-2, 3-4, 5-6 (either case); a pair that is
    // not hexadecimal raises EConvertError.
    static TColor HexToTColor(const std::string& sColor);

    // Each component c moved towards 0 by c * Percent / 100 (rounded, ties to even as the
    // run-time's Round does). Percent above 100 raises ERangeError.
    static TColor Darker(TColor Color, uint8_t Percent);
    // Each component c moved towards 255 by (255 - c) * Percent / 100; likewise.
    static TColor Lighter(TColor Color, uint8_t Percent);

    // The top-left point that centres the bitmap in the rectangle, each coordinate at least 0.
    static TPoint CenterBitmap(const TBitmap& ABitmap, const TRect& ARect);

    // Paints a caption bar in AColor, with the caption in the contrasting colour, over the
    // form's own caption, leaving room for the caption buttons. The form's canvas is bound to the
    // window's device context only for the painting.
    static void DrawCaptionColor(TCustomForm& AForm, TColor AColor);
};

// The unit's start-up and shut-down, run by the unit sequence (urUtility).
struct TColorCLUnit {
    // Reads the three system metrics.
    static void Initialization();
    // Sets them back to 0.
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo ColorCLUnit();
