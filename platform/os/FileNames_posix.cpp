/*
 * Handles names in the "\" form, where a leading "\" is the root. ExpandFileName puts
 * GetCurrentDir in front of a relative name and folds "." and ".." by text alone, without looking
 * at the disk.
 */
#include "platform/os/FileNames.h"

#include <vector>

#include "platform/os/Process.h"

bool StartsAtDriveRoot(const std::string& AFileName) {
    return !AFileName.empty() && AFileName[0] == '\\' && (AFileName.size() == 1 || AFileName[1] != '\\');
}

std::string ExpandFileName(const std::string& AFileName) {
    if (AFileName.empty())
        return {};
    const bool absolute = AFileName.front() == '\\' || AFileName.front() == '/';
    const std::string full = absolute ? AFileName : IncludeTrailingPathDelimiter(GetCurrentDir()) + AFileName;
    std::vector<std::string> parts;
    std::string part;
    const auto flush = [&parts, &part] {
        // A ".." at the root is dropped, so "\..\a" gives "\a".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char ch : full) {
        if (ch == '\\' || ch == '/')
            flush();
        else
            part += ch;
    }
    // Checked before the last flush empties part. "\x\y\.." drops y and gives "\x\", keeping the
    // trailing delimiter.
    const bool trailing = full.back() == '\\' || full.back() == '/' || part == "." || part == "..";
    flush();
    std::string result;
    for (const std::string& name : parts)
        result += '\\' + name;
    // A name that folds to nothing becomes the root "\".
    if (result.empty() || trailing)
        result += '\\';
    return result;
}
