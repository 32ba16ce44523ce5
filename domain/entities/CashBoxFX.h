#pragma once
// Table CashBox: the tills of a hotel, each of a department, with its cash register's marking,
// its amount and a counter of drawer openings; deleted by marking. The box named "System" is kept
// out of the users' lists. Table CashBoxPersonelXTab: the personnel who may use a box.

#include "platform/rtl/DateTime.h"
#include "schema/BaseCashBoxFX.h"
#include "schema/BaseCashBoxPersonelXTabFX.h"

#include <array>
#include <string>

// The cash-box events by number, which is also their code in the journal; 1 and 2 are two sources
// of one event.
inline constexpr int CashBoxEventCount = 11;
inline const std::array<std::string, CashBoxEventCount> CashBoxEventAbbreviations = {
    "CIS", "CRS", "CRS", "CDO", "PCC", "PCW", "PCP", "ZRP", "XRP", "ZRC", "CRC"};
inline const std::array<std::string, CashBoxEventCount> CashBoxEventTexts = {
    "Cash Incomplete Sales", "Cash Receipt Sales", "Cash Receipt Sales",    "Cash Drawer Opening",
    "Petty Cash Change",     "Price Changed Ware", "Price Changed Product", "Z-Report Print",
    "X-Report Print",        "Z-Report Copy",      "Cash Receipt Copy"};

class TCashBoxFX : public TBaseCashBoxFX {
public:
    explicit TCashBoxFX(TComponent* AOwner) : TCashBoxFX(AOwner, nullptr) {}
    TCashBoxFX(TComponent* AOwner, TXState* AState) : TBaseCashBoxFX(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TCashBoxFX"; }

    // Marks the current row deleted at the system date and time; applying it is the caller's.
    void Delete() override;
    // The boxes of the comma-separated department keys; nothing for an empty list, EConvertError
    // for an element that is no integer.
    void SelectForDepartment(const std::string& APK_DepartmentCSV);
    // The boxes a user may choose: not "System", with a marking, not deleted.
    void SelectSelectable();
    void SelectForEditList();
    void ExcludeSystem();
    void SelectOnlyActive();
    // The cash register journal of the whole days from AFromDate to AToDate: every cash-box event,
    // filtered by the comma-separated lists that are not empty. An element that is no integer
    // raises EConvertError and leaves the statement as it was.
    void SelectForJournalReport(TDateTime AFromDate, TDateTime AToDate, const std::string& AHotelNumberCSV,
                                const std::string& ADepartmentCSV, const std::string& AUserIdNumberCSV,
                                const std::string& AWareGroupCSV, const std::string& AWareCSV);

    // The process-wide query over every cash box of the default state, open.
    static TCashBoxFX* Shared();
    // Counts one drawer opening of the box on AState; False when there is no such box or the
    // change was not applied.
    static bool LogOpenTray(TXState* AState, int ACashBoxId);
    // The key of the box named "System"; EConvertError when there is none.
    static int GetSystemId();
    // The events as "<abbreviation> - <text>" lines, each ended by CR LF.
    static std::string GetCashBoxEventListAbbTextCR_FMT();
    // The abbreviation of an event number 0 to 10; any other text unchanged.
    static std::string GetCashBoxEventAbb(const std::string& AValue);
};

class TCashBoxPersonelXTabFX : public TBaseCashBoxPersonelXTabFX {
public:
    explicit TCashBoxPersonelXTabFX(TComponent* AOwner) : TCashBoxPersonelXTabFX(AOwner, nullptr) {}
    TCashBoxPersonelXTabFX(TComponent* AOwner, TXState* AState) : TBaseCashBoxPersonelXTabFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TCashBoxPersonelXTabFX"; }

    // Deletes the user's links on AXState when AUserIdNumber is above 0; errors pass on.
    static bool DeleteForPersonel(TXState* AXState, int AUserIdNumber);
    // The links of one user with each box's name and amount, the statement built; the caller sets
    // FK_Personel and FK_Department (the box's department) before each open.
    void SelectWithCashboxInfo();
};

struct TCashBoxFXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo CashBoxFXUnit();
