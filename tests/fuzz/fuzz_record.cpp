// The host's export record as random bytes, passed to the invoice exports in the host's order:
// every call returns, nothing is read outside the record. The export folder is fixed to a folder
// of the run's own, so the record's text cannot send files elsewhere.
#include "export/unit/Ledrix.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kRecordSize = 15678;
constexpr std::size_t kExportDir = 3855;

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("fuzz-record-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = Folder();
    std::vector<std::byte> record(kRecordSize);
    std::memcpy(record.data(), data, size < kRecordSize ? size : kRecordSize);
    const std::string dir = (folder / "Export").string();
    record[kExportDir] = static_cast<std::byte>(dir.size());
    std::memcpy(&record[kExportDir + 1], dir.data(), dir.size());
    void* address = record.data();
    Ledrix::SetInvoiceVars(&address, 0);
    Ledrix::OpenInvoiceFile(record.data());
    Ledrix::WriteInvoiceLine(record.data());
    Ledrix::WriteInvoiceLine(record.data());
    Ledrix::CloseInvoiceFile(record.data());
    std::filesystem::remove_all(folder / "Export");
    std::filesystem::remove_all(folder / "Logs");
    return 0;
}
