#pragma once
// TMemoryStream: a growable block of bytes with a read/write position.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/Classes.h"

class TMemoryStream : public TObject {
public:
    std::string ClassName() const override { return "TMemoryStream"; }

    // Writes at the position, growing the stream as needed; returns count.
    size_t Write(const void* buffer, size_t count);
    // Reads up to count bytes from the position; returns how many were read.
    size_t Read(void* buffer, size_t count);

    size_t Size() const { return FData.size(); }
    // Cuts or extends (with zero bytes); the position stays within the new size.
    void SetSize(size_t size);
    size_t Position() const { return FPosition; }
    // A position beyond the end is allowed; a later write fills the gap with zero bytes.
    void SetPosition(size_t position) { FPosition = position; }
    const uint8_t* Memory() const { return FData.data(); }

private:
    std::vector<uint8_t> FData;
    size_t FPosition = 0;
};
