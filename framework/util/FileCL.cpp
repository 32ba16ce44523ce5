/*
 * File-system and process helpers built over the platform layer. They search and walk folders,
 * resolve and create configured folders, and normalise paths. They copy, move, rename and delete
 * through the shell, and launch programs with or without waiting. The recursive walks share
 * IsWalkedFolder, so links to folders and dot entries are never entered. The temp folder and the
 * executable's name are cached in file-scope strings that the unit's start-up and shut-down empty.
 */
#include "framework/util/FileCL.h"

#include <vector>

#include "framework/util/UnitController.h"
#include "platform/os/ChildProcess.h"
#include "platform/os/Environment.h"
#include "platform/os/FileNames.h"
#include "platform/os/FileOperations.h"
#include "platform/os/FileSearch.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Messages.h"
#include "platform/os/OSError.h"
#include "platform/os/Process.h"
#include "platform/os/Shell.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Filled on the first request; an empty string means the value has not been read yet.
std::string CachedTempPath;
std::string CachedExeFileName;

bool IsDotEntry(const TFoundEntry& AEntry) {
    return AEntry.Name == "." || AEntry.Name == "..";
}

// A folder the recursive walks enter: links to folders are not followed, so that a link to a
// parent cannot send a walk round for ever.
bool IsWalkedFolder(const TFoundEntry& AEntry) {
    return AEntry.IsDirectory && !AEntry.IsLink && !IsDotEntry(AEntry);
}

// The subfolders of AFolder (ending in a delimiter) that the walks enter, in listing order.
std::vector<std::string> SubFolderNames(const std::string& AFolder) {
    std::vector<std::string> names;
    for (const TFoundEntry& entry : FindEntries(AFolder + "*.*")) {
        if (IsWalkedFolder(entry))
            names.push_back(entry.Name);
    }
    return names;
}

// Copy or move of every file matching ASource, as CopyFiles describes.
template <typename TTransfer>
bool TransferFiles(const std::string& ASource, const std::string& ADestination, TTransfer ATransfer) {
    const std::string folder = ExtractFilePath(ASource);
    // A destination with a file-name part sends every match to that one name; a destination ending
    // in a delimiter keeps each source name.
    const bool toOneName = !ExtractFileName(ADestination).empty();
    bool result = true;
    for (const TFoundEntry& entry : FindEntries(ASource)) {
        if (entry.IsDirectory || IsDotEntry(entry))
            continue;
        // Example: destination "D:\out\" and match "a.txt" give "D:\out\a.txt".
        const std::string target = toOneName ? ADestination : ADestination + entry.Name;
        // A failure marks the result false, but the remaining files are still tried.
        if (!ATransfer(folder + entry.Name, target))
            result = false;
    }
    return result;
}

bool ShellFileOperation(const std::string& ASource, const std::string& ADestination,
                        TShellOperation AOperation) {
    return ShellOperation(AOperation, ExpandFileName(ASource), ExpandFileName(ADestination),
                          TShellOptions{true, false});
}

// The argument text depends on the upper-cased extension: .EML gets an /eml: switch, .MSG a quoted
// /f switch, .XLS quotes. Any other document is passed as it is, unquoted.
std::string WithDocumentSwitches(const std::string& ADocument, const std::string& AExtension) {
    if (AExtension == ".EML")
        return "/eml:" + ADocument;
    if (AExtension == ".MSG")
        return "/f \"" + ADocument + "\"";
    if (AExtension == ".XLS")
        return "\"" + ADocument + "\"";
    return ADocument;
}

} // namespace

bool TFileCL::FileSearch(const std::string& Path, const std::string& FileName, bool SubFolders,
                         TStrings& AStrings, bool BreakWhenOneFound) {
    // Files in this folder are listed before any subfolder is searched.
    const std::string folder = Path + "\\";
    bool found = false;
    for (const TFoundEntry& entry : FindEntries(folder + FileName)) {
        if (entry.IsDirectory)
            continue;
        AStrings.Add(folder + entry.Name);
        found = true;
        if (BreakWhenOneFound)
            break;
    }
    // With BreakWhenOneFound, the first hit ends the walk, because each level stops its loop once
    // a call below returns true.
    if (!SubFolders || (BreakWhenOneFound && found))
        return found;
    for (const std::string& name : SubFolderNames(folder)) {
        // found sits on the right of || so the recursive call always runs, even after an earlier
        // hit.
        found = FileSearch(folder + name, FileName, true, AStrings, BreakWhenOneFound) || found;
        if (BreakWhenOneFound && found)
            break;
    }
    return found;
}

