#pragma once
// Bitmap resources of the process's main executable. Windows reads the executable's own
// resources; a POSIX executable carries none, so there the program registers its bitmaps under
// their resource names at start, and those stand for its resources. Names compare ignoring case.

#include <string>

#include "platform/ui/Canvas.h"

// The bitmap resource AName of the main executable; EResNotFound "Resource <AName> not found"
// when it holds none of that name.
TBitmap LoadBitmapResource(const std::string& AName);

#ifndef _WIN32
// Makes ABitmap the executable's bitmap resource AName (replacing one of that name).
void AddBitmapResource(const std::string& AName, const TBitmap& ABitmap);
#endif
