#include "export/unit/ItemLines.h"

#include "export/unit/InvoiceFile.h"
#include "export/unit/LedrixLog.h"
#include "framework/data/DataComponents.h"
#include "framework/data/HostReferences.h"
#include "platform/rtl/Exception.h"

#include <cstdlib>
#include <memory>

namespace Ledrix {

namespace {

constexpr std::int64_t kMaxHundredths = 9'999'999'999;

std::string ZeroFilled(const std::string& Zeros, const std::string& Value) {
    return RightChars(Zeros + Value, static_cast<int>(Zeros.size()));
}

// Appends Value's last Width digits, with leading zeros; Value is not negative.
void AppendDigits(std::string& Out, std::int64_t Value, std::size_t Width) {
    const std::size_t end = Out.size() + Width;
    Out.append(Width, '0');
    for (std::size_t at = end; at > end - Width && Value > 0; --at, Value /= 10) {
        Out[at - 1] = static_cast<char>('0' + Value % 10);
    }
}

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
    std::string head;
    int counter = 0;
    while (!Query.Eof()) {
        if (__builtin_add_overflow(counter, 1, &counter)) {
            throw EIntOverflow("Integer overflow");
        }
        const std::string tail =
            ItemLineTail(counter, text.AsString(), price.AsCurrency(), account.AsInteger());
        if ((head.empty() && !MakeCommonData(Rec, "03", head)) || !WriteLine(Rec, head, tail)) {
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

std::string ItemLineTail(int LineNumber, const std::string& Text, Currency Amount, int Account) {
    const std::int64_t hundredths = std::llabs(Amount.ToHundredthsBankers());
    if (hundredths > kMaxHundredths) {
        throw EIntOverflow("The amount " + Amount.ToString() + " does not fit the item line's ten digits");
    }
    std::string tail;
    AppendDigits(tail, LineNumber, 5);
    tail += "    ";
    tail += LeftAligned(LineText(Text), 53);
    AppendDigits(tail, hundredths, 10);
    tail += SignChar(Amount);
    if (Account >= 0) {
        AppendDigits(tail, Account, 10);
    } else {
        tail += ZeroFilled("0000000000", std::to_string(Account));
    }
    return tail;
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
