/*
 * Gives the shell calls their POSIX behaviour on std::filesystem and the environment. Deletes
 * remove whole trees, renames go through RenameFile, and special folders come from HOME and the
 * XDG variables. The call converts each name to a native path before std::filesystem sees it.
 */
#include "platform/os/Shell.h"

#include <filesystem>
#include <system_error>

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"

namespace {

namespace fs = std::filesystem;

std::string HomeFolder(const std::string& ASubFolder) {
    const std::optional<std::string> home = EnvironmentValue("HOME");
    // An unset or empty HOME gives no folder rather than a path relative to the working directory.
    if (!home || home->empty())
        return {};
    return ASubFolder.empty() ? SystemPath(*home) : SystemPath(*home + "/" + ASubFolder);
}

std::string XdgFolder(const char* AVariable, const std::string& AHomeDefault) {
    const std::optional<std::string> value = EnvironmentValue(AVariable);
    // A set, non-empty variable wins; otherwise the folder under HOME is used, e.g.
    // XDG_CONFIG_HOME unset with HOME=/home/u gives /home/u/.config in the system's form.
    return value && !value->empty() ? SystemPath(*value) : HomeFolder(AHomeDefault);
}

} // namespace

bool ShellOperation(TShellOperation AOperation, const std::string& ASource, const std::string& ADestination,
                    const TShellOptions& AOptions) {
    const fs::path source(NativePath(ASource));
    std::error_code error;
    if (AOperation == TShellOperation::soRename)
        return RenameFile(ASource, ADestination);
    // symlink_status counts a dangling link as existing, so the link itself can be removed; a
    // missing source answers false.
    if (AOptions.AllowUndo || !fs::exists(fs::symlink_status(source, error)))
        return false;
    // remove_all deletes a link itself, not what it points to.
    fs::remove_all(source, error);
    return !error;
}

std::string ShellSpecialFolder(int ACsidl) {
    switch (ACsidl) {
    case 5:
    case 40:
        return HomeFolder("");
    case 26:
        return XdgFolder("XDG_CONFIG_HOME", ".config");
    case 28:
        return XdgFolder("XDG_DATA_HOME", ".local/share");
    case 35:
        return "\\var\\lib";
    case 38:
        return "\\opt";
    default:
        return {};
    }
}

std::string AssociatedProgram(const std::string&) {
    return {};
}

void ShellPrintTo(const std::string&, const std::string&) {}

std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) {
    return std::nullopt;
}
