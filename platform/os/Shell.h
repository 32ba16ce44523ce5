#pragma once
// The desktop shell: file operations, special folders, file associations, printing through a
// document's program and the folder dialog; names in the system's form (see FileSystem.h).
// POSIX machines here run without a desktop: each call says below what it does there.

#include <optional>
#include <string>

enum class TShellOperation { soDelete, soRename };

struct TShellOptions {
    bool AllowUndo = false; // a deleted object goes to the recycle bin
    bool Silent = false;    // no progress display
};

// The shell's operation on full names of any length, with no confirmation and no owner window;
// ADestination is the new name of a rename. A delete removes the file or folder with its content.
// True when the shell reports success. POSIX, which has no recycle bin: a delete with AllowUndo
// is refused (False) and leaves the object; without it the object is removed; a rename renames
// and fails when the new name exists.
bool ShellOperation(TShellOperation AOperation, const std::string& ASource, const std::string& ADestination,
                    const TShellOptions& AOptions);

// The path of special folder ACsidl without a trailing delimiter, not created when missing; empty
// when the shell does not know it. POSIX: the user's home (5 documents, 40 profile), its
// configuration (26) and data (28) folders by the XDG variables, "\var\lib" (35 common
// application data) and "\opt" (38 program files); no others.
std::string ShellSpecialFolder(int ACsidl);

// The program the system associates with the document ADocument; empty when there is none.
// POSIX: there are no associations, always empty.
std::string AssociatedProgram(const std::string& ADocument);

// Asks the shell to print ADocument with its program's "printto" verb on the printer
// APrinterName, or on the default printer when no installed printer has that name; the window is
// hidden and the shell's answer is not examined. POSIX: no shell and no printers; nothing happens.
void ShellPrintTo(const std::string& ADocument, const std::string& APrinterName);

// The shell's folder dialog rooted at the drives, owned by the active window, titled ACaption,
// with AInitialFolder selected and its OK button always enabled. The confirmed folder's path; none
// when the user cancels or picks a folder without a path. POSIX: no desktop, always none.
std::optional<std::string> BrowseForFolder(const std::string& ACaption, const std::string& AInitialFolder);
