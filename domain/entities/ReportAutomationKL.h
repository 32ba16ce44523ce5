#pragma once
// The names of the automated reports, their outputs, file formats, triggers and periods, in the
// language loaded at start-up.

#include <array>
#include <string>

extern std::array<std::string, 19> ReportAutomationReportNames;
extern std::array<std::string, 5> ReportAutomationOutputNames;
extern std::array<std::string, 6> ReportAutomationFormatNames;
extern std::array<std::string, 4> ReportAutomationTriggerNames;
extern std::array<std::string, 13> ReportAutomationPeriodNames;

struct TReportAutomationKLUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo ReportAutomationKLUnit();
