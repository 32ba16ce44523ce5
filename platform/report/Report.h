#pragma once
// A headless report engine: a report of header, detail and footer bands holding memos, laid out
// on pages of its paper size, and printed to a device. The screen device hands the pages to the
// preview, which by default writes them as a text file; a program without a display installs its
// own preview with SetReportPreview.

#include "platform/rtl/Classes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TppFont {
    std::string Name = "Arial";
    int Size = 10;
    bool Bold = false;
};

enum class TppTextAlignment { taLeftJustified, taCentered, taRightJustified };

// A block of text on a band. A stretching memo grows with its lines and continues on the next
// pages; one that does not stretch shows its first line.
class TppMemo : public TComponent {
public:
    explicit TppMemo(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TppMemo"; }

    TStringList Lines;
    TppFont Font;
    bool Stretch = false;
    bool Transparent = false;
    bool Border = false;
    bool CharWrap = false;
    TppTextAlignment TextAlignment = TppTextAlignment::taLeftJustified;
    // A memo placed below another moves down as that one grows.
    TppMemo* ShiftRelativeTo = nullptr;
};

class TppBand {
public:
    bool DynamicHeight = false;
    std::vector<TppMemo*> Memos;
};

struct TppPrinterSetup {
    std::string PaperName = "A4";
    bool Portrait = true;
    double PaperWidthMM = 210;
    double PaperHeightMM = 297;
    double MarginTopMM = 6.35;
    double MarginBottomMM = 6.35;
    double MarginLeftMM = 6.35;
    double MarginRightMM = 6.35;
    std::string PrinterName = "Default";
    std::string BinName = "Default";
    std::string DocumentName = "Report";
};

struct TppEmailSettings {
    bool Enabled = false;
    bool ShowEmailDialog = false;
    bool PdfAttachment = false;
    std::string Subject;
    TStringList Body;
    TStringList Recipients;
};

// One printed page: its lines from top to bottom, header first and footer last.
struct TppPage {
    std::vector<std::string> Lines;
};

class TppReport;
using TppPreview = std::function<void(const TppReport& AReport, const std::vector<TppPage>& APages)>;
// Installs the preview of the screen device (an empty one restores the default, which writes the
// pages to a new file "<temporary folder><DocumentName>.txt", or "<DocumentName> (n).txt" with the
// first n whose name is free, pages separated by a form feed) and returns the one it replaces.
TppPreview SetReportPreview(TppPreview APreview);

class TppReport : public TComponent {
public:
    explicit TppReport(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TppReport"; }

    // A new memo on ABand, owned by the report.
    TppMemo& AddMemo(TppBand& ABand, const std::string& AName);
    // The pages of the report as it stands.
    std::vector<TppPage> Pages() const;
    // Lays the report out and hands its pages to the device: "Screen" shows the preview.
    void Print();

    TppPrinterSetup PrinterSetup;
    std::string DeviceType = "Screen";
    bool PreviewMaximized = false;
    bool OutlineEnabled = false;
    bool OutlineVisible = false;
    bool OutlinePageNodes = false;
    bool TextSearchEnabled = false;
    std::string TextSearchDefault;
    std::string Language = "English";
    TppEmailSettings EmailSettings;
    TppBand Header;
    TppBand Detail;
    TppBand Footer;
};
