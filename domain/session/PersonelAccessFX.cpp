/*
 * Reads one user's rows of table PersonelAccess into the dataset and answers level queries from
 * them, and maps between program parts, selector areas, function captions and customer-form
 * functions. LoadAccessForUser must run before HasAccess, which searches the open rows and raises
 * while the dataset is closed. CheckAccessCustomerForm takes the same path on the instance kept by
 * Shared. The unit's load and unload both drop that instance, so the next Shared after either
 * builds a new one on the default state.
 */
#include "domain/session/PersonelAccessFX.h"

#include "domain/session/PersonelAccessKL.h"
#include "framework/util/UnitController.h"

#include <memory>
#include <span>

namespace {

// Owned here and created lazily by Shared; pointers handed out by Shared are dangling once a unit
// hook resets it.
std::unique_ptr<TPersonelAccessFX> SharedAccess;

// Parts without a caption table, such as ppNightAudit or ppAll, give an empty span, which
// GetAreaFunctionName turns into "".
std::span<const char* const> FunctionCaptions(TProgramPart APart) {
    switch (APart) {
    case ppMarketing:
        return MarketingFunctionCaptions;
    case ppReception:
        return ReceptionFunctionCaptions;
    case ppCashier:
        return CashierFunctionCaptions;
    case ppHotelSetup:
        return HotelSetupFunctionCaptions;
    case ppManagement:
        return ManagementFunctionCaptions;
    case ppReports:
        return ReportsFunctionCaptions;
    case ppSelector:
        return SelectorFunctionCaptions;
    default:
        return {};
    }
}

// The marketing function of each customer kind's form.
int CustomerFormFunction(TChosenType AGuestType) {
    // Unknown kinds fall through to function 0, so their right is whatever function 0's row gives,
    // or alReadWrite without one.
    switch (AGuestType) {
    case ctCompany:
        return 2;
    case ctCompanyCorp:
        return 3;
    case ctAgency:
        return 4;
    case ctAgencyCorp:
        return 5;
    case ctAgent:
        return 6;
    case ctSalesChannel:
        return 7;
    case ctContactPerson:
        return 1;
    default:
        return 0;
    }
}

} // namespace

TPersonelAccessFX* TPersonelAccessFX::Shared() {
    if (!SharedAccess)
        SharedAccess = std::make_unique<TPersonelAccessFX>(nullptr, TXState::GetDefaultState());
    return SharedAccess.get();
}

void TPersonelAccessFX::LoadAccessForUser(int AUserIDNumber, bool AForceReload) {
    TBasicClient& client = *Client();
    // Same user, still open and not forced: the rows are reused and only the cursor goes back to
    // the first row.
    if (!AForceReload && AUserIDNumber == FUserIDNumber && client.Active()) {
        client.First();
        return;
    }
    // The dataset is closed before the user id changes and reopened after it, so Open reads with
    // the new id.
    if (client.Active())
        client.Close();
    Properties->SetUserIdNumber(AUserIDNumber);
    client.Open();
    // Stored only after Open returns, so a failing Open keeps the previous id while the dataset
    // stays closed, and the next call reloads.
    FUserIDNumber = AUserIDNumber;
}

TAccessLevel TPersonelAccessFX::HasAccess(int AAreaFunctionNumber, TProgramPart AAreaNumber) {
    TBasicClient& client = *Client();
    // A closed dataset raises instead of falling back to alReadWrite.
    if (!client.Active())
        throw Exception(ClassName() + ".HasAccess: No Access data is loaded for UserIDNumber; " +
                        std::to_string(FUserIDNumber) + "!\r\nDataset is closed!");
    const TPersonelAccessDef& def = CorvaneDef()->PersonelAccess();
    // Matches user, area and function together, e.g. user 12, ppCashier, function 3; no matching
    // row means no restriction and yields alReadWrite.
    if (!client.Locate(
            def.UserIdNumber() + ";" + def.AreaNumber() + ";" + def.AreaFunctionNumber(),
            {Variant(FUserIDNumber), Variant(static_cast<int>(AAreaNumber)), Variant(AAreaFunctionNumber)}))
        return alReadWrite;
    const TField& access = client.FieldByName(def.Access());
    // A null Access also counts as alReadWrite; otherwise the stored integer is cast straight to
    // TAccessLevel.
    return access.IsNull() ? alReadWrite : static_cast<TAccessLevel>(access.AsInteger());
}

