/*
 * Draws numbers from the series and prepares listings of them. The static draws go through one
 * process-wide procedure object, which is built with its parameters on the first call and rebound
 * to the caller's state on every call. A missing series row is inserted through a temporary query,
 * on a pooled state of its own when none is given. SeriesCSV reads the series rows through a
 * second process-wide query. SelectNext and SelectIdentity only prepare statements on an instance.
 * Start-up and shut-down release both objects and register or unregister the embedded engine's
 * GetNextNumber routine.
 */
#include "domain/entities/IdentityFX.h"

#include "domain/entities/IdentityServerRoutines.h"
#include "domain/settings/CentralOfficeSMX.h"
#include "domain/settings/HotelSetupTX.h"
#include "framework/util/DateTimeKL.h"
#include "framework/util/SystemKL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/SysUtils.h"

#include <memory>
#include <vector>

namespace {

// The procedure object of NightAuditGetNextNumber.
std::unique_ptr<TExtStoredProc> NightAuditProc;
// The series rows that SeriesCSV reads.
std::unique_ptr<TIdentityFX> SeriesQuery;

// Indexes IdentityTypeNames by the enum's value, so the names must follow TIdentityType's order;
// the draw trims the result.
std::string SeriesName(TIdentityType AIdentityType) {
    return IdentityTypeNames[AIdentityType];
}

// The five columns of a series listing over ATable.
void AddSeriesColumns(TStrings& ASQL, const std::string& ATable, const std::string& AFirstLine) {
    // AFirstLine opens the select. Every branch of the union must give these five columns in the
    // same order.
    ASQL.Add(AFirstLine + ATable + ".DBTableName,");
    ASQL.Add("  " + ATable + ".IdentityField,");
    // LastName is NULL for a series kept with hotel customer -1, whatever the join found.
    ASQL.Add("  CASE WHEN " + ATable +
             ".HotelCustomerNumber = -1 THEN NULL ELSE Customer.LastName END AS LastName,");
    ASQL.Add("  Customer.HotelNumber,");
    ASQL.Add("  " + ATable + ".HotelCustomerNumber");
}

// These lines follow an INNER JOIN and come before WHERE, so they extend the join's ON condition.
// ISNULL lets customers without a hotel number through.
void AddHotelConditions(TStrings& ASQL) {
    ASQL.Add("  AND Customer.CustomerTypeNumber = 7");
    ASQL.Add("  AND ISNULL(Customer.HotelNumber, 0) >= 0");
}

} // namespace

TIdentityFX::TIdentityFX(TComponent* AOwner, TXState* AState) : TBaseIdentityFieldsFX(AOwner, AState) {
    NameComponent();
    // The procedure object has this query as owner and starts on its state; SetState keeps the two
    // aligned afterwards.
    FNextSP = new TExtStoredProc(this, "GetNextNumber", State(), false);
}

void TIdentityFX::SetState(TXState* Value) {
    TBaseIdentityFieldsFX::SetState(Value);
    if (FNextSP != nullptr)
        FNextSP->SetState(Value);
}

int TIdentityFX::GetNext(TIdentityType AIdentityType, int AIncrease, int AHotelCustomerNumber,
                         int /*ALoginPkDepartment*/, TDateTime /*AChangeDate*/, TXState* AState) {
    // Department and change date stop here: the procedure gets NULL for the department and today's
    // date.
    return NightAuditGetNextNumber(AState, AIdentityType, AIncrease, AHotelCustomerNumber);
}

