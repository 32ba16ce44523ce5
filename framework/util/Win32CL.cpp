/*
 * Implements TWin32CL's class methods, most of them by handing straight on to platform functions.
 * The others add rules of their own: the write probe makes a random file name in the folder of
 * APath, the terminal name falls back from login name to client name to computer name, expansion
 * is refused past 255 characters, and the version resource's two 32-bit words are split into four
 * 16-bit numbers. The methods share no state, only the registry key texts and the path delimiter
 * constants.
 */
#include "framework/util/Win32CL.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/os/Environment.h"
#include "platform/os/OSError.h"
#include "platform/os/Registry.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/ui/Resources.h"

namespace fs = std::filesystem;

namespace {

const TResourceString UserEnvironmentKey = {"Win32CL.UserEnvironmentKey", "Environment"};
const TResourceString SystemEnvironmentKey = {
    "Win32CL.SystemEnvironmentKey", "System\\CurrentControlSet\\Control\\Session Manager\\Environment"};

#ifdef _WIN32
// On Windows the folder part of a path ends at the last backslash, slash or drive colon; elsewhere
// it ends only at a slash.
constexpr char PathDelimiter = '\\';
constexpr const char* PathDelimiters = "\\/:";
#else
constexpr char PathDelimiter = '/';
constexpr const char* PathDelimiters = "/";
#endif

// The cast to unsigned char keeps bytes above 127 valid arguments for std::toupper; each byte is
// converted on its own.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return text;
}

// Any byte up to the space character counts as blank, control characters included. An all-blank
// text gives an empty result. Example: "  pc-7\r\n" gives "PC-7".
std::string TrimmedUpper(const std::string& text) {
    const auto isBlank = [](unsigned char ch) { return ch <= ' '; };
    auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return Upper(first < last ? std::string(first, last) : std::string());
}

// Counts UTF-8 code points by skipping continuation bytes (bit pattern 10xxxxxx). Example: "é"
// takes two bytes and counts as one.
size_t CharacterCount(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](unsigned char ch) { return (ch & 0xC0) != 0x80; }));
}

// Building the path from a u8string makes the bytes be read as UTF-8, whatever the narrow code
// page is.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

std::string TWin32CL::GetModuleName() {
    return ModuleFileName();
}

int TWin32CL::GetColorDepth() {
    return DisplayColorDepth();
}

std::string TWin32CL::GetUser() {
    return CurrentUserName();
}

std::string TWin32CL::GetCompName() {
    return ComputerName();
}

bool TWin32CL::HasWriteAccess(const std::string& APath) {
    try {
        std::random_device random;
        const uint32_t id = static_cast<uint32_t>(random());
        // Example: "C:\data\file.txt" gives the probe "C:\data\<number>.tmp"; "C:x" gives "C:" and
        // then "C:\<number>.tmp"; a path with no delimiter gives "<number>.tmp", relative to the
        // current folder.
        const size_t cut = APath.find_last_of(PathDelimiters);
        std::string probe = cut == std::string::npos ? std::string() : APath.substr(0, cut + 1);
        if (!probe.empty() && probe.back() != PathDelimiter && probe.back() != '/')
            probe += PathDelimiter;
        probe += std::to_string(id) + ".tmp";

        const fs::path file = PathOf(probe);
        // An existing file with the random name gives false, so the probe never overwrites or
        // removes a file it did not create.
        if (fs::exists(file))
            return false;
        bool written;
        {
            // The block closes the stream before the remove below, and written is true only when
            // the file opened and the flush succeeded.
            std::ofstream out(file, std::ios::binary);
            out << "probe";
            written = static_cast<bool>(out.flush());
        }
        std::error_code ignored;
        // A failed remove is ignored; the answer is already known.
        fs::remove(file, ignored);
        return written;
    } catch (...) {
        return false;
    }
}

bool TWin32CL::IsDebuggerAttached() {
    return DebuggerAttached();
}

bool TWin32CL::SetEnvironmentVariable(const std::string& AName, const std::string& AValue, bool User) {
    TRegistry registry(User ? rkCurrentUser : rkLocalMachine);
    // When the key does not open, nothing is written and the process environment stays as it was.
    if (!registry.OpenKey(LoadResString(User ? UserEnvironmentKey : SystemEnvironmentKey), true))
        return false;
    registry.WriteString(AName, AValue);
    SetEnvironmentValue(AName, AValue);
    return true;
}

