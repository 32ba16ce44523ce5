/*
 * Implements the buffered text file. Rewrite and Append both go through Open, which needs a name
 * from Assign, closes any open file and resets the buffer and the remembered error. Write and
 * Writeln add converted text to FBuffer. Only line ends and Flush send the buffer to the OS file,
 * and Close sends what is left. A failed buffer write stays in FError, so CheckOutput raises it on
 * every later call until Open resets it.
 */
#include "platform/os/TextFile.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr int kFileNotAssigned = 102;
constexpr int kFileNotOpen = 103;

// Codes not listed get a generic message, e.g. 103 gives "I/O error 103".
std::string InOutErrorMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

} // namespace

void RaiseInOutError(int code) {
    throw EInOutError(InOutErrorMessage(code), code);
}

// Calls FFile.Close directly rather than Close, so no exception leaves the destructor.
TTextFile::~TTextFile() {
    if (IsOpen()) {
        FFile.Close();
    }
}

// Leaves the mode Closed rather than Unassigned, so later Rewrite and Append calls pass the 102
// check.
void TTextFile::Assign(std::string fileName) {
    if (IsOpen()) {
        FFile.Close();
    }
    FFileName = std::move(fileName);
    FBuffer.clear();
    FError = 0;
    FMode = TMode::Closed;
}

void TTextFile::Rewrite() {
    Open(false);
}

void TTextFile::Append() {
    Open(true);
}

void TTextFile::Open(bool append) {
    if (FMode == TMode::Unassigned) {
        RaiseInOutError(kFileNotAssigned);
    }
    // Close writes the old buffer first and can raise before the new file is opened.
    if (IsOpen()) {
        Close();
    }
    const int error = append ? FFile.OpenAppend(FFileName) : FFile.Create(FFileName);
    if (error != 0) {
        RaiseInOutError(error);
    }
    FBuffer.clear();
    FError = 0;
    FMode = TMode::Output;
}

void TTextFile::CheckOutput() const {
    if (!IsOpen()) {
        RaiseInOutError(kFileNotOpen);
    }
    if (FError != 0) {
        RaiseInOutError(FError);
    }
}

void TTextFile::Append(std::string_view text) {
    if (IsAscii(text)) {
        FBuffer.append(text);
    } else {
        FBuffer += Utf8ToAnsi(text);
    }
}

void TTextFile::Write(std::string_view text) {
    CheckOutput();
    Append(text);
}

void TTextFile::Writeln(std::string_view text) {
    CheckOutput();
    Append(text);
    Append("\r\n");
    if (FBuffer.size() >= kBufferSize) {
        WriteBuffer();
    }
}

void TTextFile::WritelnCodePage(std::string_view bytes) {
    CheckOutput();
    FBuffer.append(bytes);
    FBuffer.append("\r\n");
    if (FBuffer.size() >= kBufferSize) {
        WriteBuffer();
    }
}

void TTextFile::Flush() {
    CheckOutput();
    WriteBuffer();
}

// The buffer is cleared even when the write fails, and the error is stored in FError before
// raising.
void TTextFile::WriteBuffer() {
    FError = FFile.Write(FBuffer);
    FBuffer.clear();
    if (FError != 0) {
        RaiseInOutError(FError);
    }
}

void TTextFile::Close() {
    if (!IsOpen()) {
        RaiseInOutError(kFileNotOpen);
    }
    // A remembered error skips the write. The mode becomes Closed before anything is raised, and a
    // write error is raised in preference to a close error.
    const int writeError = FError != 0 ? FError : FFile.Write(FBuffer);
    FBuffer.clear();
    FError = 0;
    const int closeError = FFile.Close();
    FMode = TMode::Closed;
    if (writeError != 0) {
        RaiseInOutError(writeError);
    }
    if (closeError != 0) {
        RaiseInOutError(closeError);
    }
}
