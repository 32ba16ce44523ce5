// The report preview's file on POSIX, where a link can stand at its name.

#include <gtest/gtest.h>

#include "platform/os/FileSystem.h"
#include "platform/os/SystemInfo.h"
#include "platform/report/Report.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

TEST(ReportPreview, ALinkAtThePreviewsNameIsNotFollowed) {
    TppReport report(nullptr);
    report.PrinterSetup.DocumentName = "corvane-report-" + std::to_string(std::random_device{}());
    report.AddMemo(report.Detail, "Only").Lines.Add("Hej");
    const std::string base = NativePath(TempFolder() + report.PrinterSetup.DocumentName);
    const std::filesystem::path victim = base + ".victim";
    std::ofstream(victim, std::ios::binary) << "untouched";
    // A symlink at the preview's first name points at another file; printing must not write
    // through it.
    std::filesystem::create_symlink(victim, base + ".txt");
    const TppPreview previous = SetReportPreview(nullptr);
    report.Print();
    SetReportPreview(previous);
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "untouched");
    // The preview goes to the next numbered name instead, and symlink_status checks it is a real
    // file, not a link.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(base + " (1).txt")));
    // Removes the link itself, the preview file and the target file.
    for (const char* suffix : {".txt", " (1).txt", ".victim"})
        std::filesystem::remove(base + suffix);
}

} // namespace
