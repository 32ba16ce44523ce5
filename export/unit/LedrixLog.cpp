/*
 * Writes the export's daily log lines and supplies the character-counting UTF-8 helpers for
 * fixed-width fields. WriteLog picks the Logs folder under the current directory and the
 * executable's base name, then WriteLogFile appends one timestamped line to the day's file. When
 * appending fails, WriteLogFile purges day files older than KeepDays, renames the unreadable file
 * aside through KeepDamagedLog, and creates the day's file anew. PurgeOldLogs deletes day files by
 * date and suffix, then passes the renamed damaged files to PurgeKeptFiles, which selects them by
 * the eight-digit day at the start of their names.
 */
#include "export/unit/LedrixLog.h"

#include "platform/os/FileSearch.h"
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

// The farthest day back that any purge looks; older files are never checked.
constexpr int kPurgeHorizonDays = 720;
// Purging for WriteLog starts 361 days back.
constexpr int kWriteLogKeepDays = 360;
// Each second allows the bare kept name and then "-1" to "-99" before the rename gives up.
constexpr int kMaxKeptPerSecond = 100;

// Every day's base name is tried with each of these twelve endings, the first being the bare base.
constexpr std::array<const char*, 12> kLogSuffixes = {"",         ".Txt",         ".RS232",  ".RS232.Txt",
                                                      ".Service", ".Service.Txt", ".TCP",    ".TCP.Txt",
                                                      ".Debug",   ".Debug.Txt",   ".WakeUp", ".WakeUp.Txt"};

std::string DayStamp(TDateTime Date) {
    return FormatDateTime("yyyymmdd", Date);
}

// Keeps a day's file that could not be appended to under a name of its own ("-1", "-2", ...
// within one second); raises when it cannot be kept, so that its lines are never emptied.
void KeepDamagedLog(const std::string& FileName, TDateTime When) {
    // A folder standing under the file's name is renamed aside too, not only a file.
    if (!FileExists(FileName) && !DirectoryExists(FileName)) {
        return;
    }
    const std::string kept = FileName + ".damaged-" + FormatDateTime("hhnnss", When);
    for (int number = 0; number < kMaxKeptPerSecond; ++number) {
        if (RenameFile(FileName, number == 0 ? kept : kept + "-" + std::to_string(number))) {
            return;
        }
    }
    // Raising here skips the Rewrite in WriteLogFile, so the day's lines are not emptied.
    RaiseInOutError(5);
}

// A Logs folder would stand in a root folder: "\", "X:" or "X:\" before it, or nothing.
bool InRootFolder(const std::string& LogDir) {
    // Example: "C:\Logs" leaves "C:" and is a root; "C:\Data\Logs" leaves "C:\Data" and is not;
    // "Logs" leaves nothing and counts as a root.
    const auto slash = LogDir.find_last_of('\\');
    std::string parent = slash == std::string::npos ? std::string() : LogDir.substr(0, slash);
    while (!parent.empty() && parent.back() == '\\') {
        parent.pop_back();
    }
    return parent.empty() || (parent.size() == 2 && parent[1] == ':');
}

std::string LogLine(TDateTime When, const std::string& Msg) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    // Only the milliseconds are used, and they are not zero-padded: 7 ms gives ",7", and 70 ms
    // gives ",70".
    DecodeTime(When, hour, minute, second, millisecond);
    return "- " + FormatDateTime(FormatSettings().LongTimeFormat, When) + "," + std::to_string(millisecond) +
           "\t" + RewriteLogMessage(Msg);
}

int Length(const std::u32string& S) {
    return static_cast<int>(S.size());
}

} // namespace

void WriteLog(const std::string& Msg) {
    const std::string current = GetCurrentDir();
    // An empty current directory would put the log at "\Logs" in the root, so the call raises
    // instead.
    if (current.empty()) {
        RaiseInOutError(3);
    }
    WriteLogFile(current + "\\Logs", LogBaseName(ExeFileName()), Msg, kWriteLogKeepDays);
}

void WriteLogFile(std::string Dir, const std::string& BaseName, const std::string& Msg, int KeepDays) {
    // An empty Dir becomes "\Logs", which InRootFolder rejects; a Dir without any backslash is
    // dropped for Logs under the current directory.
    if (Dir.empty()) {
        Dir = "\\Logs";
    } else if (Dir.find('\\') == std::string::npos) {
        Dir = GetCurrentDir() + "\\Logs";
    }
    if (InRootFolder(Dir)) {
        RaiseInOutError(3);
    }
    if (!DirExists(Dir)) {
        MakeDirs(Dir);
    }
    const TDateTime now = Now();
    const std::string fileName = Dir + "\\" + DayStamp(now) + "." + BaseName + ".Txt";
    TTextFile file;
    file.Assign(fileName);
    try {
        // The empty file is created first so that Append always opens a file that exists.
        if (!FileExists(fileName)) {
            file.Rewrite();
            file.Close();
        }
        file.Append();
    } catch (...) {
        // A raise from purging or keeping leaves this handler before the Rewrite. The Rewrite
        // stands outside the try, so its own failure reaches the caller.
        PurgeOldLogs(Dir, BaseName, KeepDays);
        KeepDamagedLog(fileName, now);
        file.Rewrite();
    }
    // The file is flushed and closed after each line and is not held open between calls.
    file.Writeln(LogLine(now, Msg));
    file.Flush();
    file.Close();
}

