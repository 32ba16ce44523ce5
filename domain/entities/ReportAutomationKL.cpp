/*
 * Holds the display names for automated reports, their outputs, formats, triggers and periods, in
 * the language loaded at start-up. Initialization fills each of the five global arrays from a
 * table of resource entries, one entry per index, through LoadResString. Index i of a name array
 * therefore always matches entry i of its table. Finalization empties every string again, so the
 * names are only readable between the unit's start-up and shut-down.
 */
#include "domain/entities/ReportAutomationKL.h"

#include "framework/util/UnitController.h"
#include "platform/rtl/ResourceStrings.h"

// Each array has exactly the size of its table below; Load takes both with the same N, so a
// mismatch does not compile.
std::array<std::string, 19> ReportAutomationReportNames;
std::array<std::string, 5> ReportAutomationOutputNames;
std::array<std::string, 6> ReportAutomationFormatNames;
std::array<std::string, 4> ReportAutomationTriggerNames;
std::array<std::string, 13> ReportAutomationPeriodNames;

namespace {

// Each entry pairs a resource key with its default text; the position in the table is the index
// the name gets in ReportAutomationReportNames.
constexpr std::array<TResourceString, 19> kReportNames = {{
    {"ReportAutomationKL.Report0", "Debtor"},
    {"ReportAutomationKL.Report1", "Owner balance"},
    {"ReportAutomationKL.Report2", "Customer segment"},
    {"ReportAutomationKL.Report3", "Price your room"},
    {"ReportAutomationKL.Report4", "Accounts"},
    {"ReportAutomationKL.Report5", "Allotment"},
    {"ReportAutomationKL.Report6", "SMS"},
    {"ReportAutomationKL.Report7", "Turnaway"},
    {"ReportAutomationKL.Report8", "Cleaning rooms"},
    {"ReportAutomationKL.Report9", "Total rooms"},
    {"ReportAutomationKL.Report10", "Arrival rooms spec"},
    {"ReportAutomationKL.Report11", "Inhouse rooms spec"},
    {"ReportAutomationKL.Report12", "Departure rooms spec"},
    {"ReportAutomationKL.Report13", "New / Changed / Cancelled"},
    {"ReportAutomationKL.Report14", "Arrival halls spec"},
    {"ReportAutomationKL.Report15", "Inhouse halls spec"},
    {"ReportAutomationKL.Report16", "Departure halls spec"},
    {"ReportAutomationKL.Report17", "Departure Early Payout"},
    {"ReportAutomationKL.Report18", "Itinerary"},
}};

// Index 0 is the fallback name "Unknown"; the other outputs follow from 1.
constexpr std::array<TResourceString, 5> kOutputNames = {{
    {"ReportAutomationKL.Output0", "Unknown"},
    {"ReportAutomationKL.Output1", "Print"},
    {"ReportAutomationKL.Output2", "Mail"},
    {"ReportAutomationKL.Output3", "File"},
    {"ReportAutomationKL.Output4", "FTP"},
}};

// As with the outputs, index 0 is "Unknown" and the real formats start at 1.
constexpr std::array<TResourceString, 6> kFormatNames = {{
    {"ReportAutomationKL.Format0", "Unknown"},
    {"ReportAutomationKL.Format1", "HTML"},
    {"ReportAutomationKL.Format2", "PDF"},
    {"ReportAutomationKL.Format3", "RFT"},
    {"ReportAutomationKL.Format4", "Excel"},
    {"ReportAutomationKL.Format5", "Text"},
}};

constexpr std::array<TResourceString, 4> kTriggerNames = {{
    {"ReportAutomationKL.Trigger0", "Pattern"},
    {"ReportAutomationKL.Trigger1", "Before NightAudit"},
    {"ReportAutomationKL.Trigger2", "After NightAudit"},
    {"ReportAutomationKL.Trigger3", "Fire warning"},
}};

// Thirteen periods, from "All" at 0 to the next year at 12; a period's value must stay below 13 to
// index this array.
constexpr std::array<TResourceString, 13> kPeriodNames = {{
    {"ReportAutomationKL.Period0", "All"},
    {"ReportAutomationKL.Period1", "Today"},
    {"ReportAutomationKL.Period2", "Yesterday"},
    {"ReportAutomationKL.Period3", "Tomorrow"},
    {"ReportAutomationKL.Period4", "This Week"},
    {"ReportAutomationKL.Period5", "Last Week"},
    {"ReportAutomationKL.Period6", "Next Week"},
    {"ReportAutomationKL.Period7", "This month"},
    {"ReportAutomationKL.Period8", "Last month"},
    {"ReportAutomationKL.Period9", "Next month"},
    {"ReportAutomationKL.Period10", "This year"},
    {"ReportAutomationKL.Period11", "Last year"},
    {"ReportAutomationKL.Period12", "Next year"},
}};

// N ties the output array to its table, so each of the N slots is overwritten and none keeps an
// older text.
template <size_t N>
void Load(std::array<std::string, N>& ATexts, const std::array<TResourceString, N>& AResources) {
    for (size_t i = 0; i < N; ++i)
        ATexts[i] = LoadResString(AResources[i]);
}

} // namespace

// The five loads are independent of each other, so their order does not matter.
void TReportAutomationKLUnit::Initialization() {
    Load(ReportAutomationReportNames, kReportNames);
    Load(ReportAutomationOutputNames, kOutputNames);
    Load(ReportAutomationFormatNames, kFormatNames);
    Load(ReportAutomationTriggerNames, kTriggerNames);
    Load(ReportAutomationPeriodNames, kPeriodNames);
}

// Assigning {} keeps the array's size and leaves every element an empty string.
void TReportAutomationKLUnit::Finalization() {
    ReportAutomationReportNames = {};
    ReportAutomationOutputNames = {};
    ReportAutomationFormatNames = {};
    ReportAutomationTriggerNames = {};
    ReportAutomationPeriodNames = {};
}

// The unit list calls the two functions at its layer's start-up and shut-down.
TUnitInfo ReportAutomationKLUnit() {
    return {"ReportAutomationKL", TReportAutomationKLUnit::Initialization,
            TReportAutomationKLUnit::Finalization};
}
