/*
 * Lays out and prints reports. Pages turns each band into lines whose height is 1.2 times the
 * memo's font size in points. It then fills each page with the header lines, as many detail lines
 * as fit between header and footer, and the footer lines. Print reads the installed preview under
 * PreviewLock and hands the pages to it, or, if none is installed, to WriteAsTextFile.
 */
#include "platform/report/Report.h"

#include "platform/os/FileSystem.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtl/Exception.h"

#include <cassert>
#include <mutex>

namespace {

// There are 72 points per inch and 25.4 mm per inch. A4 with 6.35 mm margins gives (297 - 12.7) mm
// × 2.8346 ≈ 805.9 points of printable height.
constexpr double kPointsPerMM = 72.0 / 25.4;
constexpr int kFileExists = 80;

struct TLine {
    std::string Text;
    double Height;
};

double LineHeight(const TppMemo& AMemo) {
    // A 10-point font gives a 12-point line.
    return AMemo.Font.Size * 1.2;
}

// The lines a memo prints: all of them when it stretches, else its one line of design height.
std::vector<TLine> LinesOf(const TppMemo& AMemo) {
    std::vector<TLine> lines;
    // A memo that does not stretch always yields one line, an empty one if it has no text.
    const int count = AMemo.Stretch ? AMemo.Lines.Count() : 1;
    for (int i = 0; i < count; ++i)
        lines.push_back({i < AMemo.Lines.Count() ? AMemo.Lines[i] : std::string(), LineHeight(AMemo)});
    return lines;
}

std::vector<TLine> LinesOf(const TppBand& ABand) {
    std::vector<TLine> lines;
    for (const TppMemo* memo : ABand.Memos) {
        std::vector<TLine> memoLines = LinesOf(*memo);
        lines.insert(lines.end(), memoLines.begin(), memoLines.end());
    }
    return lines;
}

double HeightOf(const std::vector<TLine>& ALines) {
    double height = 0;
    for (const TLine& line : ALines)
        height += line.Height;
    return height;
}

// Names tried for one preview: "<DocumentName>.txt", then "<DocumentName> (1).txt", ...
constexpr int kPreviewNames = 1000;

// Each preview goes to a file of its own, created new so that nothing already at the name (a
// file, a link) is followed or overwritten.
void WriteAsTextFile(const TppReport& AReport, const std::vector<TppPage>& APages) {
    const std::string base = TempFolder() + AReport.PrinterSetup.DocumentName;
    TOSFile out;
    std::string file;
    int error = 0;
    // Stops at the first result other than kFileExists, which is either success or a real failure.
    // If all 1000 names exist, error stays kFileExists and is thrown below.
    for (int n = 0; n < kPreviewNames; ++n) {
        file = base + (n == 0 ? std::string() : " (" + std::to_string(n) + ")") + ".txt";
        error = out.CreateNew(file);
        if (error != kFileExists)
            break;
    }
    std::string text;
    // A form feed goes between pages but not after the last one. Each line ends with CR LF.
    for (size_t i = 0; i < APages.size(); ++i) {
        if (i > 0)
            text += '\f';
        for (const std::string& line : APages[i].Lines)
            text += line + "\r\n";
    }
    if (error == 0)
        error = out.Write(text);
    // Close always runs, but its error is reported only when nothing failed before it.
    if (const int closed = out.Close(); error == 0)
        error = closed;
    if (error != 0)
        throw EInOutError("Cannot write the report preview " + NativePath(file), error);
}

std::mutex PreviewLock;
TppPreview Preview;

} // namespace

// Swaps under the lock and returns the previous preview to the caller.
TppPreview SetReportPreview(TppPreview APreview) {
    const std::lock_guard<std::mutex> lock(PreviewLock);
    TppPreview previous = std::move(Preview);
    Preview = std::move(APreview);
    return previous;
}

TppMemo& TppReport::AddMemo(TppBand& ABand, const std::string& AName) {
    // Owned by the report through TComponent, so the report's destructor deletes it. The band
    // keeps only the raw pointer.
    auto* memo = new TppMemo(this);
    memo->SetName(AName);
    ABand.Memos.push_back(memo);
    return *memo;
}

std::vector<TppPage> TppReport::Pages() const {
    const double printable =
        (PrinterSetup.PaperHeightMM - PrinterSetup.MarginTopMM - PrinterSetup.MarginBottomMM) * kPointsPerMM;
    const std::vector<TLine> header = LinesOf(Header);
    const std::vector<TLine> footer = LinesOf(Footer);
    const std::vector<TLine> detail = LinesOf(Detail);
    // Room for detail lines on each page. For example, with 12-point lines and 781.9 points of
    // room, 65 lines fit (780) and the 66th would not.
    const double room = printable - HeightOf(header) - HeightOf(footer);
    std::vector<TppPage> pages;
    size_t next = 0;
    // The do-while makes an empty detail band still produce one page of header and footer.
    do {
        TppPage page;
        for (const TLine& line : header)
            page.Lines.push_back(line.Text);
        double used = 0;
        [[maybe_unused]] const size_t first = next;
        // Every page takes at least one detail line, so that the layout always ends.
        while (next < detail.size() && (used == 0 || used + detail[next].Height <= room)) {
            used += detail[next].Height;
            page.Lines.push_back(detail[next++].Text);
        }
        assert(next > first || detail.empty());
        for (const TLine& line : footer)
            page.Lines.push_back(line.Text);
        pages.push_back(std::move(page));
    } while (next < detail.size());
    return pages;
}

void TppReport::Print() {
    // Screen is the only device accepted.
    if (DeviceType != "Screen")
        throw Exception("The report device \"" + DeviceType + "\" is not available");
    TppPreview preview;
    {
        const std::lock_guard<std::mutex> lock(PreviewLock);
        // The preview is copied under the lock and called outside it, so a preview may call
        // SetReportPreview without blocking on PreviewLock.
        preview = Preview;
    }
    const std::vector<TppPage> pages = Pages();
    if (preview)
        preview(*this, pages);
    else
        WriteAsTextFile(*this, pages);
}
