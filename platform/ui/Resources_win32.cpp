/*
 * Loads a bitmap resource from the executable's own module with LoadImageW and reads its pixels as
 * 32-bit rows from the top through GetDIBits. It then copies them into a TBitmap one pixel at a
 * time. Two small holders free the GDI bitmap and release the screen device context on every exit,
 * the throws included. A failure to load, query or read the bitmap is reported as EResNotFound.
 */
#include "platform/ui/Resources.h"

#include <windows.h>

#include <vector>

#include "platform/os/Win32Text.h"
#include "platform/rtl/Exception.h"

namespace {

// Owns a GDI bitmap handle.
class TBitmapHandle {
public:
    explicit TBitmapHandle(HBITMAP AHandle) : FHandle(AHandle) {}
    ~TBitmapHandle() {
        if (FHandle != nullptr)
            DeleteObject(FHandle);
    }
    TBitmapHandle(const TBitmapHandle&) = delete;
    TBitmapHandle& operator=(const TBitmapHandle&) = delete;
    HBITMAP Get() const { return FHandle; }

private:
    HBITMAP FHandle;
};

// Owns a screen device context.
class TScreenContext {
public:
    TScreenContext() : FHandle(GetDC(nullptr)) {}
    ~TScreenContext() {
        if (FHandle != nullptr)
            ReleaseDC(nullptr, FHandle);
    }
    TScreenContext(const TScreenContext&) = delete;
    TScreenContext& operator=(const TScreenContext&) = delete;
    HDC Get() const { return FHandle; }

private:
    HDC FHandle;
};

} // namespace

TBitmap LoadBitmapResource(const std::string& AName) {
    const std::wstring name = ToWide(AName);
    TBitmapHandle handle(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info = {};
    // A null handle and a failed GetObjectW are both treated as a missing resource; the holder
    // still deletes any handle that was loaded.
    if (handle.Get() == nullptr || GetObjectW(handle.Get(), sizeof(info), &info) == 0)
        throw EResNotFound("Resource " + AName + " not found");
    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = info.bmWidth;
    request.bmiHeader.biHeight = -info.bmHeight; // rows from the top
    request.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel every row is a whole number of RGBQUADs with no padding, so
    // width*height entries fit exactly; a 3x2 bitmap needs 6 entries.
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    TScreenContext screen;
    // A return of zero lines copied is reported as a missing resource, like a failed load.
    if (GetDIBits(screen.Get(), handle.Get(), 0, static_cast<UINT>(info.bmHeight), pixels.data(), &request,
                  DIB_RGB_COLORS) == 0)
        throw EResNotFound("Resource " + AName + " not found");
    TBitmap bitmap(info.bmWidth, info.bmHeight);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const RGBQUAD& pixel =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(info.bmWidth) + static_cast<size_t>(x)];
            // Only red, green and blue are taken, so the reserved byte of each RGBQUAD is dropped;
            // RGB packs red into the low byte of the colour.
            bitmap.SetPixel(x, y, static_cast<TColor>(RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue)));
        }
    return bitmap;
}
