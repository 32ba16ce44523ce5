/*
 * TCanvas checks that a device handle is set and then records each painting call as a
 * TCanvasOperation, which takes the brush colour, font colour and handle current at that moment.
 * TBitmap keeps its pixels in one row-major vector, and IndexOf bounds-checks every access.
 */
#include "platform/ui/Canvas.h"

#include "platform/rtl/Exception.h"

// A handle of 0 means the canvas is not bound to any device context.
void TCanvas::RequireHandle() const {
    if (FHandle == 0)
        throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::FillRect(const TRect& ARect) {
    RequireHandle();
    TCanvasOperation operation;
    operation.Kind = TCanvasOperation::okFillRect;
    operation.Device = FHandle;
    operation.Rect = ARect;
    // The colours are copied when the call is made, so changing Brush or Font afterwards leaves
    // earlier operations unchanged.
    operation.BrushColor = Brush.Color;
    operation.FontColor = Font.Color;
    FOperations.push_back(operation);
}

void TCanvas::TextOut(int X, int Y, const std::string& AText) {
    RequireHandle();
    TCanvasOperation operation;
    operation.Kind = TCanvasOperation::okTextOut;
    operation.Device = FHandle;
    operation.Position = TPoint{X, Y};
    operation.Text = AText;
    operation.BrushColor = Brush.Color;
    operation.FontColor = Font.Color;
    FOperations.push_back(operation);
}

// Negative sizes are clamped to 0, which gives an empty pixel vector. The multiplication is done
// in size_t so large sizes do not overflow int.
TBitmap::TBitmap(int AWidth, int AHeight, TColor AFill)
    : FWidth(AWidth < 0 ? 0 : AWidth), FHeight(AHeight < 0 ? 0 : AHeight),
      FPixels(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), AFill) {}

size_t TBitmap::IndexOf(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        throw ERangeError("Bitmap pixel out of range");
    // Row-major: in a 10-pixel-wide bitmap, (3, 2) maps to 2 * 10 + 3 = 23.
    return static_cast<size_t>(Y) * static_cast<size_t>(FWidth) + static_cast<size_t>(X);
}

TColor TBitmap::Pixel(int X, int Y) const {
    return FPixels[IndexOf(X, Y)];
}

void TBitmap::SetPixel(int X, int Y, TColor AColor) {
    FPixels[IndexOf(X, Y)] = AColor;
}
