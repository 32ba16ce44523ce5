/*
 * Implements the file layer over POSIX calls: names become native by turning "\" into "/", errno
 * values map to the Windows numbering, and TOSFile keeps a file descriptor in FHandle. Create,
 * OpenAppend, Write, Rename and Delete ask FileStepFault before they change anything and return
 * its code when it is not 0; Close asks it only after the descriptor is released.
 */
#include "platform/os/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True for a name with no "/" or with only the root "/"; otherwise checks the part before the last
// "/", so "/a/b/c" checks "/a/b". This is how ENOENT is split into 2 and 3.
bool ParentExists(const std::string& nativePath) {
    const auto slash = nativePath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    struct stat info {};
    return stat(nativePath.substr(0, slash).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Unlisted errno values all become 29. Callers without a name pass an empty one, and then ENOENT
// gives 2.
int ErrorCode(int error, const std::string& nativePath) {
    switch (error) {
    case ENOENT:
        return ParentExists(nativePath) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case EEXIST:
        return 80;
    case ETXTBSY:
        return 32;
    case ENOSPC:
    case EDQUOT:
        return 112;
    default:
        return 29; // write fault
    }
}

// Opens without waiting: a named pipe without a reader fails at once instead of blocking, and
// one with a reader is refused as any file that is not a regular one.
int OpenWith(std::intptr_t& handle, const std::string& path, int flags) {
    const std::string native = NativePath(path);
    // O_NONBLOCK keeps a named pipe from blocking the open; the mode 0666 is reduced by the umask.
    const int fd = open(native.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        // ENXIO is what a non-blocking write open of a pipe with no reader gives, and it is
        // reported as 5.
        return errno == ENXIO ? 5 : ErrorCode(errno, native);
    }
    struct stat info {};
    // Setting the status flags to just O_APPEND or to nothing also drops O_NONBLOCK for later
    // writes while keeping append mode.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
        close(fd);
        return 5;
    }
    handle = fd;
    return 0;
}

} // namespace

// Only the separators change, so "\tmp\x" becomes "/tmp/x", which starts at the root.
std::string NativePath(std::string_view path) {
    std::string native(path);
    for (char& ch : native) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    return native;
}

std::string SystemPath(std::string_view nativePath) {
    std::string path(nativePath);
    for (char& ch : path) {
        if (ch == '/') {
            ch = '\\';
        }
    }
    return path;
}

std::string HostFileName(const std::string& nativePath) {
    return nativePath;
}

// stat follows links, so a dangling link counts as missing and anything that is not a folder (a
// pipe or a device too) counts as a file.
bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Trailing "/" are dropped except for a lone "/". The loop starts its search at 1 so that a
// leading root "/" is not tried as an empty name. "a/b/c" runs mkdir on "a", "a/b", then "a/b/c";
// mkdir errors are ignored and only the final DirectoryExists decides.
bool ForceDirectories(const std::string& path) {
    std::string native = NativePath(path);
    while (native.size() > 1 && native.back() == '/') {
        native.pop_back();
    }
    if (native.empty()) {
        return false;
    }
    for (std::size_t pos = native.find('/', 1); pos != std::string::npos; pos = native.find('/', pos + 1)) {
        mkdir(native.substr(0, pos).c_str(), 0777);
    }
    mkdir(native.c_str(), 0777);
    return DirectoryExists(path);
}

// Folders and missing names fail before the hook is asked.
bool DeleteFile(const std::string& path) {
    return FileExists(path) && FileStepFault(TFileStep::Delete, path) == 0 &&
           unlink(NativePath(path).c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    const std::string target = NativePath(newName);
    struct stat info {};
    // lstat refuses any entry at the new name, a dangling link included, because std::rename would
    // replace it.
    if (lstat(target.c_str(), &info) == 0 || FileStepFault(TFileStep::Rename, oldName) != 0) {
        return false;
    }
    return std::rename(NativePath(oldName).c_str(), target.c_str()) == 0;
}

TOSFile::~TOSFile() {
    Close();
}

// Closing first releases a handle left from an earlier open. FPath is stored before the hook so
// that the hook, and later Write and Close, see this name.
int TOSFile::Create(const std::string& path) {
    Close();
    FPath = path;
    const int fault = FileStepFault(TFileStep::Create, path);
    return fault != 0 ? fault : OpenWith(FHandle, path, O_CREAT | O_TRUNC);
}

int TOSFile::CreateNew(const std::string& path) {
    Close();
    // O_EXCL also refuses a link at the name, dangling or not.
    return OpenWith(FHandle, path, O_CREAT | O_EXCL);
}

int TOSFile::OpenAppend(const std::string& path) {
    Close();
    FPath = path;
    const int fault = FileStepFault(TFileStep::OpenAppend, path);
    return fault != 0 ? fault : OpenWith(FHandle, path, O_APPEND);
}

int TOSFile::Write(std::string_view bytes) {
    if (!IsOpen()) {
        return 6; // invalid handle
    }
    if (const int fault = FileStepFault(TFileStep::Write, FPath); fault != 0) {
        return fault;
    }
    const int fd = static_cast<int>(FHandle);
    // The offset before writing; when a write fails, the file is cut back to it and the offset is
    // set back there. A failed lseek gives -1, which skips that step.
    const off_t start = lseek(fd, 0, SEEK_CUR);
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // An interrupted write is retried with the same bytes.
            if (errno == EINTR) {
                continue;
            }
            const int error = ErrorCode(errno, {});
            if (start >= 0 && ftruncate(fd, start) == 0) {
                lseek(fd, start, SEEK_SET);
            }
            return error;
        }
        // A short write leaves the rest in bytes for the next round of the loop.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int TOSFile::Close() {
    if (!IsOpen()) {
        return 0;
    }
    const int fd = static_cast<int>(FHandle);
    // FHandle is cleared before close, so the object counts as closed even when close reports an
    // error.
    FHandle = kNoHandle;
    const int error = close(fd) == 0 ? 0 : ErrorCode(errno, {});
    return error != 0 ? error : FileStepFault(TFileStep::Close, FPath);
}
