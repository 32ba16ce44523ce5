#pragma once
// The invoice files open between OpenInvoiceFile and CloseInvoiceFile. The record's ExportFile
// area holds only a tag, a value drawn when the table was made and the number of an entry, so an
// area that is stale, never opened, garbage or left from before the library was loaded again
// counts as a file that is not open.

#include "export/unit/ExportVars.h"
#include "platform/os/TextFile.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Ledrix {

using TExportFileArea = std::span<std::byte, TExportVars::kExportFileSize>;

class TOpenFiles {
public:
    // The library's table. It is never destroyed, so the files left open can still be closed at
    // process exit, after static objects may have been destroyed.
    static TOpenFiles& Instance();

    TOpenFiles();
    TOpenFiles(const TOpenFiles&) = delete;
    TOpenFiles& operator=(const TOpenFiles&) = delete;

    // A new, unassigned file bound to the area; a file the area held before is closed and dropped.
    TTextFile& Bind(TExportFileArea Area);
    // The area's file; raises the run-time's "file not open" error when it holds none.
    TTextFile& Find(TExportFileArea Area) const;
    // Drops the area's file (closing it without writing its buffer) and clears the area.
    void Release(TExportFileArea Area);
    // Closes every file still open, writing its buffer; failures are dropped.
    void CloseAll();

private:
    TTextFile* Lookup(TExportFileArea Area) const;

    std::map<std::uint32_t, std::unique_ptr<TTextFile>> FFiles;
    std::uint32_t FLoad;
    std::uint32_t FLastNumber = 0;
};

} // namespace Ledrix
