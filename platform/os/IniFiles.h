#pragma once
// An ini file read the way the Windows profile functions read one: section and key names are
// case-insensitive, the first section and the first key of a name win, blanks around names and
// values are dropped and one pair of matching quotes around a value is removed. Lines starting
// with ";" are comments. The file is read once, when the object is made; a missing file reads as
// empty. Its text is in the system's ANSI code page, or UTF-8 after a UTF-8 byte-order mark.

#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(std::string AFileName);
    std::string ClassName() const override { return "TIniFile"; }

    const std::string& FileName() const { return FFileName; }
    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Ident) const;

private:
    struct TEntry {
        std::string Name;
        std::string Value;
    };
    struct TSection {
        std::string Name;
        std::vector<TEntry> Entries;
    };
    void Parse(const std::string& text);
    const TSection* FindSection(const std::string& Section) const;
    const TEntry* FindEntry(const std::string& Section, const std::string& Ident) const;

    std::string FFileName;
    std::vector<TSection> FSections;
};
