#pragma once
// The crash-report handler's fallback: a one-page report with an apology and instructions, the
// failure message with its call stack, and the hotel's name, shown in the report preview, from
// where the user prints or mails it to the maker's support. The form itself is never shown.

#include "platform/report/Report.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TEurekaLogReportForm : public TForm {
public:
    explicit TEurekaLogReportForm(TComponent* AOwner);
    std::string ClassName() const override { return "TEurekaLogReportForm"; }

    // Fills the memos and shows the report's preview. A nil or empty call stack shows as
    // "<not generated>".
    void Execute(const std::string& AMessage, const TStrings* ACallStack, const std::string& AHotelName);
    void TestButtonClick(TObject* Sender);

    TppReport& EurekaLogReport() { return *FReport; }
    TppMemo& InfoMemo() { return *FInfoMemo; }
    TppMemo& CallStackMemo() { return *FCallStackMemo; }
    TppMemo& HotelMemo() { return *FHotelMemo; }
    TButton& TestButton() { return *FTestButton; }

private:
    TButton* FTestButton;
    TppReport* FReport;
    TppMemo* FInfoMemo;
    TppMemo* FCallStackMemo;
    TppMemo* FHotelMemo;
};
