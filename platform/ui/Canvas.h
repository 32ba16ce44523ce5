#pragma once
// Fonts, bitmaps and a canvas that records what is painted on it instead of drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Graphics.h"
#include "platform/ui/Types.h"

struct TFont {
    std::string Name = "Tahoma";
    int Size = 8;
    TColor Color = clBlack;
    bool operator==(const TFont&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
};

// A device context: 0 is none.
using TDeviceContext = uintptr_t;

// One painting call with the colours it used and the device context it went to.
struct TCanvasOperation {
    enum TKind { okFillRect, okTextOut };
    TKind Kind = okFillRect;
    TDeviceContext Device = 0;
    TRect Rect;       // okFillRect
    TPoint Position;  // okTextOut
    std::string Text; // okTextOut
    TColor BrushColor = clWhite;
    TColor FontColor = clBlack;
};

// Paints only while bound to a device context (Handle); painting without one raises
// EInvalidOperation "Canvas does not allow drawing".
class TCanvas {
public:
    TBrush Brush;
    TFont Font;

    TDeviceContext Handle() const { return FHandle; }
    void SetHandle(TDeviceContext AHandle) { FHandle = AHandle; }

    void FillRect(const TRect& ARect);
    void TextOut(int X, int Y, const std::string& AText);

    const std::vector<TCanvasOperation>& Operations() const { return FOperations; }

private:
    void RequireHandle() const;

    TDeviceContext FHandle = 0;
    std::vector<TCanvasOperation> FOperations;
};

// A bitmap of TColor pixels, row by row from the top.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int AWidth, int AHeight, TColor AFill = clWhite);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Raises ERangeError for a pixel outside the bitmap.
    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor AColor);

private:
    size_t IndexOf(int X, int Y) const;

    int FWidth = 0;
    int FHeight = 0;
    std::vector<TColor> FPixels;
};
