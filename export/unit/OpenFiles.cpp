#include "export/unit/OpenFiles.h"

#include <algorithm>
#include <cstring>

namespace Ledrix {

namespace {

constexpr std::uint32_t kTag = 0x4C584631; // "LXF1"
constexpr int kFileNotOpen = 103;

struct TAreaHeader {
    std::uint32_t Tag;
    std::uint32_t Number;
    std::uint32_t Check;
};

std::uint32_t CheckOf(std::uint32_t Number) {
    return ~Number ^ kTag;
}

void WriteHeader(TExportFileArea Area, std::uint32_t Number) {
    const TAreaHeader header{kTag, Number, CheckOf(Number)};
    std::memcpy(Area.data(), &header, sizeof(header));
}

// The entry number the area names, or 0.
std::uint32_t ReadNumber(TExportFileArea Area) {
    TAreaHeader header{};
    std::memcpy(&header, Area.data(), sizeof(header));
    return header.Tag == kTag && header.Check == CheckOf(header.Number) ? header.Number : 0;
}

} // namespace

TOpenFiles& TOpenFiles::Instance() {
    static TOpenFiles instance;
    return instance;
}

TTextFile& TOpenFiles::Bind(TExportFileArea Area) {
    if (TTextFile* previous = Lookup(Area); previous != nullptr && previous->IsOpen()) {
        try {
            previous->Close();
        } catch (...) {
            // The new file replaces it either way.
        }
    }
    Release(Area);
    do {
        ++FLastNumber;
    } while (FLastNumber == 0 || FFiles.contains(FLastNumber));
    auto& file = FFiles[FLastNumber];
    file = std::make_unique<TTextFile>();
    WriteHeader(Area, FLastNumber);
    return *file;
}

TTextFile* TOpenFiles::Lookup(TExportFileArea Area) const {
    const auto entry = FFiles.find(ReadNumber(Area));
    return entry == FFiles.end() ? nullptr : entry->second.get();
}

TTextFile& TOpenFiles::Find(TExportFileArea Area) const {
    TTextFile* file = Lookup(Area);
    if (file == nullptr) {
        RaiseInOutError(kFileNotOpen);
    }
    return *file;
}

void TOpenFiles::Release(TExportFileArea Area) {
    if (Lookup(Area) == nullptr) {
        return;
    }
    FFiles.erase(ReadNumber(Area));
    std::fill_n(Area.begin(), sizeof(TAreaHeader), std::byte{0});
}

void TOpenFiles::CloseAll() {
    for (auto& [number, file] : FFiles) {
        if (file->IsOpen()) {
            try {
                file->Close();
            } catch (...) {
                // Shutting down: the file is gone either way.
            }
        }
    }
    FFiles.clear();
}

} // namespace Ledrix
