#pragma once
// The invoice file: fixed-width lines of code-page text, each beginning with the 41-character
// line head, written into the file whose state lives in the record's ExportFile area.

#include "export/unit/CodePageLine.h"
#include "export/unit/ExportVars.h"

#include <string>

namespace Ledrix {

// Creates the export folder when one is given (a failure is not reported).
void CreateExportDir(const TExportVars& Rec);
// Creates ExportDir\YYYYMMDD Invoice export from Corvane to Ledrix.TXT. A file of that name from
// an earlier run is kept under the name with ".replaced-HHNNSS" added (and "-N" when that is
// taken); kept files of 361 to 720 days ago are then deleted.
void OpenInvoiceFile(const TExportVars& Rec);
// Adds the 41-character line head to Head, in the code page; False after a logged failure, with
// nothing added.
bool MakeCommonData(const TExportVars& Rec, const std::string& RecordType, TCodePageLine& Head);
// Writes one whole line that begins with a head MakeCommonData made, and CR LF; False after a
// logged failure, which is the head's failure since the head goes first.
bool WriteLine(const TExportVars& Rec, const TCodePageLine& Line);
// The customer line ("01"): head, fields, CR LF, built whole before it is written. False when
// the head failed; nothing of the line is written when any field cannot be made.
bool WriteInvoiceCustomerLine(const TExportVars& Rec);
// Hands the file's buffered lines to the system; raises when they cannot be written.
void WriteOutInvoiceFile(const TExportVars& Rec);
// Flushes and closes the file; raises when it fails or when a line of the file was lost before.
void CloseInvoiceFile(const TExportVars& Rec);

// The digits of Text, right-aligned in 10 (the last ten when there are more).
std::string RightAlignDigits(const std::string& Text);

} // namespace Ledrix
