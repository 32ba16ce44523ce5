#include "export/unit/InvoiceFile.h"

#include "export/unit/LedrixLog.h"
#include "export/unit/OpenFiles.h"
#include "platform/os/TextFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace Ledrix {

namespace {

// 1 January of the year 1 and of the year 10000.
constexpr TDateTime kFirstDate = -693593.0;
constexpr TDateTime kEndDate = 2958466.0;

// The year, month and day of a date of the years 1 to 9999; anything else in the record raises
// EConvertError.
void DecodeRecordDate(TDateTime Day, int& Year, int& Month, int& DayOfMonth) {
    if (!(Day >= kFirstDate && Day < kEndDate)) {
        throw EConvertError("Invalid date");
    }
    DecodeDate(Day, Year, Month, DayOfMonth);
}

// "yyyy"
void AddYear(TCodePageLine& Line, TDateTime Day) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeRecordDate(Day, year, month, day);
    Line.Digits(static_cast<std::uint64_t>(year), 4);
}

// "yyyymmdd"
void AddDay(TCodePageLine& Line, TDateTime Day) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeRecordDate(Day, year, month, day);
    Line.Digits(static_cast<std::uint64_t>(year), 4);
    Line.Digits(static_cast<std::uint64_t>(month), 2);
    Line.Digits(static_cast<std::uint64_t>(day), 2);
}

std::string DayText(TDateTime Day) {
    TCodePageLine text;
    AddDay(text, Day);
    return text.Bytes();
}

// The head account in the code page: HeadAccount trimmed, or HeadAccountFallback.
std::string HeadAccountOf(const TExportVars& Rec) {
    const std::string account = Trim(Rec.HeadAccount());
    return account.empty() ? std::string(Rec.CodePageString(TExportVars::kHeadAccountFallback))
                           : Utf8ToAnsi(account);
}

std::string_view Field(const TExportVars& Rec, std::size_t Offset) {
    return Rec.CodePageString(Offset);
}

TTextFile& FileOf(const TExportVars& Rec) {
    return TOpenFiles::Instance().Find(Rec.ExportFile());
}

constexpr std::size_t kHeadWidth = 41;
constexpr std::size_t kCustomerLineWidth = 514;

// One field of the customer line after its head: its width and how it is put into the line from
// the record, fitted to that width.
struct TCustomerField {
    std::size_t Width;
    void (*Put)(const TExportVars& Rec, TCodePageLine& Line, std::size_t Width);
};

void NoText(const TExportVars& /*Rec*/, TCodePageLine& Line, std::size_t Width) {
    Line.Blanks(Width);
}

template <std::size_t Offset>
void RecordText(const TExportVars& Rec, TCodePageLine& Line, std::size_t Width) {
    Line.Text(Field(Rec, Offset), Width);
}

// The fields in column order, from column 42 to 514.
constexpr std::array<TCustomerField, 19> kCustomerFields = {{
    {2, NoText},
    {10,
     [](const TExportVars& Rec, TCodePageLine& Line, std::size_t Width) {
         Line.Text(RightAlignDigits(std::string(Field(Rec, TExportVars::kNumberText))), Width);
     }},
    {11, NoText},
    {32,
     [](const TExportVars& Rec, TCodePageLine& Line, std::size_t Width) {
         std::string name(Field(Rec, TExportVars::kName1));
         name += ' ';
         name += Field(Rec, TExportVars::kName2);
         Line.Text(Trim(name), Width);
     }},
    {32, RecordText<TExportVars::kNameExtra>},
    {32, RecordText<TExportVars::kAddress1>},
    {32, RecordText<TExportVars::kAddress2>},
    {4,
     [](const TExportVars& Rec, TCodePageLine& Line, std::size_t Width) {
         // Control characters go with the blanks.
         std::string postalCode = FieldText(Field(Rec, TExportVars::kPostalCode));
         std::erase(postalCode, ' ');
         Line.Text(postalCode, Width);
     }},
    {32, RecordText<TExportVars::kCity>},
    {11, NoText},
    {8, [](const TExportVars& Rec, TCodePageLine& Line, std::size_t) { AddDay(Line, Rec.InvoiceDate()); }},
    {8, NoText},
    {8, [](const TExportVars& Rec, TCodePageLine& Line,
           std::size_t) { AddDay(Line, AddDaysToDate(Rec.DueDays(), Rec.InvoiceDate())); }},
    {156, NoText},
    {2,
     [](const TExportVars& Rec, TCodePageLine& Line, std::size_t Width) {
         // Trimmed, the value is empty when it holds nothing above a blank.
         const std::string_view marked = Field(Rec, TExportVars::kMarkedValue);
         const bool blank = std::all_of(marked.begin(), marked.end(),
                                        [](char Ch) { return static_cast<unsigned char>(Ch) <= ' '; });
         Line.Text(blank ? "" : "01", Width);
     }},
    {10, RecordText<TExportVars::kMarkedValue>},
    {3, NoText},
    {30, RecordText<TExportVars::kNameExtra>},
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
            try {
                PurgeKeptFiles(Dir, std::string("*") + kInvoiceFileSuffix + kReplacedMark + "*", kKeptDays);
            } catch (const Exception&) {
                // An old kept file that cannot be deleted now is tried again with the next one kept.
            }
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

bool MakeCommonData(const TExportVars& Rec, const std::string& RecordType, TCodePageLine& Head) {
    try {
        TCodePageLine head;
        head.Add("ZEVO");
        head.RightText(std::to_string(Rec.HeadNumber()), 6, '0');
        head.Add(RecordType);
        head.Add("0042");
        head.Add("000");
        head.Text(Trim(std::string(Field(Rec, TExportVars::kHeadCode))), 3);
        AddYear(head, Rec.InvoiceDate());
        head.RightText(Trim(FieldText(HeadAccountOf(Rec))), 10, '0');
        head.Add("00");
        head.Add("000");
        assert(head.Bytes().size() == kHeadWidth);
        Head.Add(head.Bytes());
        return true;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix common Data. - " + E.Message());
        return false;
    }
}

bool WriteLine(const TExportVars& Rec, const TCodePageLine& Line) {
    try {
        FileOf(Rec).WritelnCodePage(Line.Bytes());
        return true;
    } catch (const Exception& E) {
        WriteLog("Error : Cannot write Ledrix common Data. - " + E.Message());
        return false;
    }
}

bool WriteInvoiceCustomerLine(const TExportVars& Rec) {
    TCodePageLine line;
    line.Reserve(kCustomerLineWidth);
    if (!MakeCommonData(Rec, "01", line)) {
        return false;
    }
    for (const TCustomerField& field : kCustomerFields) {
        field.Put(Rec, line, field.Width);
    }
    assert(line.Bytes().size() == kCustomerLineWidth);
    return WriteLine(Rec, line);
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

std::string RightAlignDigits(const std::string& Text) {
    // Digits hold no blank to remove or trim, and are one byte each.
    constexpr std::size_t kWidth = 10;
    const std::string digits = DigitsOnly(Text);
    return digits.size() >= kWidth ? digits.substr(digits.size() - kWidth)
                                   : std::string(kWidth - digits.size(), ' ') + digits;
}

} // namespace Ledrix
