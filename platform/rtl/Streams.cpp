/*
 * Implements TMemoryStream over a byte vector. Write grows the vector to cover position plus count
 * and copies the bytes in. Read copies only what lies between the position and the end, and
 * SetSize pulls the position back inside the new size.
 */
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstring>

size_t TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0)
        return 0;
    // Resizing zero-fills any gap left by a position beyond the end.
    if (FPosition + count > FData.size())
        FData.resize(FPosition + count);
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition += count;
    return count;
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    if (FPosition >= FData.size())
        return 0;
    const size_t available = std::min(count, FData.size() - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, available);
    FPosition += available;
    return available;
}

void TMemoryStream::SetSize(size_t size) {
    FData.resize(size);
    FPosition = std::min(FPosition, size);
}