int TIdentityFX::NightAuditGetNextNumber(TXState* AState, TIdentityType TheTable, int Increase,
                                         int AHotelCustomerNumber) {
    // Built once per process without an owner. The parameters are declared in the order the
    // embedded routine is registered with.
    if (!NightAuditProc) {
        NightAuditProc = std::make_unique<TExtStoredProc>(nullptr, "GetNextNumber", AState, false);
        TParams& params = NightAuditProc->Params();
        params.CreateParam(ftString, "TableName", ptInput);
        params.CreateParam(ftInteger, "Increase", ptInput);
        params.CreateParam(ftInteger, "Identity", ptOutput);
        params.CreateParam(ftInteger, "HotelCustomerNumber", ptInput);
        // Not set by the draw: the procedure receives NULL.
        params.CreateParam(ftInteger, "LoginPkDepartment", ptInput).Clear();
        params.CreateParam(ftString, "AChangeDate", ptInput);
    }
    // Bound for every call: a state of an earlier call may be gone, and the draw belongs to the
    // caller's transaction.
    NightAuditProc->SetState(AState != nullptr ? AState : TXState::GetDefaultState());
    TParams& params = NightAuditProc->Params();
    params.ParamByName("TableName").SetAsString(Trim(SeriesName(TheTable)));
    params.ParamByName("Increase").SetAsInteger(Increase);
    params.ParamByName("HotelCustomerNumber").SetAsInteger(AHotelCustomerNumber);
    params.ParamByName("AChangeDate").SetAsString(FormatDateTime(DateFormatYYYYMMDD, Now()));
    NightAuditProc->ExecProc();
    // With the embedded routine, Identity is the counter before the increase: a row at 41 drawn
    // with Increase 1 is stored as 42 and yields 41.
    return params.ParamByName("Identity").AsInteger();
}

int TIdentityFX::GetNextAutoCreate(TIdentityType AIdentityType, int AHotelCustomerNumber, TXState* AState) {
    // Check and creation are separate statements, and the creation runs on its own pooled state,
    // not on AState. With start value 1, the embedded routine's first draw yields 1.
    if (!IdentityExists(AIdentityType, AHotelCustomerNumber))
        CreateIdentity(AIdentityType, AHotelCustomerNumber, 1, nullptr);
    return GetNext(AIdentityType, 1, AHotelCustomerNumber, -1, Now(), AState);
}

bool TIdentityFX::IdentityExists(TIdentityType AIdentityType, int AHotelCustomerNumber) {
    TIdentityFX series(nullptr);
    series.Properties->SetDBTableName(SeriesName(AIdentityType));
    series.Properties->SetHotelCustomerNumber(AHotelCustomerNumber);
    // SelectCount makes the one field the number of matching rows; the query runs on the default
    // state.
    series.SelectCount();
    series.Open();
    return series.Fields()[0].AsInteger() > 0;
}

void TIdentityFX::CreateIdentity(TIdentityType AIdentityType, int AHotelCustomerNumber, int AStartFrom,
                                 TXState* AState) {
    TXState* state = AState;
    if (state == nullptr)
        state = TXState::Get("TIdentityFX.CreateIdentity Stateless", nullptr, false, true);
    // The pooled state is dropped on both paths, but only when this method took it. A caller's
    // AState stays open, and the error is rethrown.
    try {
        TIdentityFX series(nullptr);
        series.Insert();
        series.SetState(state);
        series.Properties->SetDBTableName(SeriesName(AIdentityType));
        series.Properties->SetHotelCustomerNumber(AHotelCustomerNumber);
        series.Properties->SetIdentityField(AStartFrom);
        series.Properties->SetFkDepartment(-1);
        series.Properties->SetChangeDate(Now());
        series.ExecSQL(false, true);
    } catch (...) {
        if (AState == nullptr)
            TXState::Drop(state, false, false);
        throw;
    }
    if (AState == nullptr)
        TXState::Drop(state, false, false);
}

std::string TIdentityFX::SeriesCSV(TIdentityType /*AIdentityType*/) {
    // The query opens on the first call even when the check below returns early. Its rows are
    // never reread afterwards.
    if (!SeriesQuery) {
        auto query = std::make_unique<TIdentityFX>(nullptr);
        query->Open();
        SeriesQuery = std::move(query);
    }
    std::string departments;
    if (TCentralOfficeSMX::CentralBookingType() == cotMPMS ||
        !THotelSetupTX::SettingBool(hsSeparateEconomyByStaffDep, 0, {}))
        return departments;
    const TIdentityFieldsDef& def = CorvaneDef()->IdentityFields();
    // Example: bill-series rows with departments 3, 0 and 5 give "3,5". Other series and
    // departments at or below 0 are skipped.
    for (SeriesQuery->First(); !SeriesQuery->Eof(); SeriesQuery->Next()) {
        const int department = SeriesQuery->FieldByName(def.FkDepartment()).AsInteger();
        if (SeriesQuery->FieldByName(def.DBTableName()).AsString() == "BILLIDENTITY" && department > 0)
            departments += (departments.empty() ? "" : ",") + std::to_string(department);
    }
    return departments;
}

