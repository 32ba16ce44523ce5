#include "export/unit/InvoiceFile.h"

#include "export/unit/LedrixLog.h"
#include "export/unit/OpenFiles.h"
#include "platform/rtl/Exception.h"

namespace Ledrix {

namespace {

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

std::string Blanks(int Count) {
    return FillString(' ', Count);
}

std::string LeftAligned(const std::string& Value, int Width) {
    return LeftChars(Value + Blanks(Width), Width);
}

std::string ZeroFilled(const std::string& Zeros, const std::string& Value) {
    return RightChars(Zeros + Value, static_cast<int>(Zeros.size()));
}

// 1 January of the year 1 and of the year 10000.
constexpr TDateTime kFirstDate = -693593.0;
constexpr TDateTime kEndDate = 2958466.0;

// Formats a date of the years 1 to 9999; anything else in the record raises EConvertError.
std::string DateText(const char* Format, TDateTime Day) {
    if (!(Day >= kFirstDate && Day < kEndDate)) {
        throw EConvertError("Invalid date");
    }
    return FormatDateTime(Format, Day);
}

std::string DayText(TDateTime Day) {
    return DateText("yyyymmdd", Day);
}

std::string HeadAccountOf(const TExportVars& Rec) {
    const std::string account = Trim(Rec.HeadAccount());
    return account.empty() ? Rec.HeadAccountFallback() : account;
}

TTextFile& FileOf(const TExportVars& Rec) {
    return TOpenFiles::Instance().Find(Rec.ExportFile());
}

} // namespace

void CreateExportDir(const TExportVars& Rec) {
    const std::string dir = Rec.ExportDir();
    if (!Trim(dir).empty()) {
        MakeDirs(dir);
    }
}

void OpenInvoiceFile(const TExportVars& Rec) {
    CreateExportDir(Rec);
    const std::string name = Rec.ExportDir() + "\\" + DayText(Rec.ExportDate()) +
                             " Invoice export from Corvane to Ledrix" + ".TXT";
    TTextFile& file = TOpenFiles::Instance().Bind(Rec.ExportFile());
    file.Assign(name);
    file.Rewrite();
}

bool WriteCommonData(const TExportVars& Rec, const std::string& RecordType) {
    try {
        const std::string account = HeadAccountOf(Rec);
        TTextFile& file = FileOf(Rec);
        file.Write("ZEVO");
        file.Write(ZeroFilled("000000", std::to_string(Rec.HeadNumber())));
        file.Write(RecordType);
        file.Write("0042");
        file.Write("000");
        file.Write(LeftAligned(Trim(Rec.HeadCode()), 3));
        file.Write(DateText("yyyy", Rec.InvoiceDate()));
        file.Write(ZeroFilled("0000000000", Trim(account)));
        file.Write("00");
        file.Write("000");
        return true;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix common Data. - " + E.Message());
        return false;
    }
}

bool WriteInvoiceCustomerLine(const TExportVars& Rec) {
    if (!WriteCommonData(Rec, "01")) {
        return false;
    }
    TTextFile& file = FileOf(Rec);
    const std::string marked = Rec.MarkedValue();
    file.Write(Blanks(2));
    file.Write(RightAlignDigits(Rec.NumberText()));
    file.Write(Blanks(11));
    file.Write(LeftAligned(Trim(Rec.Name1() + " " + Rec.Name2()), 32));
    file.Write(LeftAligned(Rec.NameExtra(), 32));
    file.Write(LeftAligned(Rec.Address1(), 32));
    file.Write(LeftAligned(Rec.Address2(), 32));
    file.Write(LeftAligned(RemoveChar(Rec.PostalCode(), " "), 4));
    file.Write(LeftAligned(Rec.City(), 32));
    file.Write(Blanks(11));
    file.Write(DayText(Rec.InvoiceDate()));
    file.Write(Blanks(8));
    file.Write(DayText(AddDaysToDate(Rec.DueDays(), Rec.InvoiceDate())));
    file.Write(Blanks(156));
    file.Write(Trim(marked).empty() ? Blanks(2) : "01");
    file.Write(LeftAligned(marked, 10));
    file.Write(Blanks(3));
    file.Write(LeftAligned(Rec.NameExtra(), 30));
    file.Write(Blanks(50));
    file.Writeln();
    return true;
}

bool WriteInvoiceItemLines(const TExportVars& /*Rec*/) {
    // The item lines ("03") come with the item query on table Transactions; until it lands an
    // invoice has its customer line only.
    return true;
}

void CloseInvoiceFile(const TExportVars& Rec) {
    const TExportFileArea area = Rec.ExportFile();
    TTextFile& file = TOpenFiles::Instance().Find(area);
    struct TRelease {
        TExportFileArea Area;
        ~TRelease() { TOpenFiles::Instance().Release(Area); }
    } release{area};
    file.Flush();
    file.Close();
}

std::string RightAlignDigits(const std::string& Text) {
    const std::string digits = Trim(RemoveChar(DigitsOnly(Text), " "));
    return RightChars(Blanks(12) + digits, 10);
}

} // namespace Ledrix
