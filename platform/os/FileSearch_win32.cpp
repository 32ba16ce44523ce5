/*
 * Lists matches with FindFirstFileW and FindNextFileW, which apply the wildcards and the case
 * rules themselves, and converts each name from UTF-16; no match or a missing folder gives an
 * empty list.
 */
#include "platform/os/FileSearch.h"

#include <windows.h>

#include "platform/os/Win32Text.h"

std::vector<TFoundEntry> FindEntries(const std::string& APattern) {
    std::vector<TFoundEntry> result;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(ToWide(APattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return result;
    do {
        TFoundEntry found{FromWide(data.cFileName)};
        found.IsDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        found.IsLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
        found.Size = found.IsDirectory ? 0 : (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        result.push_back(found);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return result;
}
