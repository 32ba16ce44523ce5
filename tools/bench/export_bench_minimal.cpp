/*
 * Writes the invoice export file straight through SQLite's C API, as fixed-width code-page lines
 * ended by CR LF: one customer line per invoice, then its item lines. MinimalExport runs a
 * prepared per-bill query through TItemQuery. SingleQueryExport reads every bill's items in one
 * ordered query and walks them alongside the invoice list. Both collect each bill's lines in one
 * buffer, hand it whole to TOutput, and close the file explicitly so a failing close raises. Head
 * supplies the prefix shared by both line kinds.
 */
#include "export_bench_minimal.h"

#include "platform/db/SqliteSettings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Currency.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace Bench {

namespace {

// Strips bytes up to and including space, control bytes too, from both ends; an all-blank text
// becomes empty.
std::string Trim(const std::string& S) {
    std::size_t first = 0;
    std::size_t last = S.size();
    while (first < last && static_cast<unsigned char>(S[first]) <= ' ') {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(S[last - 1]) <= ' ') {
        --last;
    }
    return S.substr(first, last - first);
}

// Texts below are code-page bytes: one byte a column.
std::string Left(std::string S, std::size_t Width) {
    // Pads with spaces or cuts to Width, so "AB" at width 3 becomes "AB ".
    S.resize(Width, ' ');
    return S;
}

// Puts Width zeros in front and keeps the last Width bytes: "42" at width 6 gives "000042", and
// "1234567" gives "234567".
std::string ZeroFilled(std::size_t Width, const std::string& Value) {
    const std::string text = std::string(Width, '0') + Value;
    return text.substr(text.size() - Width);
}

std::string Digits(const std::string& S) {
    std::string digits;
    for (const char c : S) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

// Eight digits: a four-digit zero-padded year, then a two-digit month and a two-digit day.
std::string DayText(std::chrono::sys_days Day) {
    const std::chrono::year_month_day ymd(Day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// RecordType is "01" for the customer line and "03" for item lines. The year is cut to four
// characters and the fallback account is zero-filled to ten.
std::string Head(const Demo::TDemoInvoice& Invoice, const char* RecordType) {
    // The host leaves the record's HeadAccount nil, so the fallback is the head account.
    return "ZEVO" + ZeroFilled(6, std::to_string(Invoice.HeadNumber)) + RecordType + "0042000" +
           Left(Trim(Utf8ToAnsi(Invoice.HeadCode)), 3) + std::to_string(Invoice.Year).substr(0, 4) +
           ZeroFilled(10, Trim(Utf8ToAnsi(Invoice.HeadAccountFallback))) + "00000";
}

std::string CustomerLine(const Demo::TDemoInvoice& Invoice) {
    using namespace std::chrono;
    const sys_days invoiceDay = year(Invoice.Year) / Invoice.Month / Invoice.Day;
    const std::string extra = Utf8ToAnsi(Invoice.NameExtra);
    const std::string marked = Utf8ToAnsi(Invoice.MarkedValue);
    std::string postal;
    // Spaces are removed from the postal code before it is fitted to four columns.
    for (const char c : Utf8ToAnsi(Invoice.PostalCode)) {
        if (c != ' ') {
            postal += c;
        }
    }
    const std::string digits = Digits(Invoice.NumberText);
    // Twelve leading spaces, then the last ten bytes, right-align the digits in ten columns:
    // "A-123" gives seven spaces and "123". Longer numbers keep their rightmost ten digits.
    const std::string number = std::string(12, ' ') + digits;
    // The marker is "01" only when the marked value is non-blank after trimming. The due day is
    // the invoice day plus DueDays, with chrono carrying over month ends.
    return Head(Invoice, "01") + "  " + number.substr(number.size() - 10) + std::string(11, ' ') +
           Left(Trim(Utf8ToAnsi(Invoice.Name1 + " " + Invoice.Name2)), 32) + Left(extra, 32) +
           Left(Utf8ToAnsi(Invoice.Address1), 32) + Left(Utf8ToAnsi(Invoice.Address2), 32) + Left(postal, 4) +
           Left(Utf8ToAnsi(Invoice.City), 32) + std::string(11, ' ') + DayText(invoiceDay) +
           std::string(8, ' ') + DayText(invoiceDay + days(Invoice.DueDays)) + std::string(156, ' ') +
           (Trim(marked).empty() ? "  " : "01") + Left(marked, 10) + "   " + Left(extra, 30) +
           std::string(50, ' ') + "\r\n";
}

// Appends one item line.
void AppendItemLine(const std::string& Head, long Counter, sqlite3_stmt* Row, int Text, int Price,
                    int Account, std::string& Out) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Row, Text));
    // The price is rounded to hundredths with banker's rounding and written without sign, the sign
    // following separately: -12.5 gives "0000001250" and '-'. Zero takes '+'.
    const Currency amount = Currency::FromDouble(sqlite3_column_double(Row, Price));
    const std::int64_t hundredths = std::llabs(amount.ToHundredthsBankers());
    Out += Head;
    Out += ZeroFilled(5, std::to_string(Counter));
    Out += "    ";
    // A NULL text column gives 53 blank columns.
    Out += Left(text == nullptr ? std::string() : Utf8ToAnsi(text), 53);
    Out += ZeroFilled(10, std::to_string(hundredths));
    Out += amount.Raw() >= 0 ? '+' : '-';
    Out += ZeroFilled(10, std::to_string(sqlite3_column_int(Row, Account)));
    Out += "\r\n";
}

// A read-only connection with one prepared statement.
class TStatement {
public:
    // Every failure goes through Fail, which closes whatever was opened before throwing; a
    // constructor that throws gets no destructor call.
    TStatement(const std::string& DatabaseFile, const char* SQL) {
        if (sqlite3_open_v2(DatabaseFile.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            Fail("Cannot open " + DatabaseFile);
        }
        try {
            ApplySqliteConnectionSettings(FDb, true);
        } catch (const std::exception& E) {
            Fail(E.what());
        }
        if (sqlite3_prepare_v2(FDb, SQL, -1, &FStatement, nullptr) != SQLITE_OK) {
            Fail("Cannot prepare " + std::string(SQL));
        }
    }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    ~TStatement() { Close(); }

    sqlite3_stmt* Get() const { return FStatement; }

    // Matches without case, since SELECT * reports the names as the table declares them.
    int ColumnIndex(const char* Name) const {
        for (int i = 0; i < sqlite3_column_count(FStatement); ++i) {
            if (sqlite3_stricmp(sqlite3_column_name(FStatement, i), Name) == 0) {
                return i;
            }
        }
        throw std::runtime_error(std::string("Table Transactions has no column ") + Name);
    }

    // SQLITE_ROW or SQLITE_DONE; raises on an error.
    int Step() {
        const int code = sqlite3_step(FStatement);
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(FDb));
        }
        return code;
    }

private:
    [[noreturn]] void Fail(const std::string& What) {
        // The error text is read before Close, because it belongs to the handle. A null handle can
        // only be described as out of memory.
        const std::string message = What + ": " + (FDb != nullptr ? sqlite3_errmsg(FDb) : "out of memory");
        Close();
        throw std::runtime_error(message);
    }

