#pragma once
// The invoice file: fixed-width lines of code-page text, each beginning with the 41-character
// line head, written into the file whose state lives in the record's ExportFile area.

#include "export/unit/ExportVars.h"

#include <string>

namespace Ledrix {

// Creates the export folder when one is given (a failure is not reported).
void CreateExportDir(const TExportVars& Rec);
// Creates (or empties) ExportDir\YYYYMMDD Invoice export from Corvane to Ledrix.TXT.
void OpenInvoiceFile(const TExportVars& Rec);
// Writes the line head; False after a logged failure.
bool WriteCommonData(const TExportVars& Rec, const std::string& RecordType);
// The customer line ("01"): head, fields, CR LF. False when the head failed.
bool WriteInvoiceCustomerLine(const TExportVars& Rec);
// The invoice's item lines ("03"); False after a logged failure.
bool WriteInvoiceItemLines(const TExportVars& Rec);
void CloseInvoiceFile(const TExportVars& Rec);

// The digits of Text, right-aligned in 10 (the last ten when there are more).
std::string RightAlignDigits(const std::string& Text);

} // namespace Ledrix
