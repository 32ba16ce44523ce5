#pragma once
// File, folder and process services: searching, copying, moving, renaming and deleting files,
// configured folder paths, temporary file names, special folders, starting programs and waiting
// for them, printing through a document's program and the folder dialog. Names are in the
// system's form ("\" between folders, see platform/os/FileSystem.h); the walks through subfolders
// do not follow links to folders. Class methods only; the unit caches the temporary folder and
// the executable's name (TFileCLUnit).

#include <cstdint>
#include <functional>
#include <string>

#include "framework/util/BaseCL.h"
#include "platform/rtl/Classes.h"

using TProcessFileProc = std::function<void(const std::string& AFile)>;

class TFileCL : public TBaseCL {
public:
    // Adds every file matching Path\FileName (with BreakWhenOneFound only the first) as
    // Path\name; with SubFolders the subfolders follow, depth first in listing order, until one
    // file is found when BreakWhenOneFound. True when any was found.
    static bool FileSearch(const std::string& Path, const std::string& FileName, bool SubFolders,
                           TStrings& AStrings, bool BreakWhenOneFound);
    // The configured folder ASetupPath (a drive path, a network path or a path relative to the
    // executable's folder; ADefaultPath when empty) as an existing folder with a trailing "\",
    // created when missing. When it cannot be created ADefaultPath is tried once, unless Once;
    // the empty text when no folder results.
    static std::string BuildFullPath(const std::string& ADefaultPath, const std::string& ASetupPath,
                                     bool Once);
    // The same with the subfolder APathExtension, or the base folder alone when the subfolder
    // cannot be created.
    static std::string BuildFullPath(const std::string& ADefaultPath, const std::string& ASetupPath,
                                     const std::string& APathExtension);
    static std::string BuildFullPath(const std::string& ADefaultPath, const std::string& ASetupPath,
                                     const char* APathExtension) {
        return BuildFullPath(ADefaultPath, ASetupPath, std::string(APathExtension));
    }
    // The folder part of AFilePath with "\" delimiters and "." and ".." folders resolved; a ".."
    // above a root stays at the root, one above a relative start is kept.
    static std::string ExtractFilePathStripDots(const std::string& AFilePath);

    // False when the file does not exist; otherwise DeleteFolder(AFileName, true).
    static bool DeleteFileToRecycleBin(const std::string& AFileName);
    static bool DeleteFolderToRecycleBin(const std::string& AFolderName);
    // The shell's delete of the file or folder with its content, without confirmation or
    // progress display; with AAllowUndo into the recycle bin. True when the shell reports success.
    // False, deleting nothing, for an empty name, ".", ".." (also as the last part of a name) and
    // a root folder.
    static bool DeleteFolder(const std::string& AFolderName, bool AAllowUndo);

    // Starts AFileName with AParameters, or the program associated with the document AFileName
    // when AParameters is empty, and with Wait waits for its end while window messages are
    // processed. False when no process started; else True when the exit code is 1 (taken as 1
    // without Wait), and always for documents ending in .EML, .MSG, .DOCX or .RTF.
    static bool ExecuteAndWait(const std::string& AFileName, const std::string& AParameters, int nCmdShow,
                               bool Wait);
    // Runs the console command and gives its standard output and error, decoded from the ANSI
    // code page, in Output. Raises Exception when it cannot be started.
    static bool ExecuteWithDOSOutput(const std::string& CommandLine, std::string& Output);

    // Whether the file exists, or else whether it opens for reading.
    static bool FileExists(const std::string& AFileName);
    // The size of the first entry matching the expanded name (wildcards allowed); -1 when none
    // matches.
    static int64_t FileSize(const std::string& AFileName);
    // Copies every file matching ASource (wildcards in its name part) to ADestination, a file name
    // or a folder ending in "\"; an existing target fails unless Overwrite, which copies over it
    // even when read-only. False when any copy failed; the others are still tried.
    static bool CopyFiles(const std::string& ASource, const std::string& ADestination, bool Overwrite);
    static bool FileCopy(const std::string& SourceFileName, const std::string& TargetFileName,
                         bool Overwrite);
    // Moves like CopyFiles copies; an existing target makes that move fail.
    static bool MoveFiles(const std::string& ASource, const std::string& ADestination);

    // The temporary folder with a trailing "\", asked once and then cached.
    static std::string TempPath();
    // The executable's folder without a trailing delimiter, asked each time.
    static std::string AppPath();
    // The full file name of the module with that handle; 0 is the executable, cached after the
    // first call. Empty when no module has the handle.
    static std::string ModuleFileName(uintptr_t AModuleHandle);
    // The folder of ModuleFileName(AModuleHandle) with a trailing "\".
    static std::string ModuleFilePath(uintptr_t AModuleHandle);
    // The shell's folder dialog titled ACaption with AFolder selected; True and the chosen folder
    // in AFolder when the user confirms a folder with a path, else False and AFolder unchanged.
    static bool FolderBrowseFor(const std::string& ACaption, std::string& AFolder);

    // The last-write time in the packed 32-bit form (date high, time low); -1 when the file does
    // not exist or cannot be opened.
    static int32_t FileAge(const std::string& AFilename);
    // True when the file exists but cannot be opened for reading and writing without sharing.
    static bool FileInUse(const std::string& AFileName);
    // Renames From to Dest through the shell; a Dest without folder stays in From's folder.
    static bool RenameFiles(const std::string& From, std::string Dest);
    // Hands every file under APath to AProcessFileProc, the files of a folder before those of its
    // subfolders.
    static void ProcessFilesRecursively(const std::string& APath, const TProcessFileProc& AProcessFileProc);
    // A new file "uis....tmp" in APath (the temporary folder when empty) is created, and its name
    // with the extension AExt (with its dot) returned; the ".tmp" file stays. Raises Exception
    // with the system's text when no file can be created.
    static std::string GetTmpFileName(const std::string& AExt, const std::string& APath);
    // The path of the shell's special folder CSIDL; empty when the shell does not know it.
    static std::string SHSpecialFolder(int CSIDL);
    // Adds every existing file matching root\filemask as root\name, processes window messages,
    // then with ScanSubFolders scans the subfolders depth first. True when anything was added.
    static bool ScanFolder(std::string root, const std::string& filemask, TStringList& hitlist,
                           bool ScanSubFolders);
    // Starts the command line and waits, without a time limit (Timeout is not used), for its end
    // while window messages are dispatched; True with its exit code in ReturnCode. False with the
    // system's error code when it cannot start; False with ReturnCode unchanged when a quit
    // message arrives first (it stays queued for the application).
    static bool WinExecAndWait32(const std::string& FileName, int Visibility, uint32_t& ReturnCode,
                                 uint32_t Timeout);
    // WinExecAndWait32 of COMSPEC + " /C " + cmdline, hidden or shown normally.
    static bool ExecuteDosCommandAndWait(const std::string& cmdline, bool hidden, uint32_t& ExitCode,
                                         uint32_t Timeout);
    // The first fixed drive as "c:\"; raises Exception "Fixed Drive not found" when there is none.
    static std::string GetFirstFixedDrive();
    // Prints the document through its program on the printer (the default printer when none has
    // that name). Always True.
    static bool PrintDocument(const std::string& ADocFileName, const std::string& APrinterName);
};

// The unit's start-up and shut-down, run by the unit sequence (urUtility): both empty the cached
// temporary folder and executable name.
struct TFileCLUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo FileCLUnit();
