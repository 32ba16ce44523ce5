#include "export/unit/Ledrix.h"

#include "export/unit/ExportVars.h"
#include "export/unit/InvoiceFile.h"
#include "export/unit/LedrixLog.h"
#include "export/unit/OpenFiles.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/Exception.h"

#include <cstring>
#include <exception>
#include <string>

namespace Ledrix {

bool InfoLogging = false;

namespace {

constexpr int kShutdownDelay = 125;

// Runs an export's body. An exception becomes a log line of the export's text followed by the
// exception's message, and the result FailureResult; when even the log line cannot be written,
// only the result remains.
template <class TBody> bool Guarded(const char* FailureText, bool FailureResult, TBody Body) noexcept {
    try {
        try {
            return Body();
        } catch (const Exception& E) {
            WriteLog(FailureText + E.Message());
        } catch (const std::exception& E) {
            WriteLog(FailureText + std::string(E.what()));
        } catch (...) {
            WriteLog(FailureText + std::string("Unknown exception"));
        }
    } catch (...) {
        // The log writer failed as well.
    }
    return FailureResult;
}

TExportVars RecordAt(void* Record) {
    if (Record == nullptr) {
        throw EArgumentException("The export record is nil");
    }
    return TExportVars(static_cast<std::byte*>(Record));
}

TExportVars RecordInCell(void* RecordCell) {
    if (RecordCell == nullptr) {
        throw EArgumentException("The cell of the export record is nil");
    }
    void* record = nullptr;
    std::memcpy(&record, RecordCell, sizeof(record));
    return RecordAt(record);
}

} // namespace

namespace {
const TUnitRegistration Registration("Ledrix", TUnitRank::urExport, 0, Initialization, Finalization);
} // namespace

void Initialization() {
    if (InfoLogging) {
        WriteLog("Info : Ledrix Economy Export module Initalization code executed.");
    }
}

void Finalization() {
    if (InfoLogging) {
        WriteLog("Info : Ledrix Economy Export module Finalization code executed.");
    }
    Delay(kShutdownDelay);
    TOpenFiles::Instance().CloseAll();
}

bool SetBookKeepingVars(void* RecordCell, std::int32_t /*Unused*/) noexcept {
    return Guarded("Error : Cannot set BookKeepingVars for Ledrix. - ", false, [&] {
        RecordInCell(RecordCell).SetSeparator(",");
        return true;
    });
}

bool OpenBookKeepingFile(void* Record) noexcept {
    return Guarded("Error : Cannot create Bookkeeping Export File for Ledrix. - ", true, [&] {
        CreateExportDir(RecordAt(Record));
        return true;
    });
}

bool WriteBookKeepingHeader(void* /*Record*/) noexcept {
    return true;
}

bool WriteBookKeepingLine(void* /*Record*/) noexcept {
    return true;
}

bool WriteBookKeepingFooter(void* /*Record*/) noexcept {
    return true;
}

bool CloseBookKeepingFile(void* /*Record*/) noexcept {
    return true;
}

bool SetInvoiceVars(void* RecordCell, std::int32_t /*Unused*/) noexcept {
    return Guarded("Error : Cannot set InvoiceVars for Ledrix. - ", false, [&] {
        TExportVars rec = RecordInCell(RecordCell);
        rec.SetSeparator(",");
        rec.SetInvoiceFlag(false);
        return true;
    });
}

bool OpenInvoiceFile(void* Record) noexcept {
    return Guarded("Error : Cannot create Invoice Export File for Ledrix. - ", false, [&] {
        OpenInvoiceFile(RecordAt(Record));
        return true;
    });
}

bool WriteInvoiceHeader(void* /*Record*/) noexcept {
    return true;
}

bool WriteInvoiceLine(void* Record) noexcept {
    return Guarded("Error : Cannot write Ledrix Invoice Line. - ", false, [&] {
        const TExportVars rec = RecordAt(Record);
        return WriteInvoiceCustomerLine(rec) && WriteInvoiceItemLines(rec);
    });
}

bool WriteInvoiceFooter(void* /*Record*/) noexcept {
    return true;
}

bool CloseInvoiceFile(void* Record) noexcept {
    return Guarded("Error : Cannot close Ledrix Invoice Export File. - ", false, [&] {
        CloseInvoiceFile(RecordAt(Record));
        return true;
    });
}

bool OpenCustomerFile(void* /*Record*/) noexcept {
    return true;
}

bool WriteCustomerHeader(void* /*Record*/) noexcept {
    return true;
}

bool WriteCustomerLine(void* /*Record*/) noexcept {
    return true;
}

bool WriteCustomerFooter(void* /*Record*/) noexcept {
    return true;
}

bool CloseCustomerFile(void* /*Record*/) noexcept {
    return true;
}

char16_t GetDecSep(char16_t Ch) noexcept {
    return Ch == u',' ? u'.' : u',';
}

} // namespace Ledrix
