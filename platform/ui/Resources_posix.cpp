/*
 * Keeps the registered bitmaps in one process-wide map keyed by the upper-cased name, so lookups
 * ignore case. AddBitmapResource fills it at start and LoadBitmapResource returns the stored
 * entry.
 */
#include "platform/ui/Resources.h"

#include <map>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::map<std::string, TBitmap>& BitmapResources() {
    static std::map<std::string, TBitmap> resources;
    return resources;
}

} // namespace

TBitmap LoadBitmapResource(const std::string& AName) {
    const auto found = BitmapResources().find(UpperCase(AName));
    if (found == BitmapResources().end())
        throw EResNotFound("Resource " + AName + " not found");
    return found->second;
}

void AddBitmapResource(const std::string& AName, const TBitmap& ABitmap) {
    // Registering a name that differs from an earlier one only in case replaces the earlier
    // bitmap.
    BitmapResources()[UpperCase(AName)] = ABitmap;
}
