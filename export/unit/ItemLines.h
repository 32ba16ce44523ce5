#pragma once
// The invoice's item lines ("03"): one line per transaction of the bill that is shown on the
// bill, read from table Transactions on the record's connection state.

#include "export/unit/CodePageLine.h"
#include "export/unit/ExportVars.h"
#include "platform/rtl/Currency.h"

#include <array>
#include <string>

namespace Ledrix {

// The item query; :BillNo is the record's bill number.
inline constexpr std::array<const char*, 5> kItemQueryLines = {
    "SELECT * FROM Transactions WITH ( NOLOCK )", " WHERE ( InvoiceBillNumber = :BillNo",
    " AND ( ShowOnBillFlag = 1 )", " AND ( MovedDeleted = 0 )", " AND ( Payment NOT IN (1, 2)))"};

// "+" for an amount of 0 or more, "-" below 0.
char SignChar(Currency Amount);
// Adds columns 42 to 124 of an item line, in the code page: the line number (from 1), four
// blanks, the text, the amount in hundredths (rounded half to even) with its sign, and the
// account. Raises EIntOverflow, before anything is added, for an amount whose hundredths do not
// fit the ten-digit field.
void ItemLineTail(TCodePageLine& Line, int LineNumber, const std::string& Text, Currency Amount, int Account);
// Writes the bill's item lines; False after a logged failure. The query runs on the record's
// state, or on the default state when the record holds none the host-reference table knows.
bool WriteInvoiceItemLines(const TExportVars& Rec);

} // namespace Ledrix
