/*
 * Reads the whole file at construction, turns its bytes into UTF-8 text, and parses it into an
 * ordered list of sections, each with an ordered list of entries. Lookups search these lists from
 * the front with an ASCII-only case fold, so the first section or key of a name is the one found.
 */
#include "platform/os/IniFiles.h"

#include "platform/os/FileSystem.h"
#include "platform/rtl/CodePage.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Only spaces and tabs count as blanks; other whitespace stays in names and values.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string TrimBlanks(const std::string& s) {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && IsBlank(s[first]))
        ++first;
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// Folds ASCII letters only; bytes of UTF-8 sequences compare exactly.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Needs the same quote at both ends and at least two characters: "'x'" gives "x", while "\"x'" and
// a lone quote stay as they are.
std::string Unquote(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A file that cannot be opened reads as no bytes, which parses to no sections.
std::string ReadFileBytes(const std::string& fileName) {
    std::ifstream in(NativePath(fileName), std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's text as UTF-8.
std::string DecodeText(const std::string& bytes) {
    // Without a byte-order mark the bytes are taken as ANSI and converted.
    static const std::string kUtf8Bom = "\xEF\xBB\xBF";
    if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0)
        return bytes.substr(kUtf8Bom.size());
    return AnsiToUtf8(bytes);
}

} // namespace

TIniFile::TIniFile(std::string AFileName) : FFileName(std::move(AFileName)) {
    Parse(DecodeText(ReadFileBytes(FFileName)));
}

// Lines are split on "\n" with a trailing "\r" dropped, so CRLF files parse too. Each header
// appends a new section, even when its name repeats. A key line splits at its first "=", so "a =
// 'b=c'" gives the key "a" and the value "b=c". Key lines before any header and lines without "="
// are skipped.
void TIniFile::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    TSection* current = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Without "]" the section name is the rest of the line; text after "]" is ignored, so
            // "[ Main ] x" names "Main".
            const size_t close = line.find(']');
            const std::string name =
                TrimBlanks(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            FSections.push_back({name, {}});
            // current is reset after each push_back into FSections, so a reallocation never leaves
            // it stale; entries go into the section's own vector.
            current = &FSections.back();
            continue;
        }
        const size_t eq = line.find('=');
        if (current == nullptr || eq == std::string::npos)
            continue;
        current->Entries.push_back(
            {TrimBlanks(line.substr(0, eq)), Unquote(TrimBlanks(line.substr(eq + 1)))});
    }
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& Section) const {
    for (const TSection& s : FSections)
        if (SameName(s.Name, Section))
            return &s;
    return nullptr;
}

const TIniFile::TEntry* TIniFile::FindEntry(const std::string& Section, const std::string& Ident) const {
    const TSection* section = FindSection(Section);
    if (section == nullptr)
        return nullptr;
    for (const TEntry& e : section->Entries)
        if (SameName(e.Name, Ident))
            return &e;
    return nullptr;
}

// A key that exists with an empty value gives the empty text, not Default.
std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    const TEntry* entry = FindEntry(Section, Ident);
    return entry == nullptr ? Default : entry->Value;
}

bool TIniFile::SectionExists(const std::string& Section) const {
    return FindSection(Section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
    return FindEntry(Section, Ident) != nullptr;
}