std::string TFileCL::BuildFullPath(const std::string& ADefaultPath, const std::string& ASetupPath,
                                   bool Once) {
    std::string result;
    // The setup path is handled as one of four kinds, in order: drive-rooted; containing a network
    // prefix anywhere, with the text before it dropped; empty, which falls back to the default; or
    // relative to the executable's folder.
    const std::size_t network = ASetupPath.find("\\\\");
    if (StartsAtDriveRoot(ASetupPath)) {
        result = IncludeTrailingPathDelimiter(ASetupPath);
    } else if (network != std::string::npos) {
        result = IncludeTrailingPathDelimiter(ASetupPath.substr(network));
    } else if (ASetupPath.empty()) {
        if (!ADefaultPath.empty())
            result = BuildFullPath("", ADefaultPath, false);
    } else {
        const bool rooted = ASetupPath.front() == '\\';
        result = IncludeTrailingPathDelimiter(ExtractFilePath(ExeFileName()) +
                                              (rooted ? ASetupPath.substr(1) : ASetupPath));
    }
    // A folder that exists is returned as it is. Otherwise it is created, and if creation fails
    // the default path is tried once; Once stops a second fallback.
    if (DirectoryExists(result))
        return result;
    try {
        if (!result.empty() && ForceDirectories(result))
            return result;
    } catch (const std::exception&) {
        // If ForceDirectories raises, the result is empty at once, without trying the default.
        return {};
    }
    if (!Once && !ADefaultPath.empty())
        return BuildFullPath("", ADefaultPath, true);
    return {};
}

std::string TFileCL::BuildFullPath(const std::string& ADefaultPath, const std::string& ASetupPath,
                                   const std::string& APathExtension) {
    const std::string base = BuildFullPath(ADefaultPath, ASetupPath, false);
    // base always ends in a delimiter, so APathExtension is joined to it as a relative name.
    if (base.empty() || APathExtension.empty())
        return base;
    const std::string extended = base + APathExtension;
    try {
        if (DirectoryExists(extended) || ForceDirectories(extended))
            return IncludeTrailingPathDelimiter(extended);
    } catch (const std::exception&) {
        // A sub-folder that cannot be made leaves the caller with the folder that exists.
    }
    return base;
}

std::string TFileCL::ExtractFilePathStripDots(const std::string& AFilePath) {
    // Works on the folder part only, with forward slashes turned into backslashes; each "\.\"
    // first shrinks to "\".
    std::string path = StringReplace(ExtractFilePath(AFilePath), "/", "\\", rfReplaceAll);
    for (std::size_t dot = path.find("\\.\\"); dot != std::string::npos; dot = path.find("\\.\\"))
        path.erase(dot, 2);
    std::size_t from = 0; // the "\.."s before it are kept
    for (std::size_t up = path.find("\\..\\"); up != std::string::npos; up = path.find("\\..\\", from)) {
        // Each "\..\" removes itself and the folder before it: "C:\a\b\..\c\" becomes "C:\a\c\".
        const std::size_t before = up == 0 ? std::string::npos : path.rfind('\\', up - 1);
        const std::size_t start = before == std::string::npos ? 0 : before + 1;
        const std::string folder = path.substr(start, up - start);
        // A ".." before it means the path climbs above its relative start, so both are kept and
        // the search resumes after this one.
        if (folder == "..")
            from = up + 1; // above a relative start: kept
        else if (folder.empty() || folder.back() == ':')
            path.erase(up, 3); // above a root: stays at the root
        else
            path.erase(start, up + 4 - start);
    }
    return path;
}

bool TFileCL::DeleteFileToRecycleBin(const std::string& AFileName) {
    // Uses the class's own FileExists test, then the folder deletion with undo, which applies the
    // same root and dot checks.
    return FileExists(AFileName) && DeleteFolder(AFileName, true);
}

bool TFileCL::DeleteFolderToRecycleBin(const std::string& AFolderName) {
    return DeleteFolder(AFolderName, true);
}

bool TFileCL::DeleteFolder(const std::string& AFolderName, bool AAllowUndo) {
    // Never the current folder, one above it or a whole drive: a name without a last part of its
    // own ("", "C:", "\"), one of dots only (".", "..") and every root are refused.
    const std::string last = Trim(ExtractFileName(ExcludeTrailingPathDelimiter(AFolderName)));
    if (last.find_first_not_of('.') == std::string::npos)
        return false;
    // The name is expanded before the root test, so a relative name that resolves to a root is
    // refused too.
    const std::string full = ExpandFileName(AFolderName);
    if (IsRootFolder(full))
        return false;
    return ShellOperation(TShellOperation::soDelete, full, "", TShellOptions{AAllowUndo, true});
}

