/*
 * Builds the byte image of the host program's record and drives the plug-in's exports over it.
 * THostRecord writes fixed-width values and length-prefixed code-page strings at the offsets of
 * HostRecord.h, and on 32-bit builds the THostWideString it owns supplies the head account's cell.
 * TInvoiceExport calls SetInvoiceVars, then the open, header, per-invoice line, footer and close
 * exports on one record, refilling it for each invoice.
 */
#include "HostRoad.h"
#include "HostRecord.h"

#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace {

using namespace HostRecord;

// The host string's header in UTF-16 units: the reference count, then the character count.
constexpr std::size_t kStringHeader = 4;
// The record's cell holds the string's one reference.
constexpr std::int32_t kReferences = 1;

} // namespace

// In UTF-16 units: 0–1 hold the reference count, 2–3 the length, then the text and a zero. For
// "4711" the buffer holds 4 + 4 + 1 = 9 units with length 4. Assign may reallocate, so an earlier
// Cell value is stale afterwards.
void THostWideString::Assign(const std::string& Utf8) {
    const std::u16string text = Utf8ToUtf16(Utf8);
    FBuffer.assign(kStringHeader + text.size() + 1, u'\0');
    const auto length = static_cast<std::int32_t>(text.size());
    std::memcpy(FBuffer.data(), &kReferences, sizeof(kReferences));
    std::memcpy(FBuffer.data() + 2, &length, sizeof(length));
    std::copy(text.begin(), text.end(), FBuffer.begin() + kStringHeader);
}

std::uint32_t THostWideString::Cell() const {
    // An empty text leaves only header and terminator, 5 units, which gives nil.
    if (FBuffer.size() <= kStringHeader + 1) {
        return 0;
    }
    // The address is cut to 32 bits; FillInvoice stores it only when pointers are 32 bits wide.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(FBuffer.data() + kStringHeader));
}

THostRecord::THostRecord() : FBytes(kRecordSize) {}

bool THostRecord::SetShortString(std::size_t Offset, const std::string& Utf8) {
    const std::string ansi = Utf8ToAnsi(Utf8);
    // One length byte holds at most 255, and the limit counts code-page bytes after conversion,
    // not UTF-8 bytes.
    if (ansi.size() > 255) {
        return false;
    }
    FBytes[Offset] = static_cast<std::byte>(ansi.size());
    std::memcpy(&FBytes[Offset + 1], ansi.data(), ansi.size());
    return true;
}

bool THostRecord::SetExportDir(const std::string& Dir) {
    return SetShortString(kExportDir, Dir);
}

void THostRecord::SetExportDate(TDateTime Date) {
    Set<double>(kExportDate, Date);
}

void THostRecord::FillInvoice(const Demo::TDemoInvoice& Invoice) {
    Set<std::int32_t>(kHeadNumber, Invoice.HeadNumber);
    Set<std::int32_t>(kBillNo, Invoice.BillNo);
    Set<std::int32_t>(kDueDays, Invoice.DueDays);
    Set<double>(kInvoiceDate, EncodeDate(Invoice.Year, Invoice.Month, Invoice.Day));
    SetShortString(kHeadCode, Invoice.HeadCode);
    if constexpr (sizeof(void*) == sizeof(std::uint32_t)) {
        FHeadAccount.Assign(Invoice.HeadAccountFallback);
        Set<std::uint32_t>(kHeadAccount, FHeadAccount.Cell());
        SetShortString(kHeadAccountFallback, "");
    } else {
        SetShortString(kHeadAccountFallback, Invoice.HeadAccountFallback);
    }
    SetShortString(kNumberText, Invoice.NumberText);
    SetShortString(kName1, Invoice.Name1);
    SetShortString(kName2, Invoice.Name2);
    SetShortString(kNameExtra, Invoice.NameExtra);
    SetShortString(kAddress1, Invoice.Address1);
    SetShortString(kAddress2, Invoice.Address2);
    SetShortString(kPostalCode, Invoice.PostalCode);
    SetShortString(kCity, Invoice.City);
    SetShortString(kMarkedValue, Invoice.MarkedValue);
}

bool TInvoiceExport::Run(THostRecord& Record, const std::vector<Demo::TDemoInvoice>& Invoices) {
    void* recordAddress = Record.Data();
    // SetInvoiceVars receives the address of a cell holding the record's address, not the record
    // itself.
    bool ok = SetVars("SetInvoiceVars", &recordAddress);
    // Each call comes before && ok, so every export still runs after an earlier one failed.
    ok = Call("OpenInvoiceFile", Record) && ok;
    ok = Call("WriteInvoiceHeader", Record) && ok;
    // Looked up once, as the host program does.
    const auto writeLine = reinterpret_cast<TRecordCall>(FPlugin.Function("WriteInvoiceLine"));
    for (const Demo::TDemoInvoice& invoice : Invoices) {
        // The same record is overwritten for each invoice; empty fields are written with length 0,
        // so none carry over.
        Record.FillInvoice(invoice);
        ok = Report("WriteInvoiceLine", writeLine != nullptr,
                    writeLine == nullptr ? 0 : writeLine(Record.Data())) &&
             ok;
    }
    ok = Call("WriteInvoiceFooter", Record) && ok;
    ok = Call("CloseInvoiceFile", Record) && ok;
    return ok;
}

bool TInvoiceExport::Report(const char* Name, bool Found, std::uint8_t Result) {
    if (!Found) {
        std::cerr << "The plug-in has no export " << Name << "\n";
        return false;
    }
    // Only an exact 1 counts as True.
    if (Result != 1) {
        std::cerr << Name << " returned False\n";
        return false;
    }
    return true;
}

bool TInvoiceExport::SetVars(const char* Name, void* RecordCell) {
    const auto function = reinterpret_cast<TSetVars>(FPlugin.Function(Name));
    return Report(Name, function != nullptr, function == nullptr ? 0 : function(RecordCell, 0));
}

bool TInvoiceExport::Call(const char* Name, THostRecord& Record) {
    const auto function = reinterpret_cast<TRecordCall>(FPlugin.Function(Name));
    return Report(Name, function != nullptr, function == nullptr ? 0 : function(Record.Data()));
}

std::string InvoiceFileName(const std::string& ExportDir, TDateTime ExportDate) {
    // For 16 Dec 2026 the date part is "20261216"; the folder is joined with a backslash.
    return ExportDir + "\\" + FormatDateTime("yyyymmdd", ExportDate) +
           " Invoice export from Corvane to Ledrix.TXT";
}
