#include "domain/session/PersonnelFX.h"

#include "domain/entities/IntegerList.h"
#include "domain/entities/SharedInstance.h"
#include "domain/session/PersonelKL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSharedInstance<TPersonnelFX> SharedPersonnelInstance("TPersonnelFX", "Shared");

const TUnitRegistration Registration("PersonnelFX", TUnitRank::urDomain, 0, TPersonnelFXUnit::Initialization,
                                     TPersonnelFXUnit::Finalization);

// Equality whose time depends on the lengths only, not on where the texts differ.
bool SameInConstantTime(const std::string& A, const std::string& B) {
    const size_t length = std::max(A.size(), B.size());
    unsigned difference = A.size() == B.size() ? 0U : 1U;
    for (size_t i = 0; i < length; ++i) {
        const auto a = i < A.size() ? static_cast<unsigned char>(A[i]) : 0U;
        const auto b = i < B.size() ? static_cast<unsigned char>(B[i]) : 0U;
        difference |= a ^ b;
    }
    return difference == 0;
}

} // namespace

TMasterLoginState MasterLoginState(const std::string& AUserName, const std::string& APassword,
                                   const std::optional<std::string>& AMasterUserName,
                                   const std::optional<std::string>& AMasterPassword) {
    if (!AMasterUserName || !AnsiSameText(*AMasterUserName, AUserName))
        return mlsNoMatch;
    if (AMasterPassword && SameInConstantTime(AnsiUpperCase(*AMasterPassword), AnsiUpperCase(APassword)))
        return mlsFullMatch;
    return mlsUserNameMatch;
}

std::string TypeSetToCSV(const TPersonelTypeSet& ASet) {
    std::string csv;
    for (int ordinal = utNotDefined; ordinal <= utChannelBooking; ++ordinal)
        if (ASet.Contains(static_cast<TUserType>(ordinal)))
            csv += (csv.empty() ? "" : ",") + std::to_string(ordinal);
    return csv;
}

void TPersonnelFX::SelectLoginJoins(const std::string& AOperation, const std::string& ABeforeFrom) {
    const std::string hint = GetTableHintSQL();
    SelectSQL().Clear();
    SelectSQL().Add("/*TPersonnelFX." + AOperation + "*/SELECT Personel.*, Departments.*" + ABeforeFrom +
                    "FROM Personel" + hint);
    SelectSQL().Add("LEFT OUTER JOIN PersonelDepartmentsXtab" + hint +
                    "ON PersonelDepartmentsXtab.UserIDNumber = Personel.UserIDNumber");
    SelectSQL().Add("LEFT OUTER JOIN Departments" + hint +
                    "ON Departments.PK_Department = PersonelDepartmentsXtab.FK_Department");
}

void TPersonnelFX::AddLoginConditions() {
    WhereSQL().Clear();
    WhereSQL().Add("AND Isnull(Personel.ActivePerson,1) = 1");
    WhereSQL().Add("AND IsNull(Personel.MarkAsDeleted,0) = 0");
    WhereSQL().Add("AND IsNull(Departments.MarkAsDeleted,0) = 0");
}

void TPersonnelFX::SelectUserForLogin() {
    SelectLoginJoins("SelectUserForLogin", " ");
    AddLoginConditions();
}

void TPersonnelFX::SelectUserForLogin(const std::string& AUserName, int AHotelNumber) {
    SelectUserForLogin();
    if (AHotelNumber >= 0)
        WhereSQL().Add("AND Departments.HotelNumber = " + std::to_string(AHotelNumber));
    WhereSQL().Add("AND UPPER(Personel.UserIDCode) = :UserIDCode");
    CreateSQL();
    Params().ParamByName("UserIDCode").SetAsString(AnsiUpperCase(AUserName));
}

void TPersonnelFX::SelectUserForLogin(int AUserIDNumber, const std::string& AHotelNumberCSV) {
    const std::string hotels = IntegerCSV(AHotelNumberCSV);
    SelectLoginJoins("SelectUserForLogin", "  ");
    AddLoginConditions();
    if (!hotels.empty())
        WhereSQL().Add("AND Departments.HotelNumber IN (" + hotels + ")");
    WhereSQL().Add("AND Personel.UserIDNumber = " + std::to_string(AUserIDNumber));
}

void TPersonnelFX::SelectUserForLogin(int AUserIDNumber, int AHotelNumber) {
    SelectUserForLogin(AUserIDNumber, std::to_string(AHotelNumber));
}

void TPersonnelFX::ExcludeAutoDayNight() {
    WhereSQL().Add("AND Personel.UserTypeNumber NOT IN (3,4)");
}

void TPersonnelFX::SelectOnlyActive(bool AOrderBy) {
    WhereSQL().Add("AND IsNull(Personel.ActivePerson,1) = 1");
    WhereSQL().Add("AND IsNull(Personel.MarkAsDeleted,0) = 0");
    if (AOrderBy)
        SetOrderBySQL("ORDER BY Personel.FirstName, Personel.LastName");
}

void TPersonnelFX::SelectByPersonelTypeSet(const TPersonelTypeSet& APersonelTypeSet) {
    if (!APersonelTypeSet.IsEmpty())
        WhereSQL().Add("AND UserTypeNumber IN (" + TypeSetToCSV(APersonelTypeSet) + ")");
}

TMasterLoginState TPersonnelFX::MasterLoginCheck(const std::string& AUserName, const std::string& APassword) {
    return MasterLoginState(AUserName, APassword, MasterUserName(), MasterPassword());
}

bool TPersonnelFX::IsMasterLogin(const std::string& AUserName, const std::string& APassword) {
    return MasterLoginCheck(AUserName, APassword) == mlsFullMatch;
}

TPersonnelFX* TPersonnelFX::Shared() {
    return SharedPersonnelInstance.Get([](TPersonnelFX&) {});
}

int TPersonnelFX::UserIdNumberByType(TUserType AUserType) {
    TPersonnelFX* personnel = Shared();
    const TPersonelDef& def = CorvaneDef()->Personel();
    if (!personnel->Client()->Locate(def.UserTypeNumber(), Variant(static_cast<int>(AUserType)), {}))
        return -1;
    return personnel->Client()->FieldByName(def.UserIDNumber()).AsInteger();
}

std::string TPersonnelFX::UserIDCodeNumber(int UserIDNumber) {
    TPersonnelFX* personnel = Shared();
    const TPersonelDef& def = CorvaneDef()->Personel();
    if (!personnel->Client()->Locate(def.UserIDNumber(), Variant(UserIDNumber), {}))
        return "";
    return personnel->Client()->FieldByName(def.UserIDCode()).AsString();
}

void TPersonnelFXUnit::Initialization() {
    SharedPersonnelInstance.Forget();
}

void TPersonnelFXUnit::Finalization() {
    SharedPersonnelInstance.Forget();
}