bool TFileCL::ExecuteAndWait(const std::string& AFileName, const std::string& AParameters, int nCmdShow,
                             bool Wait) {
    const bool withParameters = !AParameters.empty();
    // Without parameters, AFileName is the document and its associated program is launched. With
    // parameters, AFileName is the program and AParameters the document.
    const std::string program = withParameters ? AFileName : AssociatedProgram(AFileName);
    const std::string document = withParameters ? AParameters : AFileName;
    const std::string extension = UpperCase(ExtractFileExt(document));
    const std::string commandLine = "\"" + program + "\" " + WithDocumentSwitches(document, extension);

    TChildProcess process;
    // Without a process nothing was opened, whatever the document.
    if (!process.Start(commandLine, nCmdShow))
        return false;
    // Without Wait the exit code stays 1, so a process that started counts as success.
    int64_t exitCode = 1;
    if (Wait) {
        // Polls every 500 ms and processes messages in between, so the caller's windows keep
        // responding.
        while (!process.WaitFor(500))
            ProcessMessages();
        exitCode = process.ExitCode();
    }
    // Exit code 1 counts as success, and for these four extensions the exit code does not matter.
    return exitCode == 1 || extension == ".EML" || extension == ".MSG" || extension == ".DOCX" ||
           extension == ".RTF";
}

bool TFileCL::ExecuteWithDOSOutput(const std::string& CommandLine, std::string& Output) {
    Output.clear();
    const std::optional<std::string> bytes = RunCapturingOutput(CommandLine);
    if (!bytes)
        throw Exception("TFileCL.ExecuteWithDOSOutput: Could not execute command line (" + CommandLine +
                        ")!");
    // The captured bytes are converted from the ANSI code page to UTF-8; any run that starts
    // returns true, and a failed start raises instead.
    Output = AnsiToUtf8(*bytes);
    return true;
}

bool TFileCL::FileExists(const std::string& AFileName) {
    // A name that the platform check rejects still counts as existing if it can be opened for
    // reading.
    return ::FileExists(AFileName) || (!AFileName.empty() && CanOpenForReading(AFileName));
}

int64_t TFileCL::FileSize(const std::string& AFileName) {
    // The size of the first entry found, so a wildcard name gives the size of its first match; -1
    // when nothing matches.
    const std::vector<TFoundEntry> entries = FindEntries(ExpandFileName(AFileName));
    if (entries.empty())
        return -1;
    return static_cast<int64_t>(entries.front().Size);
}

bool TFileCL::CopyFiles(const std::string& ASource, const std::string& ADestination, bool Overwrite) {
    return TransferFiles(ASource, ADestination, [Overwrite](const std::string& from, const std::string& to) {
        return FileCopy(from, to, Overwrite);
    });
}

bool TFileCL::FileCopy(const std::string& SourceFileName, const std::string& TargetFileName, bool Overwrite) {
    // The target is copied over, not deleted first: a copy onto the source itself then fails and
    // leaves the file.
    if (Overwrite && ::FileExists(TargetFileName))
        ClearFileAttributes(TargetFileName);
    return CopyFileTo(SourceFileName, TargetFileName, !Overwrite);
}

bool TFileCL::MoveFiles(const std::string& ASource, const std::string& ADestination) {
    return TransferFiles(ASource, ADestination, MoveFileTo);
}

std::string TFileCL::TempPath() {
    // Read once and then cached until the unit restarts, so later changes to the temp folder are
    // not seen.
    if (CachedTempPath.empty())
        CachedTempPath = SystemPath(TempFolder());
    return CachedTempPath;
}