void TIdentityFX::SelectNext(bool SepEcoDep, bool Domino) {
    // SepEcoDep wins over Domino. Example: SepEcoDep false and Domino true gives 4, so the hotel
    // is passed and -1 stands for the department.
    FNextParamCount = SepEcoDep ? 5 : (Domino ? 4 : 3);
    TStrings& sql = SelectSQL();
    sql.Clear();
    // The batch declares a variable for the output and selects it, so the drawn number comes back
    // as a one-column row.
    sql.Add("/*" + ClassName() + ".GetNextNumber*/DECLARE @Identity INT");
    sql.Add("EXEC dbo.GetNextNumber :TableName, :Increase, @Identity OUTPUT");
    if (FNextParamCount == 3) {
        sql.Add(", -1, -1");
    } else if (FNextParamCount == 4) {
        sql.Add(", :HotelCustomerNumber, -1");
    } else {
        sql.Add(", :HotelCustomerNumber");
        sql.Add(", :LoginPkDepartment");
    }
    sql.Add(", :AChangeDate");
    sql.Add("SELECT @Identity");
    GetMetadata = false;
    CreateSQL();
}

void TIdentityFX::SelectIdentity(const TIdentityTypeSet& /*AIdentityTypeSet*/) {
    TStrings& sql = SelectSQL();
    sql.Clear();
    // Three listings are unioned. Bill and invoice series join the customer by customer number,
    // cancellation and reservation series by hotel number, and gift-certificate series by customer
    // number again; the ORDER BY sorts the whole union.
    AddSeriesColumns(sql, "IdentityInvoice", "/*TIdentityFX.SelectIdentity*/SELECT ");
    sql.Add("FROM IdentityInvoice  WITH (NOLOCK)");
    sql.Add("INNER JOIN Customer  WITH (NOLOCK) ON Customer.CustomerNumber = "
            "IdentityInvoice.HotelCustomerNumber");
    AddHotelConditions(sql);
    sql.Add("WHERE ((DBTableName = 'BILLIDENTITY') OR (DBTableName = 'INVOICEIDENTITY'))");
    sql.Add("UNION");
    AddSeriesColumns(sql, "IdentityFields", "SELECT ");
    sql.Add("FROM IdentityFields  WITH (NOLOCK)");
    sql.Add(
        "INNER JOIN Customer  WITH (NOLOCK) ON Customer.HotelNumber = IdentityFields.HotelCustomerNumber");
    AddHotelConditions(sql);
    sql.Add("WHERE ((DBTableName = 'CANCELLATIONIDENTITY') OR (DBTableName = 'RESERVATIONIDENTITY'))");
    sql.Add("UNION");
    AddSeriesColumns(sql, "IdentityFields", "SELECT ");
    sql.Add("FROM IdentityFields  WITH (NOLOCK)");
    sql.Add(
        "INNER JOIN Customer  WITH (NOLOCK) ON Customer.CustomerNumber = IdentityFields.HotelCustomerNumber");
    AddHotelConditions(sql);
    sql.Add("WHERE DBTableName = 'GIFTCERTIFICATEIDENTITY'");
    sql.Add("ORDER BY DBTableName, HotelCustomerNumber");
}

void TIdentityFXUnit::Initialization() {
    // Both process-wide objects are dropped at start-up as well, so each is rebuilt on its next
    // use.
    NightAuditProc.reset();
    SeriesQuery.reset();
    RegisterIdentityServerRoutines();
}

void TIdentityFXUnit::Finalization() {
    SeriesQuery.reset();
    NightAuditProc.reset();
    UnregisterIdentityServerRoutines();
}

TUnitInfo IdentityFXUnit() {
    return {"IdentityFX", TIdentityFXUnit::Initialization, TIdentityFXUnit::Finalization};
}
