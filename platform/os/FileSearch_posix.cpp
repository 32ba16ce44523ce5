/*
 * Lists a folder with opendir and readdir, keeps the names that MatchesMask accepts for the
 * pattern's name part, and fills in each entry's flags and size from lstat and stat on the entry's
 * full native name. A pattern without a folder lists the current folder.
 */
#include "platform/os/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/os/FileNames.h"
#include "platform/os/FileSystem.h"

std::vector<TFoundEntry> FindEntries(const std::string& APattern) {
    const std::string folder = ExtractFilePath(APattern);
    const std::string mask = ExtractFileName(APattern);
    const std::string nativeFolder = folder.empty() ? std::string("./") : NativePath(folder);
    std::vector<TFoundEntry> result;
    DIR* dir = opendir(nativeFolder.c_str());
    if (dir == nullptr)
        return result;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!MatchesMask(name, mask))
            continue;
        TFoundEntry found{name};
        struct stat info {};
        // Adds a "/" only when the folder does not already end with one, so a folder "./" gives
        // "./name".
        const std::string full = nativeFolder + (nativeFolder.back() == '/' ? "" : "/") + name;
        found.IsLink = lstat(full.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        // stat follows a link to its target, which gives IsDirectory and Size; for a dangling link
        // stat fails and lstat describes the link itself.
        if (stat(full.c_str(), &info) == 0 || lstat(full.c_str(), &info) == 0) {
            found.IsDirectory = S_ISDIR(info.st_mode);
            found.Size = found.IsDirectory ? 0 : static_cast<uint64_t>(info.st_size);
        }
        result.push_back(found);
    }
    closedir(dir);
    return result;
}
