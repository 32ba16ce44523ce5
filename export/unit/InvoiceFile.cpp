#include "export/unit/InvoiceFile.h"

#include "export/unit/LedrixLog.h"
#include "export/unit/OpenFiles.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFile.h"

#include <array>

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

constexpr std::size_t kHeadWidth = 41;
constexpr std::size_t kCustomerLineWidth = 514;

// One field of the customer line after its head: its width and its text from the record. The
// text is fitted to the width as a left-aligned field; a text made to its width stays as it is.
struct TCustomerField {
    std::size_t Width;
    std::string (*Text)(const TExportVars& Rec);
};

std::string NoText(const TExportVars& /*Rec*/) {
    return {};
}

// The fields in column order, from column 42 to 514.
constexpr std::array<TCustomerField, 19> kCustomerFields = {{
    {2, NoText},
    {10, [](const TExportVars& Rec) { return RightAlignDigits(Rec.NumberText()); }},
    {11, NoText},
    {32, [](const TExportVars& Rec) { return Trim(Rec.Name1() + " " + Rec.Name2()); }},
    {32, [](const TExportVars& Rec) { return Rec.NameExtra(); }},
    {32, [](const TExportVars& Rec) { return Rec.Address1(); }},
    {32, [](const TExportVars& Rec) { return Rec.Address2(); }},
    {4, [](const TExportVars& Rec) { return RemoveChar(Rec.PostalCode(), " "); }},
    {32, [](const TExportVars& Rec) { return Rec.City(); }},
    {11, NoText},
    {8, [](const TExportVars& Rec) { return DayText(Rec.InvoiceDate()); }},
    {8, NoText},
    {8, [](const TExportVars& Rec) { return DayText(AddDaysToDate(Rec.DueDays(), Rec.InvoiceDate())); }},
    {156, NoText},
    {2, [](const TExportVars& Rec) { return Trim(Rec.MarkedValue()).empty() ? std::string() : "01"; }},
    {10, [](const TExportVars& Rec) { return Rec.MarkedValue(); }},
    {3, NoText},
    {30, [](const TExportVars& Rec) { return Rec.NameExtra(); }},
    {50, NoText},
}};

constexpr std::size_t TotalWidth(const std::array<TCustomerField, 19>& Fields) {
    std::size_t width = 0;
    for (const TCustomerField& field : Fields) {
        width += field.Width;
    }
    return width;
}
static_assert(kHeadWidth + TotalWidth(kCustomerFields) == kCustomerLineWidth);

// Columns 42 to 514 of the customer line; raises when a field cannot be made.
std::string CustomerLineTail(const TExportVars& Rec) {
    std::string tail;
    for (const TCustomerField& field : kCustomerFields) {
        tail += LeftAligned(LineText(field.Text(Rec)), static_cast<int>(field.Width));
    }
    return tail;
}

constexpr const char* kInvoiceFileSuffix = " Invoice export from Corvane to Ledrix.TXT";
constexpr const char* kReplacedMark = ".replaced-";
// Kept files are deleted at the age the daily log's files are.
constexpr int kKeptDays = 360;
constexpr int kMaxKeptPerSecond = 100;

// Keeps an earlier run's file of that name under a name of its own. A name that holds no regular
// file fails here as the file's creation would.
void KeepEarlierRun(const std::string& Dir, const std::string& FileName) {
    if (!FileExists(FileName)) {
        return;
    }
    TOSFile probe;
    if (const int error = probe.OpenAppend(FileName); error != 0) {
        RaiseInOutError(error);
    }
    probe.Close();
    const std::string kept = FileName + kReplacedMark + FormatDateTime("hhnnss", Now());
    for (int number = 0; number < kMaxKeptPerSecond; ++number) {
        if (RenameFile(FileName, number == 0 ? kept : kept + "-" + std::to_string(number))) {
            PurgeKeptFiles(Dir, std::string("*") + kInvoiceFileSuffix + kReplacedMark + "*", kKeptDays);
            return;
        }
    }
    RaiseInOutError(5);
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
    const std::string name = Rec.ExportDir() + "\\" + DayText(Rec.ExportDate()) + kInvoiceFileSuffix;
    TTextFile& file = TOpenFiles::Instance().Bind(Rec.ExportFile());
    KeepEarlierRun(Rec.ExportDir(), name);
    file.Assign(name);
    file.Rewrite();
}

bool MakeCommonData(const TExportVars& Rec, const std::string& RecordType, std::string& Head) {
    try {
        const std::string account = LineText(HeadAccountOf(Rec));
        Head = "ZEVO" + ZeroFilled("000000", std::to_string(Rec.HeadNumber())) + RecordType + "0042" + "000" +
               LeftAligned(LineText(Trim(Rec.HeadCode())), 3) + YearText(Rec.InvoiceDate()) +
               ZeroFilled("0000000000", Trim(account)) + "00" + "000";
        return true;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix common Data. - " + E.Message());
        return false;
    }
}

bool WriteLine(const TExportVars& Rec, const std::string& Head, const std::string& Tail) {
    try {
        FileOf(Rec).Writeln(Head + Tail);
        return true;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix common Data. - " + E.Message());
        return false;
    }
}

bool WriteInvoiceCustomerLine(const TExportVars& Rec) {
    std::string head;
    if (!MakeCommonData(Rec, "01", head)) {
        return false;
    }
    return WriteLine(Rec, head, CustomerLineTail(Rec));
}

void WriteOutInvoiceFile(const TExportVars& Rec) {
    FileOf(Rec).Flush();
}

void CloseInvoiceFile(const TExportVars& Rec) {
    const TExportFileArea area = Rec.ExportFile();
    TTextFile& file = TOpenFiles::Instance().Find(area);
    struct TRelease {
        TExportFileArea Area;
        ~TRelease() { TOpenFiles::Instance().Release(Area); }
    } release{area};
    file.Close();
}

std::string LineText(const std::string& Text) {
    std::string text = Text;
    for (char& ch : text) {
        if (static_cast<unsigned char>(ch) < 32 || ch == 127) {
            ch = ' ';
        }
    }
    return text;
}

std::string RightAlignDigits(const std::string& Text) {
    const std::string digits = Trim(RemoveChar(DigitsOnly(Text), " "));
    return RightChars(Blanks(12) + digits, 10);
}

} // namespace Ledrix
