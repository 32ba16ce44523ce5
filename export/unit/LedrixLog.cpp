#include "export/unit/LedrixLog.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Messages.h"
#include "platform/os/Process.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextFile.h"

#include <array>
#include <chrono>
#include <thread>

namespace Ledrix {

namespace {

constexpr int kPurgeHorizonDays = 720;
constexpr int kWriteLogKeepDays = 360;

constexpr std::array<const char*, 12> kLogSuffixes = {"",         ".Txt",         ".RS232",  ".RS232.Txt",
                                                      ".Service", ".Service.Txt", ".TCP",    ".TCP.Txt",
                                                      ".Debug",   ".Debug.Txt",   ".WakeUp", ".WakeUp.Txt"};

std::string DayStamp(TDateTime Date) {
    return FormatDateTime("yyyymmdd", Date);
}

// Keeps a day's file that could not be appended to under a name of its own.
void KeepDamagedLog(const std::string& FileName, TDateTime When) {
    if (FileExists(FileName) || DirectoryExists(FileName)) {
        RenameFile(FileName, FileName + ".damaged-" + FormatDateTime("hhnnss", When));
    }
}

std::string LogLine(TDateTime When, const std::string& Msg) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    DecodeTime(When, hour, minute, second, millisecond);
    return "- " + FormatDateTime(FormatSettings().LongTimeFormat, When) + "," + std::to_string(millisecond) +
           "\t" + RewriteLogMessage(Msg);
}

int Length(const std::u32string& S) {
    return static_cast<int>(S.size());
}

} // namespace

void WriteLog(const std::string& Msg) {
    WriteLogFile(GetCurrentDir() + "\\Logs", LogBaseName(ExeFileName()), Msg, kWriteLogKeepDays);
}

void WriteLogFile(std::string Dir, const std::string& BaseName, const std::string& Msg, int KeepDays) {
    if (Dir.empty()) {
        Dir = "\\Logs";
    } else if (Dir.find('\\') == std::string::npos) {
        Dir = GetCurrentDir() + "\\Logs";
    }
    if (!DirExists(Dir)) {
        MakeDirs(Dir);
    }
    const TDateTime now = Now();
    const std::string fileName = Dir + "\\" + DayStamp(now) + "." + BaseName + ".Txt";
    TTextFile file;
    file.Assign(fileName);
    try {
        if (!FileExists(fileName)) {
            file.Rewrite();
            file.Close();
        }
        file.Append();
    } catch (...) {
        PurgeOldLogs(Dir, BaseName, KeepDays);
        KeepDamagedLog(fileName, now);
        file.Rewrite();
    }
    file.Writeln(LogLine(now, Msg));
    file.Flush();
    file.Close();
}

void PurgeOldLogs(const std::string& Dir, const std::string& BaseName, int KeepDays) {
    if (KeepDays <= 0 || KeepDays + 1 > kPurgeHorizonDays) {
        return;
    }
    const TDateTime now = Now();
    for (int days = KeepDays + 1; days <= kPurgeHorizonDays; ++days) {
        const std::string base = Dir + "\\" + DayStamp(now - days) + "." + BaseName;
        for (const char* suffix : kLogSuffixes) {
            const std::string name = base + suffix;
            if (FileExists(name) && !DeleteFile(name)) {
                RaiseInOutError(5);
            }
        }
    }
}

void Delay(int Milliseconds) {
    const int passes = Milliseconds / 10;
    const int start = MillisecondOfDay(Now());
    for (int pass = 0; pass < passes; ++pass) {
        ProcessMessages();
        if (MillisecondOfDay(Now()) - start >= Milliseconds) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string LogBaseName(const std::string& ExePath) {
    const std::string name = ExePath.substr(ExePath.find_last_of('\\') + 1);
    return name.find('.') == std::string::npos ? name : ExeBaseName(ExePath);
}

std::string RewriteLogMessage(const std::string& Msg) {
    const std::u32string text = Utf8ToUtf32(Msg);
    const auto colon = text.find(U':');
    if (colon == std::u32string::npos) {
        return ShowControlChars(Msg);
    }
    const std::size_t from = colon == 0 ? 0 : colon - 1;
    return ShowControlChars(Utf32ToUtf8(text.substr(0, colon) + U'\t' + text.substr(from)));
}

std::string FillString(char Ch, int Count) {
    const int count = Count < 0 ? 0 : (Count > 255 ? 255 : Count);
    return AnsiToUtf8(std::string(static_cast<std::size_t>(count), Ch));
}

std::string CopyRange(const std::string& S, int From, int To) {
    const std::u32string text = Utf8ToUtf32(S);
    const int last = To < Length(text) ? To : Length(text);
    const int first = From < 1 ? 1 : From;
    if (last < first) {
        return {};
    }
    return Utf32ToUtf8(
        text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

std::string DigitsOnly(const std::string& S) {
    std::string digits;
    for (const char ch : S) {
        if (ch >= '0' && ch <= '9') {
            digits += ch;
        }
    }
    return digits;
}

TDateTime AddDaysToDate(int Days, TDateTime Date) {
    return Date + Days;
}

std::string RemoveChar(const std::string& S, const std::string& C) {
    const std::u32string removed = Utf8ToUtf32(C);
    if (removed.size() != 1) {
        return S;
    }
    std::u32string text = Utf8ToUtf32(S);
    std::erase(text, removed.front());
    return Utf32ToUtf8(text);
}

std::string LeftChars(const std::string& S, int N) {
    return CopyRange(S, 1, N);
}

std::string RightChars(const std::string& S, int N) {
    const std::u32string text = Utf8ToUtf32(S);
    if (N <= 0) {
        return {};
    }
    if (N >= Length(text)) {
        return S;
    }
    return Utf32ToUtf8(text.substr(text.size() - static_cast<std::size_t>(N)));
}

std::string ExeBaseName(const std::string& Path) {
    const std::string name = Path.substr(Path.find_last_of('\\') + 1);
    const auto point = name.find('.');
    return point == std::string::npos ? std::string() : name.substr(0, point);
}

std::string ShowControlChars(const std::string& S) {
    std::u32string shown;
    for (const char32_t ch : Utf8ToUtf32(S)) {
        const unsigned low = ch & 0xFFu;
        if (low >= 32 || low == 9) {
            shown += ch;
        } else {
            shown += U'[';
            shown += static_cast<char32_t>(U'0' + low / 10);
            shown += static_cast<char32_t>(U'0' + low % 10);
            shown += U']';
        }
    }
    return Utf32ToUtf8(shown);
}

std::string VarToStrOrEmpty(const Variant& V) {
    return VarIsNull(V) ? std::string() : VarToStr(V);
}

bool DirExists(const std::string& Dir) {
    return DirectoryExists(Dir);
}

void MakeDirs(const std::string& Dir) {
    ForceDirectories(Dir);
}

} // namespace Ledrix
