#include "export_bench_minimal.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Currency.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace Bench {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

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
    S.resize(Width, ' ');
    return S;
}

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

std::string DayText(std::chrono::sys_days Day) {
    const std::chrono::year_month_day ymd(Day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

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
    for (const char c : Utf8ToAnsi(Invoice.PostalCode)) {
        if (c != ' ') {
            postal += c;
        }
    }
    const std::string digits = Digits(Invoice.NumberText);
    const std::string number = std::string(12, ' ') + digits;
    return Head(Invoice, "01") + "  " + number.substr(number.size() - 10) + std::string(11, ' ') +
           Left(Trim(Utf8ToAnsi(Invoice.Name1 + " " + Invoice.Name2)), 32) + Left(extra, 32) +
           Left(Utf8ToAnsi(Invoice.Address1), 32) + Left(Utf8ToAnsi(Invoice.Address2), 32) + Left(postal, 4) +
           Left(Utf8ToAnsi(Invoice.City), 32) + std::string(11, ' ') + DayText(invoiceDay) +
           std::string(8, ' ') + DayText(invoiceDay + days(Invoice.DueDays)) + std::string(156, ' ') +
           (Trim(marked).empty() ? "  " : "01") + Left(marked, 10) + "   " + Left(extra, 30) +
           std::string(50, ' ') + "\r\n";
}

class TItemQuery {
public:
    explicit TItemQuery(const std::string& DatabaseFile) {
        if (sqlite3_open_v2(DatabaseFile.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(
                FDb,
                "SELECT * FROM Transactions WHERE ( InvoiceBillNumber = ? AND ( ShowOnBillFlag = 1 ) "
                "AND ( MovedDeleted = 0 ) AND ( Payment NOT IN (1, 2)))",
                -1, &FStatement, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(FDb);
            Close();
            throw std::runtime_error("Cannot open " + DatabaseFile + ": " + message);
        }
        FText = ColumnIndex("TextOverwrite");
        FPrice = ColumnIndex("PriceOverwrite");
        FAccount = ColumnIndex("AccountNumber");
    }
    TItemQuery(const TItemQuery&) = delete;
    TItemQuery& operator=(const TItemQuery&) = delete;
    ~TItemQuery() { Close(); }

    // Appends the bill's item lines to Out; returns how many.
    long Write(const Demo::TDemoInvoice& Invoice, std::string& Out) {
        sqlite3_bind_int(FStatement, 1, Invoice.BillNo);
        const std::string head = Head(Invoice, "03");
        long counter = 0;
        int code;
        while ((code = sqlite3_step(FStatement)) == SQLITE_ROW) {
            ++counter;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, FText));
            const Currency amount = Currency::FromDouble(sqlite3_column_double(FStatement, FPrice));
            const std::int64_t hundredths = std::llabs(amount.ToHundredthsBankers());
            Out += head;
            Out += ZeroFilled(5, std::to_string(counter));
            Out += "    ";
            Out += Left(text == nullptr ? std::string() : Utf8ToAnsi(text), 53);
            Out += ZeroFilled(10, std::to_string(hundredths));
            Out += amount.Raw() >= 0 ? '+' : '-';
            Out += ZeroFilled(10, std::to_string(sqlite3_column_int(FStatement, FAccount)));
            Out += "\r\n";
        }
        sqlite3_reset(FStatement);
        if (code != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(FDb));
        }
        return counter;
    }

private:
    int ColumnIndex(const char* Name) const {
        for (int i = 0; i < sqlite3_column_count(FStatement); ++i) {
            if (sqlite3_stricmp(sqlite3_column_name(FStatement, i), Name) == 0) {
                return i;
            }
        }
        throw std::runtime_error(std::string("Table Transactions has no column ") + Name);
    }

    void Close() {
        sqlite3_finalize(FStatement);
        sqlite3_close(FDb);
    }

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FStatement = nullptr;
    int FText = 0;
    int FPrice = 0;
    int FAccount = 0;
};

} // namespace

long MinimalExport(const std::string& DatabaseFile, const std::vector<Demo::TDemoInvoice>& Invoices,
                   const std::string& FileName) {
    TItemQuery items(DatabaseFile);
    FilePtr file(std::fopen(FileName.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("Cannot create " + FileName);
    }
    long lines = 0;
    std::string buffer;
    for (const Demo::TDemoInvoice& invoice : Invoices) {
        buffer = CustomerLine(invoice);
        lines += 1 + items.Write(invoice, buffer);
        if (std::fwrite(buffer.data(), 1, buffer.size(), file.get()) != buffer.size()) {
            throw std::runtime_error("Cannot write " + FileName);
        }
    }
    if (std::fclose(file.release()) != 0) {
        throw std::runtime_error("Cannot close " + FileName);
    }
    return lines;
}

} // namespace Bench
