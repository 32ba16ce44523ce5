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
// Makes the 41-character line head into Head; False after a logged failure.
bool MakeCommonData(const TExportVars& Rec, const std::string& RecordType, std::string& Head);
// Writes a line head that MakeCommonData made; False after a logged failure.
bool WriteCommonDataText(const TExportVars& Rec, const std::string& Head);
// Makes and writes the line head; False after a logged failure. Nothing of the head is written
// when it cannot be made.
bool WriteCommonData(const TExportVars& Rec, const std::string& RecordType);
// The customer line ("01"): head, fields, CR LF. False when the head failed.
bool WriteInvoiceCustomerLine(const TExportVars& Rec);
void CloseInvoiceFile(const TExportVars& Rec);

// The digits of Text, right-aligned in 10 (the last ten when there are more).
std::string RightAlignDigits(const std::string& Text);

} // namespace Ledrix