void PurgeOldLogs(const std::string& Dir, const std::string& BaseName, int KeepDays) {
    // Nothing is purged when KeepDays is zero or below, or 720 or more. Example: with KeepDays
    // 360, days 361 to 720 are checked, twelve names each.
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
    // This mask matches the names KeepDamagedLog gives this base's day files.
    PurgeKeptFiles(Dir, "*." + BaseName + ".Txt.damaged-*", KeepDays);
}

void PurgeKeptFiles(const std::string& Dir, const std::string& Mask, int KeepDays) {
    if (KeepDays <= 0 || KeepDays + 1 > kPurgeHorizonDays) {
        return;
    }
    const TDateTime now = Now();
    // Both bounds are "yyyymmdd" strings; fixed-width digits compare as strings in date order.
    const std::string oldest = DayStamp(now - kPurgeHorizonDays);
    const std::string newest = DayStamp(now - (KeepDays + 1));
    for (const TFoundEntry& entry : FindEntries(Dir + "\\" + Mask)) {
        const std::string day = entry.Name.substr(0, 8);
        // Folders are skipped, as are names whose first eight characters are not all digits and
        // days outside the bounds.
        if (entry.IsDirectory || day.size() != 8 || DigitsOnly(day) != day || day < oldest || day > newest) {
            continue;
        }
        if (!DeleteFile(Dir + "\\" + entry.Name)) {
            RaiseInOutError(5);
        }
    }
}

void Delay(int Milliseconds) {
    // Example: 125 ms gives 12 passes of up to 10 ms each, stopping early once the elapsed time
    // reaches the wait. A wait below 10 ms returns at once.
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
    // With no backslash, npos + 1 is 0 and the whole path is taken.
    const std::string name = ExePath.substr(ExePath.find_last_of('\\') + 1);
    // Example: "Host.exe" gives "Host"; "Host" stays "Host" instead of ExeBaseName's empty result.
    return name.find('.') == std::string::npos ? name : ExeBaseName(ExePath);
}

std::string RewriteLogMessage(const std::string& Msg) {
    const std::u32string text = Utf8ToUtf32(Msg);
    const auto colon = text.find(U':');
    if (colon == std::u32string::npos) {
        return ShowControlChars(Msg);
    }
    // The character before the colon stands on both sides of the tab ("Error \t : ..."): the
    // log's readers expect the lines in this form.
    const std::size_t from = colon == 0 ? 0 : colon - 1;
    return ShowControlChars(Utf32ToUtf8(text.substr(0, colon) + U'\t' + text.substr(from)));
}

std::string FillString(char Ch, int Count) {
    // Count is clamped to 0..255 before the bytes are converted from the code page.
    const int count = Count < 0 ? 0 : (Count > 255 ? 255 : Count);
    return AnsiToUtf8(std::string(static_cast<std::size_t>(count), Ch));
}

std::string CopyRange(const std::string& S, int From, int To) {
    const int first = From < 1 ? 1 : From;
    if (To < first) {
        return {};
    }
    // Well-formed text is cut where its characters begin.
    const std::size_t start = Utf8PrefixBytes(S, static_cast<std::size_t>(first - 1));
    const std::size_t end = Utf8PrefixBytes(S, static_cast<std::size_t>(To));
    if (start != std::string::npos && end != std::string::npos) {
        return S.substr(start, end - start);
    }
    const std::u32string text = Utf8ToUtf32(S);
    const int last = To < Length(text) ? To : Length(text);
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
    // An empty or longer C removes nothing and returns S unchanged.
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

std::string LeftAligned(const std::string& S, int Width) {
    if (Width <= 0) {
        return {};
    }
    const auto width = static_cast<std::size_t>(Width);
    const std::size_t bytes = Utf8PrefixBytes(S, width);
    if (bytes == std::string::npos) {
        // Fallback: S padded with Width blanks, then cut to Width characters.
        return LeftChars(S + std::string(width, ' '), Width);
    }
    std::string field = S.substr(0, bytes);
    std::size_t characters = 0;
    for (const char ch : field) {
        // Bytes that are not continuation bytes (10xxxxxx) count as characters. Example: "é" (two
        // bytes) at width 3 counts one character and gets two blanks.
        characters += (static_cast<unsigned char>(ch) & 0xC0u) != 0x80u ? 1 : 0;
    }
    field.append(width - characters, ' ');
    return field;
}

std::string RightChars(const std::string& S, int N) {
    if (N <= 0) {
        return {};
    }
    if (IsAscii(S)) {
        // ASCII text is cut by bytes without decoding.
        return N >= static_cast<int>(S.size()) ? S : S.substr(S.size() - static_cast<std::size_t>(N));
    }
    const std::u32string text = Utf8ToUtf32(S);
    if (N >= Length(text)) {
        return S;
    }
    return Utf32ToUtf8(text.substr(text.size() - static_cast<std::size_t>(N)));
}

std::string ExeBaseName(const std::string& Path) {
    const std::string name = Path.substr(Path.find_last_of('\\') + 1);
    const auto point = name.find('.');
    // Example: "C:\App\Host.v2.exe" gives "Host".
    return point == std::string::npos ? std::string() : name.substr(0, point);
}

std::string ShowControlChars(const std::string& S) {
    std::u32string shown;
    for (const char32_t ch : Utf8ToUtf32(S)) {
        // Only the low byte is tested. Example: CR (13) shows as "[13]", and U+0100, whose low
        // byte is 0, shows as "[00]".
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
    // A null variant gives an empty text instead of being converted.
    return VarIsNull(V) ? std::string() : VarToStr(V);
}

bool DirExists(const std::string& Dir) {
    return DirectoryExists(Dir);
}

void MakeDirs(const std::string& Dir) {
    ForceDirectories(Dir);
}

} // namespace Ledrix
