/*
 * Each file name given goes through NativePath before it reaches the system, and failures leave
 * the reason in errno. TDescriptor closes descriptors on every return path without disturbing that
 * errno. Copying goes through a 64 KiB buffer and then sets the source's times. Moving tries
 * rename and falls back to copy and unlink across file systems. Sharing modes, DOS dates, unique
 * temporary names and drives are emulated with locks, local time, an O_EXCL counting loop and a
 * single root.
 */
#include "platform/os/FileOperations.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/FileNames.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"

namespace {

// Closes a descriptor when it goes out of scope, keeping errno.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    ~TDescriptor() {
        if (FFd >= 0) {
            // Saved so the reason a call failed survives the close.
            const int saved = errno;
            close(FFd);
            errno = saved;
        }
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }

private:
    int FFd;
};

// Short writes continue from where they stopped, and EINTR is retried on both sides. Any other
// error returns false with errno set.
bool CopyContent(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

} // namespace

bool CopyFileTo(const std::string& ASource, const std::string& ATarget, bool AFailIfExists) {
    const std::string target = NativePath(ATarget);
    TDescriptor source(open(NativePath(ASource).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!source.IsOpen() || fstat(source.Get(), &info) != 0)
        return false;
    // Only regular files are copied; folders and devices fail with EISDIR.
    if (!S_ISREG(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    struct stat existing {};
    // Same device and inode means the target is the source itself, perhaps under another name.
    if (stat(target.c_str(), &existing) == 0 && existing.st_dev == info.st_dev &&
        existing.st_ino == info.st_ino) {
        // Copying a file onto itself would empty it.
        errno = EINVAL;
        return false;
    }
    // O_EXCL makes the open fail with EEXIST when the target exists; otherwise an existing target
    // is truncated. The new file's permission bits come from the source, reduced by the umask.
    const int mode = O_WRONLY | O_CREAT | O_CLOEXEC | (AFailIfExists ? O_EXCL : O_TRUNC);
    TDescriptor copy(open(target.c_str(), mode, info.st_mode & 0777));
    if (!copy.IsOpen())
        return false;
    // Access and modification times, set only after the content is written, because writing would
    // change them.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    if (CopyContent(source.Get(), copy.Get()) && futimens(copy.Get(), times) == 0)
        return true;
    // A target whose copy failed is removed so no partial file remains.
    unlink(target.c_str());
    return false;
}

bool MoveFileTo(const std::string& ASource, const std::string& ATarget) {
    const std::string target = NativePath(ATarget);
    struct stat info {};
    // lstat also counts a dangling symbolic link as an existing target, which rename would
    // otherwise replace.
    if (lstat(target.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    if (std::rename(NativePath(ASource).c_str(), target.c_str()) == 0)
        return true;
    // EXDEV means the names are on different file systems, so the file is copied with O_EXCL and
    // the source is deleted. If the source cannot be deleted, the copy is removed again.
    if (errno != EXDEV || !CopyFileTo(ASource, ATarget, true))
        return false;
    if (unlink(NativePath(ASource).c_str()) == 0)
        return true;
    unlink(target.c_str());
    return false;
}

bool ClearFileAttributes(const std::string& AFileName) {
    const std::string native = NativePath(AFileName);
    struct stat info {};
    // Keeps every other mode bit, setuid and sticky included, and adds write permission for the
    // owner.
    return stat(native.c_str(), &info) == 0 && chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

bool CanOpenForReading(const std::string& AFileName) {
    TDescriptor file(open(NativePath(AFileName).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Windows opens no folder as a file.
    return file.IsOpen() && fstat(file.Get(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool CanOpenExclusively(const std::string& AFileName) {
    TDescriptor file(open(NativePath(AFileName).c_str(), O_RDWR | O_CLOEXEC));
    if (!file.IsOpen())
        return false;
    // Neither a whole-file lock of another open nor a record lock of another process.
    struct flock probe {};
    // l_start and l_len stay 0 from the value initialisation, so the probe covers the whole file.
    // This process's own record locks never conflict, and the flock taken here is released when
    // the descriptor closes.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && fcntl(file.Get(), F_GETLK, &probe) == 0 &&
           probe.l_type == F_UNLCK;
}

std::optional<int32_t> FileDosDateTime(const std::string& AFileName) {
    TDescriptor file(open(NativePath(AFileName).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || fstat(file.Get(), &info) != 0)
        return std::nullopt;
    std::tm local{};
    if (localtime_r(&info.st_mtim.tv_sec, &local) == nullptr)
        return std::nullopt;
    const int year = local.tm_year + 1900;
    // 2107 is 1980 + 127, the largest year the 7 date bits can hold.
    if (year < 1980 || year > 2107)
        return std::nullopt;
    const auto date = static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Example: 14:30:45 gives (14 << 11) | (30 << 5) | 22 = 29654; the seconds lose their lowest
    // bit.
    const auto time = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    // From a year offset of 64 onward, the top bit is set and the int32_t result is negative.
    return static_cast<int32_t>((date << 16) | time);
}

std::string CreateUniqueTempFile(const std::string& AFolder, const std::string& APrefix) {
    // As Windows does: four hex digits from a starting number that counts up until a name is
    // free, 0 skipped.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string folder = IncludeTrailingPathDelimiter(AFolder);
    // Mixing the clock with the process id lets different processes start counting at different
    // points; the value wraps within 16 bits below.
    const auto start = static_cast<unsigned>(time(nullptr)) ^ static_cast<unsigned>(getpid());
    // Every 16-bit value is tried once. Example: prefix "ab" and number 0x1F give "ab001F.tmp".
    // When all are taken, the result is empty with EEXIST.
    for (unsigned step = 0; step < 0x10000u; ++step) {
        const unsigned unique = (start + step) & 0xFFFFu;
        if (unique == 0)
            continue;
        std::string name = folder + APrefix;
        for (int shift = 12; shift >= 0; shift -= 4)
            name += kHex[(unique >> shift) & 0xFu];
        name += ".tmp";
        const int fd = open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        // Any error other than a name already in use, such as a missing folder, stops at once with
        // errno kept.
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

std::vector<std::string> FixedDriveRoots() {
    return {"\\"};
}

std::string LoadedModuleFileName(uintptr_t AModule) {
    if (AModule == 0)
        return ExeFileName();
    link_map* map = nullptr;
    // A failed dlinfo, or a missing or empty l_name, gives an empty result.
    if (dlinfo(reinterpret_cast<void*>(AModule), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr || *map->l_name == '\0')
        return {};
    char resolved[PATH_MAX];
    // realpath resolves links and relative parts; if it fails, the loader's name is used as it
    // stands.
    return SystemPath(realpath(map->l_name, resolved) != nullptr ? resolved : map->l_name);
}
