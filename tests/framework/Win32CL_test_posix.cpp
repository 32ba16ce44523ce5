// The bitmaps of the executable that the image list loads; a POSIX executable's are the ones it
// registered.

#include <gtest/gtest.h>

#include "framework/util/Win32CL.h"
#include "platform/ui/Resources.h"

namespace {

// Registers two bitmaps, then loads them in the order of the names list into an image list that
// already holds one image. Names match regardless of case, and each loaded image is appended, so
// cross lands at 1 and arrow at 2.
TEST(TWin32CL, LoadImagesFromRessourceAppendsInListOrderAndStopsAtAMissingName) {
    AddBitmapResource("ARROW", TBitmap(2, 1, clRed));
    AddBitmapResource("Cross", TBitmap(3, 3, clBlue));
    TImageList images;
    images.Add(TBitmap(1, 1));
    TStringList names;
    names.Add("cross");
    names.Add("arrow");
    TWin32CL::LoadImagesFromRessource(images, names);
    ASSERT_EQ(images.Count(), 3);
    EXPECT_EQ(images.Images(1).Width(), 3) << "resource names ignore case";
    EXPECT_EQ(images.Images(2).Pixel(1, 0), clRed);
    // The list leaves update mode once loading ends.
    EXPECT_FALSE(images.Updating());

    // In the second run ARROW loads, NoSuchBitmap raises EResNotFound, and CROSS is never reached,
    // so the count goes from 3 to 4.
    names.Clear();
    names.Add("ARROW");
    names.Add("NoSuchBitmap");
    names.Add("CROSS");
    try {
        TWin32CL::LoadImagesFromRessource(images, names);
        FAIL() << "a missing resource raises";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NoSuchBitmap not found");
    }
    EXPECT_EQ(images.Count(), 4) << "the image before the missing one stays";
    EXPECT_FALSE(images.Updating()) << "the update ends also when loading fails";
}

} // namespace