std::string TWin32CL::TempPath() {
    return TempFolder();
}

std::string TWin32CL::GetTerminal(const std::string& LoginTerminal) {
    if (!LoginTerminal.empty())
        return LoginTerminal;
    if (const std::optional<std::string> client = TerminalClientName()) {
        const std::string name = TrimmedUpper(*client);
        // A client name of "LOCALHOST" is passed over, and the computer's name is used instead.
        if (!name.empty() && name != "LOCALHOST")
            return name;
    }
    // Only the first 15 characters of the computer name are used, trimmed and upper-cased.
    const std::string computer = TrimmedUpper(ComputerName().substr(0, 15));
    return computer.empty() ? "DEFAULT" : computer;
}

std::string TWin32CL::ExpandEnvironmentVars(const std::string& Str) {
    const std::string expanded = ExpandEnvironmentText(Str);
    // Example: an expansion to 300 code points is refused and Str comes back unexpanded; one of
    // 255 code points is accepted.
    return CharacterCount(expanded) < 256 ? expanded : Str;
}

TVersionNumber TWin32CL::GetFileVersion(const std::string& AFileName) {
    TVersionNumber result;
    const std::optional<TFileVersionResource> resource = ReadFileVersionResource(AFileName);
    if (!resource)
        return result;
    // The most significant word holds V1 and V2, the least significant V3 and V4. Example:
    // FileVersionMS 0x00020003 gives V1 = 2 and V2 = 3. Without fixed info the numbers stay zero,
    // but the two texts are still copied.
    if (resource->HasFixedInfo) {
        result.V1 = static_cast<uint16_t>(resource->FileVersionMS >> 16);
        result.V2 = static_cast<uint16_t>(resource->FileVersionMS & 0xFFFF);
        result.V3 = static_cast<uint16_t>(resource->FileVersionLS >> 16);
        result.V4 = static_cast<uint16_t>(resource->FileVersionLS & 0xFFFF);
    }
    result.Comments = resource->Comments;
    result.SubVersionRevision = resource->SubVersionRevision;
    return result;
}

std::optional<TProcessEntry> TWin32CL::ProcessEntryFromHandle(TWindowHandle AHandle) {
    return ProcessOfWindow(AHandle);
}

TWindowHandle TWin32CL::HandleFromExeFileName(const std::string& AFileName) {
    const std::string wanted = Upper(AFileName);
    // Windows are tried in the order TopLevelWindows gives them; a window whose process cannot be
    // found is skipped.
    for (TWindowHandle window : TopLevelWindows()) {
        const std::optional<TProcessEntry> entry = ProcessEntryFromHandle(window);
        if (entry && Upper(entry->ExeFile) == wanted)
            return window;
    }
    return 0;
}

void TWin32CL::LoadImagesFromRessource(TImageList& AImageList, const TStrings& AStringList) {
    for (int i = 0; i < AStringList.Count(); ++i) {
        // Each name gets its own BeginUpdate; the local guard's destructor calls EndUpdate even
        // when LoadBitmapResource raises, so the list is never left inside an update.
        AImageList.BeginUpdate();
        struct TEndUpdate {
            TImageList& List;
            ~TEndUpdate() { List.EndUpdate(); }
        } endUpdate{AImageList};
        AImageList.Add(LoadBitmapResource(AStringList.Strings(i)));
    }
}

bool TWin32CL::ForceForegroundWindow(TWindowHandle AHandle) {
    ForceWindowToForeground(AHandle);
    return true;
}

void TWin32CL::RaiseLastOSError(const std::string& AClass, const std::string& AProcedure,
                                const std::string& ADescription, const std::string& AMethod,
                                const std::string& ALib) {
    try {
        ::RaiseLastOSError();
    } catch (const Exception& e) {
        // The system error is caught only to take its text; the message's method part is added
        // when either AMethod or ALib is non-empty.
        if (!ALib.empty() || !AMethod.empty())
            throw ECorvaneException::CreateFmt(AClass, AProcedure, "%s: %s\rmethod %s in %s library.",
                                               {ADescription, e.Message(), AMethod, ALib});
        throw ECorvaneException::CreateFmt(AClass, AProcedure, "%s: %s", {ADescription, e.Message()});
    }
}
