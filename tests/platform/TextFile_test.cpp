/*
 * Exercises TTextFile inside a scratch current folder: buffered writing, conversion to single-byte
 * text, Rewrite versus Append, backslash paths, and the I/O errors wrong call orders raise. A file
 * must be assigned before Rewrite or Append and opened before Write, Flush or Close. Each broken
 * order raises EInOutError with a code and message, which the parameterised cases check one by
 * one.
 */
#include "platform/os/TextFile.h"

#include "platform/rtl/Exception.h"
#include "support/TempFolder.h"

#include <functional>

namespace {

// An empty subclass gives the suite the name TextFile while reusing the temp-folder setup.
class TextFile : public TTempFolderTest {};

// Nothing reaches disk before Flush.
TEST_F(TextFile, WritesLinesInTheCodePageThroughItsBuffer) {
    TTextFile file;
    file.Assign("out.txt");
    file.Rewrite();
    file.Writeln("Ærø");
    file.Write("x");
    EXPECT_EQ(ReadFile("out.txt"), "");
    file.Flush();
    // Æ and ø each become one byte and Writeln adds CRLF, so 6 bytes are on disk.
    EXPECT_EQ(ReadFile("out.txt"), "\xC6r\xF8\r\nx");
    file.Write(std::string(5000, 'y'));
    EXPECT_EQ(ReadFile("out.txt").size(), 6u) << "a full buffer waits for the line's end";
    // The Writeln pushes out everything buffered: 6 + 5000 + "z" + CRLF = 5009 bytes.
    file.Writeln("z");
    EXPECT_EQ(ReadFile("out.txt").size(), 5009u);
    // Close flushes the pending "z", giving 5010, and leaves the file closed.
    file.Write("z");
    file.Close();
    EXPECT_EQ(ReadFile("out.txt").size(), 5010u);
    EXPECT_FALSE(file.IsOpen());
}

// Append keeps the existing "old" and writes after it, while Rewrite truncates to empty even when
// nothing is written.
TEST_F(TextFile, RewriteEmptiesAndAppendContinues) {
    std::ofstream("out.txt") << "old";
    TTextFile file;
    file.Assign("out.txt");
    file.Append();
    file.Write("+more");
    file.Close();
    EXPECT_EQ(ReadFile("out.txt"), "old+more");
    file.Rewrite();
    file.Close();
    EXPECT_EQ(ReadFile("out.txt"), "");
}

// The backslash is taken as a folder separator, so on POSIX the file lands in sub/.
TEST_F(TextFile, TakesBackslashesAsFolderSeparators) {
    std::filesystem::create_directory("sub");
    TTextFile file;
    file.Assign("sub\\out.txt");
    file.Rewrite();
    file.Close();
    EXPECT_TRUE(std::filesystem::exists("sub/out.txt"));
}

// One error scenario: a name for the test id, the calls to make on a fresh TTextFile, and the
// expected code and message.
struct TErrorCase {
    std::string Name;
    std::function<void(TTextFile&)> Steps;
    int Code;
    std::string Message;
};

// Lets gtest print a case by its name rather than dumping the std::function's bytes.
void PrintTo(const TErrorCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class TextFileErrors : public TTempFolderTest, public ::testing::WithParamInterface<TErrorCase> {};

// FAIL ends the test body when the steps finish without throwing.
TEST_P(TextFileErrors, RaiseTheRunTimesInputOutputError) {
    TTextFile file;
    try {
        GetParam().Steps(file);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, GetParam().Code);
        EXPECT_EQ(error.Message(), GetParam().Message);
    }
}

// The expected codes are 103 for writing, flushing or closing a file that is not open (a second
// Close included), and 102 for Rewrite without Assign. They are 2 when Append's file is missing, 3
// when a folder on the path is missing or is a plain file, and 5 when the name is a folder. Only
// 102 and 103 use the generic "I/O error N" text. The final lambda names each instance by its
// Name.
INSTANTIATE_TEST_SUITE_P(Steps, TextFileErrors,
                         ::testing::Values(TErrorCase{"WriteUnassigned", [](TTextFile& F) { F.Write("x"); },
                                                      103, "I/O error 103"},
                                           TErrorCase{"WriteClosed",
                                                      [](TTextFile& F) {
                                                          F.Assign("out.txt");
                                                          F.Writeln("x");
                                                      },
                                                      103, "I/O error 103"},
                                           TErrorCase{"FlushClosed",
                                                      [](TTextFile& F) {
                                                          F.Assign("out.txt");
                                                          F.Flush();
                                                      },
                                                      103, "I/O error 103"},
                                           TErrorCase{"CloseTwice",
                                                      [](TTextFile& F) {
                                                          F.Assign("out.txt");
                                                          F.Rewrite();
                                                          F.Close();
                                                          F.Close();
                                                      },
                                                      103, "I/O error 103"},
                                           TErrorCase{"RewriteUnassigned", [](TTextFile& F) { F.Rewrite(); },
                                                      102, "I/O error 102"},
                                           TErrorCase{"AppendMissing",
                                                      [](TTextFile& F) {
                                                          F.Assign("missing.txt");
                                                          F.Append();
                                                      },
                                                      2, "File not found"},
                                           TErrorCase{"RewriteInMissingFolder",
                                                      [](TTextFile& F) {
                                                          F.Assign("no\\such\\folder\\out.txt");
                                                          F.Rewrite();
                                                      },
                                                      3, "Invalid filename"},
                                           TErrorCase{"RewriteBelowAFile",
                                                      [](TTextFile& F) {
                                                          std::ofstream("plain") << "file";
                                                          F.Assign("plain\\out.txt");
                                                          F.Rewrite();
                                                      },
                                                      3, "Invalid filename"},
                                           TErrorCase{"RewriteAFolder",
                                                      [](TTextFile& F) {
                                                          std::filesystem::create_directory("folder");
                                                          F.Assign("folder");
                                                          F.Rewrite();
                                                      },
                                                      5, "File access denied"}),
                         [](const auto& Info) { return Info.param.Name; });

} // namespace
