#pragma once
// A headless image list: bitmaps kept in the order they were added. Changes made between
// BeginUpdate and EndUpdate are one change for its users.

#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/ui/Canvas.h"

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TImageList"; }

    // Appends a copy of ABitmap; its index.
    int Add(const TBitmap& ABitmap);
    int Count() const { return static_cast<int>(FImages.size()); }
    // Raises ERangeError for an index outside the list.
    const TBitmap& Images(int AIndex) const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

private:
    std::vector<TBitmap> FImages;
    int FUpdateCount = 0;
};