    void Close() {
        // Both calls accept null, so Close works after a partial construction and a second time.
        sqlite3_finalize(FStatement);
        sqlite3_close(FDb);
        FStatement = nullptr;
        FDb = nullptr;
    }

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FStatement = nullptr;
};

class TItemQuery {
public:
    // The column indexes are looked up once, and construction throws if the table lacks any of
    // them.
    explicit TItemQuery(const std::string& DatabaseFile)
        : FStatement(DatabaseFile,
                     "SELECT * FROM Transactions WHERE ( InvoiceBillNumber = ? AND ( ShowOnBillFlag = 1 ) "
                     "AND ( MovedDeleted = 0 ) AND ( Payment NOT IN (1, 2)))"),
          FText(FStatement.ColumnIndex("TextOverwrite")), FPrice(FStatement.ColumnIndex("PriceOverwrite")),
          FAccount(FStatement.ColumnIndex("AccountNumber")) {}

    // Appends the bill's item lines to Out; returns how many.
    long Write(const Demo::TDemoInvoice& Invoice, std::string& Out) {
        sqlite3_stmt* row = FStatement.Get();
        // The statement is reset after its rows, and also when a step throws, so the next bill can
        // bind and run it again.
        sqlite3_bind_int(row, 1, Invoice.BillNo);
        const std::string head = Head(Invoice, "03");
        long counter = 0;
        try {
            while (FStatement.Step() == SQLITE_ROW) {
                // The counter restarts at 1 for each bill.
                AppendItemLine(head, ++counter, row, FText, FPrice, FAccount, Out);
            }
        } catch (...) {
            sqlite3_reset(row);
            throw;
        }
        sqlite3_reset(row);
        return counter;
    }

private:
    TStatement FStatement;
    int FText;
    int FPrice;
    int FAccount;
};

