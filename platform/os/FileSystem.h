#pragma once
// Files and folders by name. Names are in the system's form, with "\" between folders; on POSIX
// they are converted at this border ("\" becomes "/", and a leading "\" is the root folder).
// Error codes are in the Windows numbering on both platforms (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 80 file exists, 112 disk full, ...).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The operating system's form of a name in the system's form.
std::string NativePath(std::string_view path);
// The system's form of a name the operating system gave.
std::string SystemPath(std::string_view nativePath);

// The name under which the machine's own programs open a file of that native name: under Wine,
// whose drivers may be the host system's, the host system's name; elsewhere the name itself.
std::string HostFileName(const std::string& nativePath);

// A seam for fault tests: each step below asks the hook first, which lets it run (0) or fails it
// with the error code it returns (a failed rename or delete answers False). A failed close still
// releases the handle. No hook is set by default; setting one is not thread-safe.
enum class TFileStep { Create, OpenAppend, Write, Close, Rename, Delete };
using TFileStepHook = std::function<int(TFileStep step, const std::string& path)>;
void SetFileStepHook(TFileStepHook hook);
// The hook's answer for a step; 0 without a hook. Called by the file operations themselves.
int FileStepFault(TFileStep step, const std::string& path);

bool FileExists(const std::string& path);
// Links are followed.
bool DirectoryExists(const std::string& path);
// Creates the folder and every missing parent; False when it does not exist afterwards.
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
// Fails when the new name exists already.
bool RenameFile(const std::string& oldName, const std::string& newName);

// A regular file opened for writing bytes; a name that holds anything else (a folder, a named
// pipe, a device) fails to open with 5. Each operation returns 0 or an error code.
class TOSFile {
public:
    TOSFile() = default;
    ~TOSFile();
    TOSFile(const TOSFile&) = delete;
    TOSFile& operator=(const TOSFile&) = delete;

    // Creates the file, or empties it when it exists.
    int Create(const std::string& path);
    // Creates a file that does not exist yet; 80 when the name is taken, by a link too.
    int CreateNew(const std::string& path);
    // Opens an existing file for writing at its end.
    int OpenAppend(const std::string& path);
    // All of bytes, or nothing: a write that fails leaves the file at the length it had before.
    int Write(std::string_view bytes);
    int Close();
    bool IsOpen() const { return FHandle != kNoHandle; }

private:
    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t FHandle = kNoHandle;
    std::string FPath;
};
