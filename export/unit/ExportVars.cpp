/*
 * Reads and writes the host record's typed fields at their byte offsets. Every number is copied
 * through memcpy, so an offset need not be aligned for its type. Short strings are a length byte
 * followed by code-page bytes. ShortString and SetShortString convert them from and to UTF-8,
 * while CodePageString gives the raw bytes.
 */
#include "export/unit/ExportVars.h"

#include "framework/data/HostReferences.h"
#include "platform/rtl/CodePage.h"

#include <cstring>

namespace Ledrix {

namespace {

// Every short string the library reads has room for 255 characters before the next field.
constexpr std::size_t kShortStringCapacity = 255;

// The host's wide string: its character count stands in the four bytes before the first character.
[[maybe_unused]] std::string HostWideString(const char16_t* First) {
    // The character count is taken from the four bytes just in front of the first character.
    std::int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const std::byte*>(First) - sizeof(count), sizeof(count));
    return count <= 0 ? std::string()
                      : Utf16ToUtf8(std::u16string_view(First, static_cast<std::size_t>(count)));
}

} // namespace

std::string TExportVars::HeadAccount() const {
    const std::uint32_t cell = UInt32(kHeadAccount);
    // A zero cell gives the empty text without reading any memory.
    if (cell == 0) {
        return {};
    }
    // On a 32-bit build the cell is the string's address. On a 64-bit build it is looked up as a
    // handle.
    if constexpr (sizeof(void*) == sizeof(std::uint32_t)) {
        return HostWideString(reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(cell)));
    } else {
        const auto* text = THostReferences::Instance().Find<std::u16string>(cell);
        return text == nullptr ? std::string() : Utf16ToUtf8(*text);
    }
}

std::string TExportVars::ShortString(std::size_t Offset) const {
    return AnsiToUtf8(CodePageString(Offset));
}

std::string_view TExportVars::CodePageString(std::size_t Offset) const {
    // The view points into the host's record and is valid only while the record is.
    const std::size_t length = std::to_integer<std::size_t>(FRecord[Offset]);
    const auto* first = reinterpret_cast<const char*>(FRecord + Offset + 1);
    return {first, length < kShortStringCapacity ? length : kShortStringCapacity};
}

void TExportVars::SetShortString(std::size_t Offset, const std::string& Value) {
    std::string bytes = Utf8ToAnsi(Value);
    // The text is cut after conversion, so the length fits in the single length byte.
    if (bytes.size() > kShortStringCapacity) {
        bytes.resize(kShortStringCapacity);
    }
    FRecord[Offset] = static_cast<std::byte>(bytes.size());
    // Only the new length's bytes are written. The field's bytes past that length keep their
    // earlier contents.
    std::memcpy(FRecord + Offset + 1, bytes.data(), bytes.size());
}

TDateTime TExportVars::Double(std::size_t Offset) const {
    double value = 0;
    // Copies the eight bytes at Offset as they lie in the record.
    std::memcpy(&value, FRecord + Offset, sizeof(value));
    return value;
}

std::uint32_t TExportVars::UInt32(std::size_t Offset) const {
    std::uint32_t value = 0;
    std::memcpy(&value, FRecord + Offset, sizeof(value));
    return value;
}

std::int32_t TExportVars::Int32(std::size_t Offset) const {
    std::int32_t value = 0;
    std::memcpy(&value, FRecord + Offset, sizeof(value));
    return value;
}

} // namespace Ledrix