// Writes FileName: each bill's lines are handed to the system whole, as the plug-in hands them
// before WriteInvoiceLine returns True.
class TOutput {
public:
    explicit TOutput(const std::string& FileName)
        : FFileName(FileName), FFile(open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        if (FFile < 0) {
            throw std::runtime_error("Cannot create " + FileName);
        }
    }
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;
    ~TOutput() {
        if (FFile >= 0) {
            close(FFile);
        }
    }

    void Write(std::string_view Bytes) {
        while (!Bytes.empty()) {
            // Loops over partial writes and retries after EINTR. A zero-byte write or any other
            // error throws.
            const ssize_t written = write(FFile, Bytes.data(), Bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw std::runtime_error("Cannot write " + FFileName);
            }
            Bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    void Close() {
        const int file = FFile;
        // The descriptor is marked closed before close runs, so the destructor never closes it a
        // second time, even when close fails.
        FFile = -1;
        if (close(file) != 0) {
            throw std::runtime_error("Cannot close " + FFileName);
        }
    }

private:
    std::string FFileName;
    int FFile;
};

} // namespace

long MinimalExport(const std::string& DatabaseFile, const std::vector<Demo::TDemoInvoice>& Invoices,
                   const std::string& FileName) {
    TItemQuery items(DatabaseFile);
    TOutput output(FileName);
    long lines = 0;
    std::string buffer;
    for (const Demo::TDemoInvoice& invoice : Invoices) {
        // The buffer restarts with the customer line for each invoice; the line count is that line
        // plus the items.
        buffer = CustomerLine(invoice);
        lines += 1 + items.Write(invoice, buffer);
        output.Write(buffer);
    }
    output.Close();
    return lines;
}

// Needs Invoices sorted by ascending BillNo: the range is taken from the first and last bills, and
// the merge below only moves forward.
long SingleQueryExport(const std::string& DatabaseFile, const std::vector<Demo::TDemoInvoice>& Invoices,
                       const std::string& FileName) {
    // The index on the bill number gives each bill's rows in the order the item query gives them.
    TStatement items(
        DatabaseFile,
        "SELECT InvoiceBillNumber, TextOverwrite, PriceOverwrite, AccountNumber FROM Transactions "
        "WHERE InvoiceBillNumber BETWEEN ? AND ? AND ShowOnBillFlag = 1 AND MovedDeleted = 0 "
        "AND Payment NOT IN (1, 2) ORDER BY InvoiceBillNumber, rowid");
    TOutput output(FileName);
    if (!Invoices.empty()) {
        sqlite3_bind_int(items.Get(), 1, Invoices.front().BillNo);
        sqlite3_bind_int(items.Get(), 2, Invoices.back().BillNo);
    }
    // An empty list never steps the statement and leaves an empty file.
    bool row = !Invoices.empty() && items.Step() == SQLITE_ROW;
    long lines = 0;
    std::string buffer;
    for (const Demo::TDemoInvoice& invoice : Invoices) {
        buffer = CustomerLine(invoice);
        ++lines;
        // Skips rows whose bill number lies within the range but is not in the list.
        while (row && sqlite3_column_int(items.Get(), 0) < invoice.BillNo) {
            row = items.Step() == SQLITE_ROW;
        }
        const std::string head = Head(invoice, "03");
        long counter = 0;
        while (row && sqlite3_column_int(items.Get(), 0) == invoice.BillNo) {
            // Columns 1 to 3 are the text, price and account in the SELECT's order.
            AppendItemLine(head, ++counter, items.Get(), 1, 2, 3, buffer);
            row = items.Step() == SQLITE_ROW;
        }
        lines += counter;
        output.Write(buffer);
    }
    output.Close();
    return lines;
}

} // namespace Bench
