/*
 * Splits file names at the last "\", "/" or ":", so "C:name.txt" has folder part "C:" and name
 * "name.txt". Adding a delimiter always uses "\", while trimming or testing one accepts either
 * separator.
 */
#include "platform/os/FileNames.h"

namespace {

constexpr const char* kDelimiters = "\\/:";

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// The index where the name after the folder part starts, or 0 when the name has no delimiter.
std::size_t NamePart(const std::string& fileName) {
    const std::size_t cut = fileName.find_last_of(kDelimiters);
    return cut == std::string::npos ? 0 : cut + 1;
}

} // namespace

std::string ExtractFilePath(const std::string& AFileName) {
    return AFileName.substr(0, NamePart(AFileName));
}

std::string ExtractFileName(const std::string& AFileName) {
    return AFileName.substr(NamePart(AFileName));
}

std::string ExtractFileExt(const std::string& AFileName) {
    const std::size_t start = NamePart(AFileName);
    // A dot inside the folder part does not count, so "a.b\c" has no extension; "x.tar.gz" gives
    // ".gz".
    const std::size_t dot = AFileName.find_last_of('.');
    return dot == std::string::npos || dot < start ? std::string() : AFileName.substr(dot);
}

std::string ChangeFileExt(const std::string& AFileName, const std::string& AExtension) {
    return AFileName.substr(0, AFileName.size() - ExtractFileExt(AFileName).size()) + AExtension;
}

std::string IncludeTrailingPathDelimiter(const std::string& APath) {
    return !APath.empty() && IsSeparator(APath.back()) ? APath : APath + '\\';
}

std::string ExcludeTrailingPathDelimiter(const std::string& APath) {
    std::string path = APath;
    // A lone "\" is kept, and so is the delimiter of "C:\"; "a\\" becomes "a".
    while (path.size() > 1 && IsSeparator(path.back()) && path[path.size() - 2] != ':')
        path.pop_back();
    return path;
}

bool IsRootFolder(const std::string& AFullName) {
    std::string name = AFullName;
    for (char& ch : name) {
        if (ch == '/')
            ch = '\\';
    }
    while (name.size() > 1 && name.back() == '\\')
        name.pop_back();
    // After trimming, "C:\" and "C:" match alike.
    if (name == "\\" || (name.size() == 2 && name[1] == ':'))
        return true;
    if (name.rfind("\\\\", 0) != 0)
        return false;
    // "\\server" or "\\server\share": at most one delimiter after the server's name.
    const std::size_t share = name.find('\\', 2);
    return share == std::string::npos || name.find('\\', share + 1) == std::string::npos;
}
