/*
 * Builds the crash-report form and fills its report. The constructor creates a test button and a
 * report set to preview on screen, with mailing enabled: a PDF attachment, a fixed subject and
 * body, and recipients taken from the environment. It also places three memos: the instructions
 * and the call stack in the detail band, and the hotel's name in the footer. Execute writes the
 * texts into these memos and prints to the screen, which opens the preview; it must only run after
 * the constructor has created them.
 */
#include "domain/errors/EurekaLogReportFM.h"

#include "platform/os/Environment.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A line break of the report's texts: LF then CR, which the memo reads as a line and an empty one.
constexpr const char* kBreak = "\n\r";

// The maker's support contacts are configuration: the fax number and up to three comma-separated
// mail addresses.
std::string SupportFax() {
    // A missing variable gives an empty fax number, so the instructions then show only ".".
    return EnvironmentValue("CORVANE_SUPPORT_FAX").value_or("");
}

// SetCommaText splits the value at commas into one recipient each; an unset variable leaves no
// recipient.
void AddSupportRecipients(TStrings& ARecipients) {
    ARecipients.SetCommaText(EnvironmentValue("CORVANE_SUPPORT_EMAIL").value_or(""));
}

// Each entry is followed by kBreak, so the empty entries come out as blank lines before the fax
// number.
std::string InstructionText() {
    const char* lines[] = {
        "We are sorry for the inconvenience.",
        "An unknown error occured in Corvane.",
        ("Please fax (print) or email this page to Halmbury by pressing one of the two icons in the "
         "top left corner."),
        "",
        "If you fax this page please print the page first and then fax it to the following number:",
        ""};
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + kBreak;
    text += SupportFax() + "." + kBreak;
    // A blank of 48 underscores for the sender to write a name on.
    text += "Contact person:" + std::string(48, '_') + "." + kBreak;
    text += kBreak;
    text += std::string("ATTENTION SOFTWARE DEPARTMENT.") + kBreak;
    return text;
}

// Common memo style: centered, transparent and borderless without character wrap. AStretch lets
// the memo grow with its text.
void DesignMemo(TppMemo& AMemo, const std::string& AText, int ASize, bool ABold, bool AStretch) {
    AMemo.Lines.SetText(AText);
    AMemo.Font = TppFont{"Arial", ASize, ABold};
    AMemo.Stretch = AStretch;
    AMemo.TextAlignment = TppTextAlignment::taCentered;
    AMemo.Transparent = true;
    AMemo.Border = false;
    AMemo.CharWrap = false;
}

} // namespace

TEurekaLogReportForm::TEurekaLogReportForm(TComponent* AOwner) : TForm(AOwner) {
    Caption = "EurekaLogReportForm";
    BorderStyle = TFormBorderStyle::bsDialog;
    // Keeps the current position and sets the size to 564 by 296.
    SetBounds(Left(), Top(), 564, 296);
    FTestButton = new TButton(this);
    FTestButton->Caption = "TestButton";
    // The lambda captures this; the button is owned by the form, so it never outlives it.
    FTestButton->OnClick = [this](TObject* Sender) { TestButtonClick(Sender); };

    // Owned by the form, like the memos the report creates, so nothing here is freed by hand.
    FReport = new TppReport(this);
    TppReport& report = *FReport;
    report.PrinterSetup = TppPrinterSetup{};
    report.DeviceType = "Screen";
    report.PreviewMaximized = true;
    report.OutlineEnabled = true;
    report.OutlineVisible = true;
    report.OutlinePageNodes = true;
    report.TextSearchEnabled = true;
    report.TextSearchDefault = "<FindText>";
    report.Language = "English";
    report.EmailSettings.Enabled = true;
    report.EmailSettings.PdfAttachment = true;
    report.EmailSettings.ShowEmailDialog = true;
    report.EmailSettings.Subject = "Unknown Corvane error";
    report.EmailSettings.Body.Add(
        "This is  a generated error message from Corvane. Please see the attatched file.");
    report.EmailSettings.Body.Add("");
    report.EmailSettings.Body.Add("/The Corvane Team");
    AddSupportRecipients(report.EmailSettings.Recipients);

    report.Header.DynamicHeight = true;
    report.Detail.DynamicHeight = true;
    // AddMemo gives a reference held by the report; the form keeps its address for Execute.
    FInfoMemo = &report.AddMemo(report.Detail, "InfoMemo");
    DesignMemo(*FInfoMemo, "Error Report ", 12, true, true);
    FCallStackMemo = &report.AddMemo(report.Detail, "CallStackMemo");
    DesignMemo(*FCallStackMemo, "CallStack", 8, false, true);
    // Places the call stack below the info memo, however far that memo stretches.
    FCallStackMemo->ShiftRelativeTo = FInfoMemo;
    FHotelMemo = &report.AddMemo(report.Footer, "HotelMemo");
    // The hotel line sits in the footer and does not stretch.
    DesignMemo(*FHotelMemo, "", 8, false, false);
}

void TEurekaLogReportForm::Execute(const std::string& AMessage, const TStrings* ACallStack,
                                   const std::string& AHotelName) {
    FInfoMemo->Lines.SetText(InstructionText());
    // A nil or empty stack both fall back to the placeholder.
    const std::string stack = ACallStack != nullptr && ACallStack->Count() > 0
                                  ? ACallStack->Text()
                                  : std::string("<not generated>");
    // For example, message "X" gives "Message: X", two breaks, "Callstack: ", a break, then the
    // stack.
    FCallStackMemo->Lines.SetText(Format("Message: %s", {Variant(AMessage)}) + kBreak + kBreak +
                                  "Callstack: " + kBreak + stack);
    FHotelMemo->Lines.SetText(AHotelName);
    // Sets the device back to the screen before every print, so Print opens the preview.
    FReport->DeviceType = "Screen";
    FReport->Print();
}

void TEurekaLogReportForm::TestButtonClick(TObject* /*Sender*/) {
    // The empty list takes the placeholder path of Execute.
    const TStringList callStack;
    Execute("fdafsadfsafsafs", &callStack, "Test hotel");
}
