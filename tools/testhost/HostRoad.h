#pragma once
// The host program's side of an invoice export: its record, filled at the record's byte offsets
// from an invoice of the demo database, and the plug-in's exports called in the host's order.

#include "PluginLibrary.h"
#include "platform/rtl/DateTime.h"
#include "tools/demo/DemoInvoices.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The host's wide string as its run time lays it out: a reference count and the character count
// in front of the UTF-16 characters, a zero behind them. A record cell holds the address of the
// first character, 32 bits wide; the empty string is nil.
class THostWideString {
public:
    void Assign(const std::string& Utf8);
    std::uint32_t Cell() const;

private:
    std::vector<char16_t> FBuffer;
};

class THostRecord {
public:
    THostRecord();

    std::byte* Data() { return FBytes.data(); }

    // Stores code-page text behind its length byte; false when it does not fit.
    bool SetShortString(std::size_t Offset, const std::string& Utf8);
    template <class T> void Set(std::size_t Offset, T Value) {
        std::memcpy(&FBytes[Offset], &Value, sizeof(Value));
    }

    bool SetExportDir(const std::string& Dir);
    void SetExportDate(TDateTime Date);
    // The invoice's fields as the host fills them. The record's State stays nil, so the plug-in
    // runs its item query on its own default state. A 32-bit build passes the head account as a
    // host wide string in HeadAccount and leaves HeadAccountFallback blank, so the line head can
    // take it from the cell only; on a 64-bit build, where no address fits the cell, HeadAccount
    // stays nil and the account goes into HeadAccountFallback.
    void FillInvoice(const Demo::TDemoInvoice& Invoice);

private:
    std::vector<std::byte> FBytes;
    THostWideString FHeadAccount;
};

class TInvoiceExport {
public:
    explicit TInvoiceExport(const TPluginLibrary& Plugin) : FPlugin(Plugin) {}

    // Runs the host's road of one export run; false when a function is missing or returned False.
    bool Run(THostRecord& Record, const std::vector<Demo::TDemoInvoice>& Invoices);

private:
    bool Report(const char* Name, bool Found, std::uint8_t Result);
    bool SetVars(const char* Name, void* RecordCell);
    bool Call(const char* Name, THostRecord& Record);

    const TPluginLibrary& FPlugin;
};

// The invoice file of an export run, in the system's form.
std::string InvoiceFileName(const std::string& ExportDir, TDateTime ExportDate);
