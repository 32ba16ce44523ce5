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
    report.AddMemo(report.Header, "Title").Lines.SetText("Title\r\nnot shown");
    TppMemo& body = report.AddMemo(report.Detail, "Body");
    body.Stretch = true;
    body.Font.Size = 10;
    for (int i = 0; i < 150; ++i)
        body.Lines.Add("line " + std::to_string(i));
    report.AddMemo(report.Footer, "Foot").Lines.Add("foot");
    const std::vector<TppPage> pages = report.Pages();
    // A4 less two 6.35 mm margins is about 806 points: 65 lines of 12 points besides header and footer.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Lines.size(), 65u + 2u);
    for (const TppPage& page : pages) {
        EXPECT_EQ(page.Lines.front(), "Title");
        EXPECT_EQ(page.Lines.back(), "foot");
    }
    EXPECT_EQ(pages[2].Lines[pages[2].Lines.size() - 2], "line 149");
}

TEST(Report, TheDefaultPreviewWritesThePagesToATextFile) {
    TppReport report(nullptr);
    report.PrinterSetup.DocumentName = "corvane-report-" + std::to_string(std::random_device{}());
    report.AddMemo(report.Detail, "Only").Lines.Add("Hej");
    const TppPreview previous = SetReportPreview(nullptr);
    report.Print();
    SetReportPreview(previous);
    const std::filesystem::path file = NativePath(TempFolder() + report.PrinterSetup.DocumentName + ".txt");
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    EXPECT_EQ(text, "Hej\r\n");
    std::filesystem::remove(file);

    report.DeviceType = "Printer";
    EXPECT_THROW(report.Print(), Exception);
}

} // namespace
