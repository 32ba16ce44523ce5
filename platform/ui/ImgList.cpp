/*
 * Image lists store copied bitmaps with bounds-checked access and keep a nesting count of updates.
 */
#include "platform/ui/ImgList.h"

#include "platform/rtl/Exception.h"

int TImageList::Add(const TBitmap& ABitmap) {
    FImages.push_back(ABitmap);
    // The first bitmap added gets index 0.
    return Count() - 1;
}

const TBitmap& TImageList::Images(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw ERangeError("Image index out of range (" + std::to_string(AIndex) + ")");
    return FImages[static_cast<size_t>(AIndex)];
}

void TImageList::EndUpdate() {
    // Extra EndUpdate calls leave the count at zero.
    if (FUpdateCount > 0)
        --FUpdateCount;
}
