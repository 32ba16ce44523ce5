/*
 * Keeps the library's table of open invoice text files and ties each file to a record's fixed-size
 * ExportFile area without storing a pointer there. Bind takes the next free entry number, stores
 * the file under it and writes a header of tag, load value, number and check into the area.
 * Lookup, Find and Release read that header back and accept it only when every field agrees with
 * this load. ReadNumber gives 0 for any area it rejects, and no entry ever gets number 0, so a
 * rejected area finds no file.
 */
#include "export/unit/OpenFiles.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

namespace Ledrix {

namespace {

constexpr std::uint32_t kTag = 0x4C584631; // "LXF1"
constexpr int kFileNotOpen = 103;

struct TAreaHeader {
    std::uint32_t Tag;
    std::uint32_t Load;
    std::uint32_t Number;
    std::uint32_t Check;
};
static_assert(sizeof(TAreaHeader) <= TExportVars::kExportFileSize);

// The check ties the number to the load value, so bytes whose tag happens to match still fail
// unless their check agrees too.
std::uint32_t CheckOf(std::uint32_t Load, std::uint32_t Number) {
    return ~Number ^ kTag ^ Load;
}

void WriteHeader(TExportFileArea Area, std::uint32_t Load, std::uint32_t Number) {
    const TAreaHeader header{kTag, Load, Number, CheckOf(Load, Number)};
    std::memcpy(Area.data(), &header, sizeof(header));
}

// The entry number the area names for this load, or 0.
std::uint32_t ReadNumber(TExportFileArea Area, std::uint32_t Load) {
    TAreaHeader header{};
    std::memcpy(&header, Area.data(), sizeof(header));
    return header.Tag == kTag && header.Load == Load && header.Check == CheckOf(Load, header.Number)
               ? header.Number
               : 0;
}

// A value that differs from one load of the library to the next.
std::uint32_t NewLoadValue() {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Folding the high half of the tick count into the low half keeps bits of both halves in the
    // 32-bit value.
    std::uint32_t value = static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
    try {
        // std::random_device may throw when it has no source; its value only adds to the clock's.
        value ^= std::random_device()();
    } catch (const std::exception&) {
        // The clock alone still tells the loads apart.
    }
    return value;
}

} // namespace

TOpenFiles::TOpenFiles() : FLoad(NewLoadValue()) {}

TOpenFiles& TOpenFiles::Instance() {
    static TOpenFiles* const instance = new TOpenFiles;
    return *instance;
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
    // Skipping 0 keeps it free as ReadNumber's "no file" answer; skipping used numbers matters
    // once the counter wraps past its largest value.
    do {
        ++FLastNumber;
    } while (FLastNumber == 0 || FFiles.contains(FLastNumber));
    auto& file = FFiles[FLastNumber];
    file = std::make_unique<TTextFile>();
    WriteHeader(Area, FLoad, FLastNumber);
    return *file;
}

TTextFile* TOpenFiles::Lookup(TExportFileArea Area) const {
    const auto entry = FFiles.find(ReadNumber(Area, FLoad));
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
    // Lookup has already accepted the header, so this finds the same entry, and erasing it
    // destroys the TTextFile. Zeroing the header makes ReadNumber reject the area from now on.
    FFiles.erase(ReadNumber(Area, FLoad));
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
