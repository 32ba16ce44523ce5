#pragma once
// The export's daily log and the text routines with which the invoice file builds its
// fixed-width fields. Texts are UTF-8; lengths and positions count characters, from 1.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <string>

namespace Ledrix {

// Writes Msg to today's log file of the running host executable, in the folder Logs under the
// current directory, keeping 360 days of old files. Raises EInOutError when the current
// directory is unknown (it was deleted): the log never goes to the root folder.
void WriteLog(const std::string& Msg);
// Appends one line to Dir\YYYYMMDD.BaseName.Txt. When the day's file cannot be appended to,
// old day files are purged, the unreadable file is kept under a name ending ".damaged-HHNNSS"
// (with "-1", "-2", ... within one second) and the day's file is created anew. Raises EInOutError
// when the line cannot be written, when the unreadable file cannot be kept, and when Dir would be
// a Logs folder in a root folder.
void WriteLogFile(std::string Dir, const std::string& BaseName, const std::string& Msg, int KeepDays);
// Deletes the day files of BaseName from KeepDays + 1 to 720 days back, and the damaged day files
// kept of those days.
void PurgeOldLogs(const std::string& Dir, const std::string& BaseName, int KeepDays);
// Deletes the files of Dir that match Mask and whose names begin with a day "YYYYMMDD" from
// KeepDays + 1 to 720 days back; raises EInOutError when one cannot be deleted.
void PurgeKeptFiles(const std::string& Dir, const std::string& Mask, int KeepDays);
// Waits Milliseconds while processing the calling thread's window messages.
void Delay(int Milliseconds);

// The base name WriteLog gives the host executable's file name: its ExeBaseName, or the whole
// name when the name has no point (an executable without an extension).
std::string LogBaseName(const std::string& ExePath);
// The message as a log line shows it: a tab at its first colon, control characters visible.
std::string RewriteLogMessage(const std::string& Msg);

// Count copies of the code-page character Ch, at most 255.
std::string FillString(char Ch, int Count);
// Characters From..Min(To, length).
std::string CopyRange(const std::string& S, int From, int To);
std::string DigitsOnly(const std::string& S);
TDateTime AddDaysToDate(int Days, TDateTime Date);
// S without every character whose one-character text equals C.
std::string RemoveChar(const std::string& S, const std::string& C);
std::string LeftChars(const std::string& S, int N);
// S followed by blanks, cut to its first Width characters.
std::string LeftAligned(const std::string& S, int Width);
// The last N characters; all of S when it is shorter.
std::string RightChars(const std::string& S, int N);
// The part after the last "\" and before the first following ".": empty without a point.
std::string ExeBaseName(const std::string& Path);
// Each control character other than tab, taken in its low 8 bits, as "[NN]".
std::string ShowControlChars(const std::string& S);
std::string VarToStrOrEmpty(const Variant& V);
bool DirExists(const std::string& Dir);
void MakeDirs(const std::string& Dir);

} // namespace Ledrix
