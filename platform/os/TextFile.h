#pragma once
// A text file for output in the system's ANSI code page, with the run-time's semantics: bind a
// name with Assign, then Rewrite (create or empty) or Append, Write/Writeln through a 4096-byte
// buffer, Flush, Close. Every failure raises EInOutError with the run-time's message and code,
// e.g. writing to a file that is not open raises "I/O error 103" (code 103).
// Lines end with CR LF on every platform. The buffer goes out at line ends only, so a file written
// line by line holds whole lines. A write of the buffer that fails is remembered: every later
// Write, Writeln, Flush and Close raises it again until the file is opened anew.

#include "platform/os/FileSystem.h"

#include <string>
#include <string_view>

// The run-time's input/output error for a code.
[[noreturn]] void RaiseInOutError(int code);

class TTextFile {
public:
    TTextFile() = default;
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;
    // An open file is closed; a failure then is dropped.
    ~TTextFile();

    void Assign(std::string fileName);
    void Rewrite();
    void Append();
    // Text is UTF-8; it is written in the code page.
    void Write(std::string_view text);
    void Writeln(std::string_view text = {});
    // A line already in the code page, written as it is, then CR LF.
    void WritelnCodePage(std::string_view bytes);
    void Flush();
    void Close();

    bool IsOpen() const { return FMode == TMode::Output; }
    const std::string& FileName() const { return FFileName; }

private:
    enum class TMode { Unassigned, Closed, Output };
    static constexpr std::size_t kBufferSize = 4096;

    void Open(bool append);
    void CheckOutput() const;
    void WriteBuffer();
    void Append(std::string_view text);

    TMode FMode = TMode::Unassigned;
    std::string FFileName;
    std::string FBuffer;
    int FError = 0;
    TOSFile FFile;
};
