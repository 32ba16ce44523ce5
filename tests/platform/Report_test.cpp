/*
 * Tests TppReport in two ways: how memos in the header, detail and footer bands are laid out into
 * pages, and how Print behaves through the default preview. The DefaultPreview fixture gives each
 * document a random name and installs a null preview with SetReportPreview, so the built-in
 * preview writes a text file into the temporary folder. TearDown puts the previous preview back
 * and removes every file the tests can create.
 */
#include <gtest/gtest.h>

#include "platform/os/FileSystem.h"
#include "platform/os/SystemInfo.h"
#include "platform/report/Report.h"
#include "platform/rtl/Exception.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

TEST(Report, PagesCarryHeaderAndFooterAndStretchingMemosFlowOn) {
    TppReport report(nullptr);
    // Only the first line of this non-stretching header memo is printed, so each page starts with
    // just Title.
    report.AddMemo(report.Header, "Title").Lines.SetText("Title\r\nnot shown");
    TppMemo& body = report.AddMemo(report.Detail, "Body");
    body.Stretch = true;
    body.Font.Size = 10;
    for (int i = 0; i < 150; ++i)
        body.Lines.Add("line " + std::to_string(i));
    report.AddMemo(report.Footer, "Foot").Lines.Add("foot");
    // 150 body lines at 65 per page give pages of 65, 65 and 20 lines.
    const std::vector<TppPage> pages = report.Pages();
    // A4 less two 6.35 mm margins is about 806 points: 65 lines of 12 points besides header and footer.
    ASSERT_EQ(pages.size(), 3u);
    // 67 is the 65 body lines plus one header line and one footer line.
    EXPECT_EQ(pages[0].Lines.size(), 65u + 2u);
    for (const TppPage& page : pages) {
        EXPECT_EQ(page.Lines.front(), "Title");
        EXPECT_EQ(page.Lines.back(), "foot");
    }
    // The last body line sits just above the footer on the third page.
    EXPECT_EQ(pages[2].Lines[pages[2].Lines.size() - 2], "line 149");
}

// A report of one line whose preview files are removed afterwards.
class DefaultPreview : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps these files apart from those of other runs in the shared
        // temporary folder.
        FReport.PrinterSetup.DocumentName = "corvane-report-" + std::to_string(std::random_device{}());
        FReport.AddMemo(FReport.Detail, "Only").Lines.Add("Hej");
        FPrevious = SetReportPreview(nullptr);
    }
    void TearDown() override {
        SetReportPreview(FPrevious);
        for (const char* suffix : {".txt", " (1).txt", " (2).txt"})
            std::filesystem::remove(File(suffix));
    }

    std::filesystem::path File(const char* ASuffix) const {
        return NativePath(TempFolder() + FReport.PrinterSetup.DocumentName + ASuffix);
    }
    static std::string Read(const std::filesystem::path& AFile) {
        std::ifstream in(AFile, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TppReport FReport{nullptr};
    TppPreview FPrevious;
};

TEST_F(DefaultPreview, EachPreviewIsANewTextFileBesideWhatStandsAtItsName) {
    FReport.Print();
    EXPECT_EQ(Read(File(".txt")), "Hej\r\n");
    // With Hej's file already at .txt, the second print takes the next free name, " (1).txt",
    // instead of overwriting.
    FReport.Print();
    EXPECT_EQ(Read(File(" (1).txt")), "Hej\r\n");
    // Replacing .txt with other text shows that the third print leaves it alone and takes "
    // (2).txt".
    std::ofstream(File(".txt"), std::ios::binary) << "kept";
    FReport.Print();
    EXPECT_EQ(Read(File(".txt")), "kept");
    EXPECT_EQ(Read(File(" (2).txt")), "Hej\r\n");
}

TEST_F(DefaultPreview, OnlyTheScreenDeviceExists) {
    FReport.DeviceType = "Printer";
    // Any device other than the screen makes Print throw.
    EXPECT_THROW(FReport.Print(), Exception);
}

} // namespace