TAccessLevel TPersonelAccessFX::HasAccess(int AAreaFunctionNumber, TSelectorAreaFunctions AAreaNumber) {
    return HasAccess(AAreaFunctionNumber, SelectorAreaToProgramPart(AAreaNumber));
}

std::string TPersonelAccessFX::GetAreaFunctionName(int AAreaFunctionNumber, TProgramPart AAreaNumber) {
    const std::span<const char* const> captions = FunctionCaptions(AAreaNumber);
    // With a table of 10 captions, numbers 0 to 9 return a caption and -1 or 10 return "".
    if (AAreaFunctionNumber < 0 || static_cast<size_t>(AAreaFunctionNumber) >= captions.size())
        return "";
    return captions[static_cast<size_t>(AAreaFunctionNumber)];
}

void TPersonelAccessFX::SelectMaxAreaFunctionNumber(int AAreaNumber, int AUserID) {
    // Only builds the text, with both numbers written in as literals; the caller opens it.
    SelectSQL().Clear();
    SelectSQL().Add("/*" + ClassName() +
                    ".SelectMaxAreaFunctionNumber*/SELECT Max(AreaFunctionNumber) AS MaxAreaNumber FROM "
                    "PersonelAccess" +
                    GetTableHintSQL());
    WhereSQL().Clear();
    WhereSQL().Add("AND AreaNumber=" + std::to_string(AAreaNumber));
    WhereSQL().Add("AND UserIDNumber=" + std::to_string(AUserID));
}

TProgramPart TPersonelAccessFX::SelectorAreaToProgramPart(TSelectorAreaFunctions AArea) {
    switch (AArea) {
    case afExecBooking:
        return ppReception;
    case afExecCashier:
        return ppCashier;
    case afExecMarketing:
        return ppMarketing;
    case afExecManagement:
        return ppManagement;
    case afExecHotelSetUp:
        return ppHotelSetup;
    case afExecReports:
        return ppReports;
    case afExecNightAudit:
        return ppNightAudit;
    case afExecNewVersion:
        return ppWebUpdate;
    case afExecDummy:
        break;
    }
    return ppAll;
}

// Not an exact inverse of SelectorAreaToProgramPart: ppSelector, ppAll and any other part without
// an area give afExecDummy, and afExecDummy maps to ppAll and back.
TSelectorAreaFunctions TPersonelAccessFX::ProgramPartToSelectorArea(TProgramPart AArea) {
    switch (AArea) {
    case ppMarketing:
        return afExecMarketing;
    case ppReception:
        return afExecBooking;
    case ppCashier:
        return afExecCashier;
    case ppHotelSetup:
        return afExecHotelSetUp;
    case ppManagement:
        return afExecManagement;
    case ppReports:
        return afExecReports;
    case ppWebUpdate:
        return afExecNewVersion;
    case ppNightAudit:
        return afExecNightAudit;
    default:
        return afExecDummy;
    }
}

TAccessLevel TPersonelAccessFX::CheckAccessCustomerForm(TChosenType aGuestType) {
    // Uses whichever user was last loaded into the shared instance; HasAccess raises when none
    // was.
    return Shared()->HasAccess(CustomerFormFunction(aGuestType), ppMarketing);
}

void TPersonelAccessFXUnit::Initialization() {
    // Both hooks reset the instance, so the unit starts and ends without one.
    SharedAccess.reset();
}

void TPersonelAccessFXUnit::Finalization() {
    SharedAccess.reset();
}

TUnitInfo PersonelAccessFXUnit() {
    return {"PersonelAccessFX", TPersonelAccessFXUnit::Initialization, TPersonelAccessFXUnit::Finalization};
}
