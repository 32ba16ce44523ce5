#include "export/unit/InvoiceFile.h"

#include "export/unit/LedrixLog.h"
#include "export/unit/OpenFiles.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace Ledrix {

namespace {

std::string Blanks(int Count) {
    return FillString(' ', Count);
}

std::string ZeroFilled(const std::string& Zeros, const std::string& Value) {
    return RightChars(Zeros + Value, static_cast<int>(Zeros.size()));
}

// 1 January of the year 1 and of the year 10000.
constexpr TDateTime kFirstDate = -693593.0;
constexpr TDateTime kEndDate = 2958466.0;

// Value's last Width digits, with leading zeros; Value is not negative.
std::string Digits(int Value, int Width) {
    std::string text(static_cast<std::size_t>(Width), '0');
    for (auto at = text.rbegin(); at != text.rend() && Value > 0; ++at, Value /= 10) {
        *at = static_cast<char>('0' + Value % 10);
    }
    return text;
}

// The year, month and day of a date of the years 1 to 9999; anything else in the record raises
// EConvertError.
void DecodeRecordDate(TDateTime Day, int& Year, int& Month, int& DayOfMonth) {
    if (!(Day >= kFirstDate && Day < kEndDate)) {
        throw EConvertError("Invalid date");
    }
    DecodeDate(Day, Year, Month, DayOfMonth);
}

// "yyyy"
std::string YearText(TDateTime Day) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeRecordDate(Day, year, month, day);
    return Digits(year, 4);
}

// "yyyymmdd"
std::string DayText(TDateTime Day) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeRecordDate(Day, year, month, day);
    return Digits(year, 4) + Digits(month, 2) + Digits(day, 2);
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

bool MakeCommonData(const TExportVars& Rec, const std::string& RecordType, std::string& Head) {
    try {
        const std::string account = HeadAccountOf(Rec);
        Head = "ZEVO" + ZeroFilled("000000", std::to_string(Rec.HeadNumber())) + RecordType + "0042" + "000" +
               LeftAligned(Trim(Rec.HeadCode()), 3) + YearText(Rec.InvoiceDate()) +
               ZeroFilled("0000000000", Trim(account)) + "00" + "000";
        return true;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix common Data. - " + E.Message());
        return false;
    }
}

bool WriteCommonDataText(const TExportVars& Rec, const std::string& Head) {
    try {
        FileOf(Rec).Write(Head);
        return true;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix common Data. - " + E.Message());
        return false;
    }
}

bool WriteCommonData(const TExportVars& Rec, const std::string& RecordType) {
    std::string head;
    return MakeCommonData(Rec, RecordType, head) && WriteCommonDataText(Rec, head);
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
