#pragma once
// A headless speed button: a glyph beside its caption, clicked by the user through Click.

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* AOwner) : TControl(AOwner) {}
    std::string ClassName() const override { return "TSpeedButton"; }

    TBitmap Glyph;
    TButtonLayout Layout = TButtonLayout::blGlyphLeft;
};
