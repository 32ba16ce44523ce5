/*
 * Tests ColorToRGB, which passes plain RGB values through and turns system colours into plain
 * ones, along with the byte accessors of an RGB value.
 */
#include "platform/rtl/Graphics.h"

#include <gtest/gtest.h>

namespace {

TEST(Graphics, ColorToRGBResolvesSystemColours) {
    EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_FALSE(IsSystemColor(ColorToRGB(clWindow)));
    EXPECT_FALSE(IsSystemColor(ColorToRGB(cl3DLight)));
    EXPECT_EQ(clActiveCaption, static_cast<TColor>(0x80000002u))
        << "the system's index of the active caption";
    EXPECT_FALSE(IsSystemColor(ColorToRGB(clActiveCaption)));
    // SystemColor(200) resolves to 0 rather than staying a system colour.
    EXPECT_EQ(ColorToRGB(SystemColor(200)), 0);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

} // namespace