std::string TFileCL::AppPath() {
    // The trailing delimiter is removed here, while ModuleFilePath keeps it.
    std::string folder = ExtractFilePath(ExeFileName());
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

std::string TFileCL::ModuleFileName(uintptr_t AModuleHandle) {
    // Handle 0 means the executable, whose name is cached; any other module is looked up on every
    // call.
    if (AModuleHandle != 0)
        return LoadedModuleFileName(AModuleHandle);
    if (CachedExeFileName.empty())
        CachedExeFileName = LoadedModuleFileName(0);
    return CachedExeFileName;
}

std::string TFileCL::ModuleFilePath(uintptr_t AModuleHandle) {
    return ExtractFilePath(ModuleFileName(AModuleHandle));
}

bool TFileCL::FolderBrowseFor(const std::string& ACaption, std::string& AFolder) {
    const std::optional<std::string> chosen = BrowseForFolder(ACaption, AFolder);
    if (!chosen)
        return false;
    AFolder = *chosen;
    return true;
}

int32_t TFileCL::FileAge(const std::string& AFilename) {
    if (!FileExists(AFilename))
        return -1;
    return FileDosDateTime(AFilename).value_or(-1);
}

bool TFileCL::FileInUse(const std::string& AFileName) {
    return FileExists(AFileName) && !CanOpenExclusively(AFileName);
}

bool TFileCL::RenameFiles(const std::string& From, std::string Dest) {
    const std::string folder = ExtractFilePath(From);
    // A bare destination name is placed in the source's folder: "C:\x\a.txt" renamed to "b.txt"
    // becomes "C:\x\b.txt".
    if (!folder.empty() && ExtractFilePath(Dest).empty())
        Dest = folder + Dest;
    return ShellFileOperation(From, Dest, TShellOperation::soRename);
}

void TFileCL::ProcessFilesRecursively(const std::string& APath, const TProcessFileProc& AProcessFileProc) {
    const std::string folder = APath + "\\";
    std::vector<std::string> subFolders;
    // Subfolders are only collected during the listing; they are walked after all of this folder's
    // files have gone to the callback.
    for (const TFoundEntry& entry : FindEntries(folder + "*.*")) {
        if (IsWalkedFolder(entry))
            subFolders.push_back(folder + entry.Name);
        else if (!entry.IsDirectory)
            AProcessFileProc(folder + entry.Name);
    }
    for (const std::string& subFolder : subFolders)
        ProcessFilesRecursively(subFolder, AProcessFileProc);
}

std::string TFileCL::GetTmpFileName(const std::string& AExt, const std::string& APath) {
    // An empty APath uses the system temp folder directly, not the cached TempPath.
    const std::string folder = APath.empty() ? SystemPath(TempFolder()) : APath;
    const std::string name = CreateUniqueTempFile(folder, "uis");
    if (name.empty())
        throw Exception(SysErrorMessage(LastOSErrorCode()));
    // The file created on disk keeps its unique name; only the returned name carries AExt.
    return ChangeFileExt(name, AExt);
}

std::string TFileCL::SHSpecialFolder(int CSIDL) {
    return ShellSpecialFolder(CSIDL);
}

bool TFileCL::ScanFolder(std::string root, const std::string& filemask, TStringList& hitlist,
                         bool ScanSubFolders) {
    root = IncludeTrailingPathDelimiter(root);
    bool found = false;
    for (const TFoundEntry& entry : FindEntries(root + filemask)) {
        // Only matches that pass the class's FileExists test are added.
        if (FileExists(root + entry.Name)) {
            hitlist.Add(root + entry.Name);
            found = true;
        }
    }
    // Messages are processed once per folder visited, between its files and its subfolders.
    ProcessMessages();
    if (ScanSubFolders) {
        for (const std::string& name : SubFolderNames(root))
            found = ScanFolder(root + name, filemask, hitlist, true) || found;
    }
    return found;
}

bool TFileCL::WinExecAndWait32(const std::string& FileName, int Visibility, uint32_t& ReturnCode,
                               [[maybe_unused]] uint32_t Timeout) {
    TChildProcess process;
    if (!process.Start(FileName, Visibility)) {
        // On a failed start, ReturnCode holds the OS error code, not a process exit code; a failed
        // wait leaves ReturnCode unchanged.
        ReturnCode = static_cast<uint32_t>(LastOSErrorCode());
        return false;
    }
    ProcessMessages();
    if (!process.WaitProcessingMessages())
        return false;
    ReturnCode = process.ExitCode();
    return true;
}

bool TFileCL::ExecuteDosCommandAndWait(const std::string& cmdline, bool hidden, uint32_t& ExitCode,
                                       uint32_t Timeout) {
    const std::string shell = EnvironmentValue("COMSPEC").value_or("");
    // hidden maps to visibility 0, otherwise 1; an unset COMSPEC leaves the command line starting
    // with " /C ".
    return WinExecAndWait32(shell + " /C " + cmdline, hidden ? 0 : 1, ExitCode, Timeout);
}

std::string TFileCL::GetFirstFixedDrive() {
    // Returns the first root in the platform's order; having no fixed drive raises.
    const std::vector<std::string> roots = FixedDriveRoots();
    if (roots.empty())
        throw Exception("Fixed Drive not found");
    return roots.front();
}

bool TFileCL::PrintDocument(const std::string& ADocFileName, const std::string& APrinterName) {
    ShellPrintTo(ADocFileName, APrinterName);
    return true;
}

void TFileCLUnit::Initialization() {
    // Emptying both caches makes the next TempPath and ModuleFileName(0) read their values again.
    CachedTempPath.clear();
    CachedExeFileName.clear();
}

void TFileCLUnit::Finalization() {
    CachedTempPath.clear();
    CachedExeFileName.clear();
}

TUnitInfo FileCLUnit() {
    return {"FileCL", TFileCLUnit::Initialization, TFileCLUnit::Finalization};
}
