#include "export/unit/ItemLines.h"

#include "export/unit/InvoiceFile.h"
#include "export/unit/LedrixLog.h"
#include "framework/data/DataComponents.h"
#include "framework/data/HostReferences.h"
#include "platform/rtl/Exception.h"

#include <cassert>
#include <cstdlib>
#include <memory>

namespace Ledrix {

namespace {

constexpr std::int64_t kMaxHundredths = 9'999'999'999;
constexpr std::size_t kHeadWidth = 41;
constexpr std::size_t kItemLineWidth = 124;
// Line number, blanks, text, amount, sign, account.
static_assert(kHeadWidth + 5 + 4 + 53 + 10 + 1 + 10 == kItemLineWidth);

// Closes and frees the query after a failure; a failure while closing is logged with the
// message of the failure that led here.
void FreeQuery(std::unique_ptr<TExtQuery>& Query, const std::string& FirstMessage) {
    try {
        Query->Close();
    } catch (const Exception&) {
        WriteLog("Error : Cannot free Query. - " + FirstMessage);
    }
    Query.reset();
}

// Writes one whole line per row; False when a line head failed (the head has logged it): nothing
// of that line is written.
bool WriteRows(const TExportVars& Rec, TExtQuery& Query) {
    const TField& text = Query.FieldByName("TextOverWrite");
    const TField& price = Query.FieldByName("PriceOverWrite");
    const TField& account = Query.FieldByName("AccountNumber");
    // The record does not change during the call: every row has the same line head.
    TCodePageLine head;
    bool headMade = false;
    TCodePageLine tail;
    TCodePageLine line;
    int counter = 0;
    while (!Query.Eof()) {
        if (__builtin_add_overflow(counter, 1, &counter)) {
            throw EIntOverflow("Integer overflow");
        }
        tail.Clear();
        ItemLineTail(tail, counter, text.AsString(), price.AsCurrency(), account.AsInteger());
        if (!headMade && !MakeCommonData(Rec, "03", head)) {
            return false;
        }
        headMade = true;
        line.Clear();
        line.Add(head.Bytes());
        line.Add(tail.Bytes());
        assert(line.Bytes().size() == kItemLineWidth);
        if (!WriteLine(Rec, line)) {
            return false;
        }
        Query.Next();
    }
    return true;
}

} // namespace

char SignChar(Currency Amount) {
    return Amount >= Currency() ? '+' : '-';
}

void ItemLineTail(TCodePageLine& Line, int LineNumber, const std::string& Text, Currency Amount,
                  int Account) {
    const std::int64_t hundredths = std::llabs(Amount.ToHundredthsBankers());
    if (hundredths > kMaxHundredths) {
        throw EIntOverflow("The amount " + Amount.ToString() + " does not fit the item line's ten digits");
    }
    Line.Digits(static_cast<std::uint64_t>(LineNumber), 5);
    Line.Blanks(4);
    Line.Utf8Text(Text, 53);
    Line.Digits(static_cast<std::uint64_t>(hundredths), 10);
    const char sign = SignChar(Amount);
    Line.Add(std::string_view(&sign, 1));
    if (Account >= 0) {
        Line.Digits(static_cast<std::uint64_t>(Account), 10);
    } else {
        Line.RightText(std::to_string(Account), 10, '0');
    }
}

bool WriteInvoiceItemLines(const TExportVars& Rec) {
    TXState* state = THostReferences::Instance().Find<TXState>(Rec.State());
    auto query = std::make_unique<TExtQuery>(nullptr, state);
    try {
        query->SQL().BeginUpdate();
        query->SQL().Clear();
        for (const char* line : kItemQueryLines) {
            query->SQL().Add(line);
        }
        query->SQL().EndUpdate();
        query->Params().ParamByName("BillNo").SetAsInteger(Rec.BillNo());
        // The rows are read once, forward: none is kept.
        query->UniDirectional = true;
        query->Open();
        query->First();
        const bool written = WriteRows(Rec, *query);
        query.reset();
        return written;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix Invoice Itemized Line. - " + E.Message());
        FreeQuery(query, E.Message());
        return false;
    }
}

} // namespace Ledrix
