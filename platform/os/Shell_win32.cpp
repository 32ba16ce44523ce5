/*
 * Carries out the shell calls through the Win32 shell API. File operations pass double-terminated
 * name lists to SHFileOperationW. Printing reads the device, driver and port of the named or
 * default printer and hands them as quoted parameters to the printto verb. The folder dialog roots
 * at the drives and preselects a folder through a callback. Strings given to the API as pointers
 * are kept in locals for as long as a call uses them.
 */
#include "platform/os/Shell.h"

#include <vector>
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <winspool.h>

#include "platform/os/FileNames.h"
#include "platform/os/Win32Text.h"

namespace {

// Shell name lists end with two terminators.
std::wstring NameList(const std::string& name) {
    std::wstring list = ToWide(name);
    // ToWide's string already ends in one zero; this second one ends the list, so "a.txt" lies in
    // memory as a.txt\0\0.
    list.push_back(L'\0');
    return list;
}

struct TPrinterNames {
    std::wstring Device;
    std::wstring Driver;
    std::wstring Port;
};

bool ReadPrinter(const std::wstring& name, TPrinterNames& names) {
    HANDLE printer = nullptr;
    // OpenPrinterW takes a non-const name, hence the copy.
    std::wstring device = name;
    if (!OpenPrinterW(device.data(), &printer, nullptr))
        return false;
    DWORD needed = 0;
    // Asked first with no buffer only to learn the size of the level-2 info; the strings read
    // afterwards point into buffer, so they stay valid after ClosePrinter.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    const bool ok = needed > 0 && GetPrinterW(printer, 2, buffer.data(), needed, &needed);
    ClosePrinter(printer);
    if (!ok)
        return false;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    names.Device = info->pPrinterName != nullptr ? info->pPrinterName : L"";
    names.Driver = info->pDriverName != nullptr ? info->pDriverName : L"";
    names.Port = info->pPortName != nullptr ? info->pPortName : L"";
    return true;
}

// Falls back to the default printer when the name is empty or not installed; with no default
// either, all three names stay empty.
TPrinterNames SelectPrinter(const std::string& name) {
    TPrinterNames names;
    if (!name.empty() && ReadPrinter(ToWide(name), names))
        return names;
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    // The size from the first call already counts the terminator; the extra character is a margin.
    std::vector<wchar_t> defaultName(size + 1);
    if (size > 0 && GetDefaultPrinterW(defaultName.data(), &size))
        ReadPrinter(defaultName.data(), names);
    return names;
}

// On initialization, selects the folder whose path came through lParam; every message then enables
// OK again so a folder without a file-system path can still be confirmed.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM initialFolder) {
    if (message == BFFM_INITIALIZED)
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, initialFolder);
    SendMessageW(dialog, BFFM_ENABLEOK, 0, TRUE);
    return 0;
}

} // namespace

bool ShellOperation(TShellOperation AOperation, const std::string& ASource, const std::string& ADestination,
                    const TShellOptions& AOptions) {
    const std::wstring from = NameList(ASource);
    const std::wstring to = NameList(ADestination);
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = nullptr;
    operation.wFunc = AOperation == TShellOperation::soDelete ? FO_DELETE : FO_RENAME;
    operation.pFrom = from.c_str();
    // Only a rename gets a destination list.
    operation.pTo = AOperation == TShellOperation::soDelete ? nullptr : to.c_str();
    FILEOP_FLAGS flags = FOF_NOCONFIRMATION;
    if (AOptions.AllowUndo)
        flags |= FOF_ALLOWUNDO;
    if (AOptions.Silent)
        flags |= FOF_SILENT;
    // A rename may need to create a destination folder; this flag creates it without asking.
    if (AOperation != TShellOperation::soDelete)
        flags |= FOF_NOCONFIRMMKDIR;
    operation.fFlags = flags;
    // Success needs both a zero return and no aborted operation.
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

std::string ShellSpecialFolder(int ACsidl) {
    wchar_t path[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, ACsidl, FALSE))
        return {};
    return FromWide(path);
}

std::string AssociatedProgram(const std::string& ADocument) {
    wchar_t program[MAX_PATH + 1] = {};
    const HINSTANCE found = FindExecutableW(ToWide(ExtractFileName(ADocument)).c_str(),
                                            ToWide(ExtractFilePath(ADocument)).c_str(), program);
    // Values up to 32 are error codes, not a module handle.
    if (reinterpret_cast<INT_PTR>(found) <= 32)
        return {};
    return FromWide(program);
}

void ShellPrintTo(const std::string& ADocument, const std::string& APrinterName) {
    const TPrinterNames printer = SelectPrinter(APrinterName);
    // The parameters take the form "device" "driver" "port", each quoted so names with spaces stay
    // whole.
    const std::wstring parameters =
        L"\"" + printer.Device + L"\" \"" + printer.Driver + L"\" \"" + printer.Port + L"\"";
    ShellExecuteW(nullptr, L"printto", ToWide(ADocument).c_str(), parameters.c_str(), nullptr, SW_HIDE);
}

std::optional<std::string> BrowseForFolder(const std::string& ACaption, const std::string& AInitialFolder) {
    PIDLIST_ABSOLUTE drives = nullptr;
    // On failure pidlRoot stays null and the dialog is rooted at the desktop instead.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)))
        drives = nullptr;
    const std::wstring caption = ToWide(ACaption);
    const std::wstring initial = ToWide(AInitialFolder);
    BROWSEINFOW info{};
    info.hwndOwner = GetActiveWindow();
    info.pidlRoot = drives;
    info.lpszTitle = caption.c_str();
    info.lpfn = BrowseCallback;
    // initial must outlive SHBrowseForFolderW because the callback reads this pointer during the
    // dialog.
    info.lParam = reinterpret_cast<LPARAM>(initial.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    std::optional<std::string> result;
    wchar_t path[MAX_PATH + 1] = {};
    if (chosen != nullptr && SHGetPathFromIDListW(chosen, path))
        result = FromWide(path);
    // CoTaskMemFree accepts null, so both item lists are freed whatever the dialog returned.
    CoTaskMemFree(chosen);
    CoTaskMemFree(drives);
    return result;
}
