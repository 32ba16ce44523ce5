/*
 * Builds the SQL of Personel queries into SelectSQL, WhereSQL and the order clause, and runs small
 * lookups on Personel. Numbers from CSV lists and search texts become named parameters: ListParams
 * and the select methods queue name and value pairs in FListItems and FTexts. BindParams, called
 * last once the text is complete, creates the SQL, binds the queue and empties it. Some select
 * methods only append conditions and rely on an earlier one for the select text. Static lookups
 * either open their own instance or search the rows of the shared one.
 */
#include "domain/session/PersonnelFX.h"

#include "domain/entities/IntegerList.h"
#include "domain/entities/SharedInstance.h"
#include "domain/session/PersonelKL.h"
#include "domain/settings/HotelSetupTX.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Fetched by Shared; both unit hooks call Forget on it.
TSharedInstance<TPersonnelFX> SharedPersonnelInstance("TPersonnelFX", "Shared");

// Equality whose time depends on the lengths only, not on where the texts differ.
bool SameInConstantTime(const std::string& A, const std::string& B) {
    const size_t length = std::max(A.size(), B.size());
    // Unequal lengths already make the result False, yet the loop still covers the longer length,
    // padding the shorter text with zero bytes; e.g. "ab" against "abc" sets bits from the length
    // and from 'c'.
    unsigned difference = A.size() == B.size() ? 0U : 1U;
    for (size_t i = 0; i < length; ++i) {
        const auto a = i < A.size() ? static_cast<unsigned char>(A[i]) : 0U;
        const auto b = i < B.size() ? static_cast<unsigned char>(B[i]) : 0U;
        difference |= a ^ b;
    }
    // Any differing byte leaves a bit set, so only identical texts give zero.
    return difference == 0;
}

} // namespace

TMasterLoginState MasterLoginState(const std::string& AUserName, const std::string& APassword,
                                   const std::optional<std::string>& AMasterUserName,
                                   const std::optional<std::string>& AMasterPassword) {
    // No configured user name, or a different one ignoring case, is no match whatever the
    // password.
    if (!AMasterUserName || !AnsiSameText(*AMasterUserName, AUserName))
        return mlsNoMatch;
    // Both passwords are upper-cased first, so the password check ignores case too; a matching
    // name with a wrong or unconfigured password gives mlsUserNameMatch.
    if (AMasterPassword && SameInConstantTime(AnsiUpperCase(*AMasterPassword), AnsiUpperCase(APassword)))
        return mlsFullMatch;
    return mlsUserNameMatch;
}

std::string TypeSetToCSV(const TPersonelTypeSet& ASet) {
    std::string csv;
    // Walks every TUserType ordinal in order, e.g. {utOrdinary, utSystem} gives "1,2" and the
    // empty set gives "".
    for (int ordinal = utNotDefined; ordinal <= utChannelBooking; ++ordinal)
        if (ASet.Contains(static_cast<TUserType>(ordinal)))
            csv += (csv.empty() ? "" : ",") + std::to_string(ordinal);
    return csv;
}

void TPersonnelFX::SelectLoginJoins(const std::string& AOperation, const std::string& ABeforeFrom,
                                    const std::string& AJoin) {
    // The hint is placed straight between a table name and its ON clause, so it has to carry the
    // spacing between them.
    const std::string hint = GetTableHintSQL();
    SelectSQL().Clear();
    // ABeforeFrom goes between the column list and FROM; callers pass only spaces. AJoin picks the
    // join kind: LEFT OUTER keeps users without a department, INNER drops them.
    SelectSQL().Add("/*TPersonnelFX." + AOperation + "*/SELECT Personel.*, Departments.*" + ABeforeFrom +
                    "FROM Personel" + hint);
    SelectSQL().Add(AJoin + " JOIN PersonelDepartmentsXtab" + hint +
                    "ON PersonelDepartmentsXtab.UserIDNumber = Personel.UserIDNumber");
    SelectSQL().Add(AJoin + " JOIN Departments" + hint +
                    "ON Departments.PK_Department = PersonelDepartmentsXtab.FK_Department");
}

std::string TPersonnelFX::ListParams(const std::string& AName, const std::string& ACSV) {
    // Each number becomes its own parameter, numbered on from the queue's size so several lists
    // before one BindParams stay distinct: "12,7" for HotelNumber with an empty queue gives
    // "(:HotelNumber1,:HotelNumber2)".
    const std::string numbers = IntegerCSV(ACSV);
    std::string params;
    size_t start = 0;
    // The <= admits the last number, which has no comma after it.
    while (start <= numbers.size()) {
        size_t end = numbers.find(',', start);
        if (end == std::string::npos)
            end = numbers.size();
        const std::string name = AName + std::to_string(FListItems.size() + 1);
        FListItems.emplace_back(name, std::stoi(numbers.substr(start, end - start)));
        params += (params.empty() ? ":" : ",:") + name;
        start = end + 1;
    }
    return "(" + params + ")";
}

void TPersonnelFX::BindParams() {
    // CreateSQL runs on the finished text first, then every queued value is bound by its name.
    CreateSQL();
    for (const auto& [name, value] : FListItems)
        Params().ParamByName(name).SetAsInteger(value);
    for (const auto& [name, value] : FTexts)
        Params().ParamByName(name).SetAsString(value);
    // Emptied so the next query starts with no leftover parameters.
    FListItems.clear();
    FTexts.clear();
}

void TPersonnelFX::AddLoginConditions() {
    WhereSQL().Clear();
    // WhereSQL is cleared, so other conditions must come after this; null ActivePerson counts as
    // active and null MarkAsDeleted as not deleted.
    WhereSQL().Add("AND Isnull(Personel.ActivePerson,1) = 1");
    WhereSQL().Add("AND IsNull(Personel.MarkAsDeleted,0) = 0");
    WhereSQL().Add("AND IsNull(Departments.MarkAsDeleted,0) = 0");
}

void TPersonnelFX::SelectUserForLogin() {
    SelectLoginJoins("SelectUserForLogin", " ", "LEFT OUTER");
    AddLoginConditions();
}

void TPersonnelFX::SelectUserForLogin(const std::string& AUserName, int AHotelNumber) {
    SelectUserForLogin();
    // A negative hotel number leaves out the hotel condition.
    if (AHotelNumber >= 0)
        WhereSQL().Add("AND Departments.HotelNumber = " + std::to_string(AHotelNumber));
    WhereSQL().Add("AND UPPER(Personel.UserIDCode) = :UserIDCode");
    // Upper-cased here and compared with UPPER(UserIDCode), so the login name ignores case.
    FTexts.emplace_back("UserIDCode", AnsiUpperCase(AUserName));
    BindParams();
}

void TPersonnelFX::SelectUserForLogin(int AUserIDNumber, const std::string& AHotelNumberCSV) {
    // An empty CSV adds no hotel condition; ListParams only queues parameters, so calling it
    // before the select text is built changes nothing in the text.
    const std::string hotels = AHotelNumberCSV.empty() ? "" : ListParams("HotelNumber", AHotelNumberCSV);
    SelectLoginJoins("SelectUserForLogin", "  ", "LEFT OUTER");
    AddLoginConditions();
    if (!hotels.empty())
        WhereSQL().Add("AND Departments.HotelNumber IN " + hotels);
    // The user number is written as a literal, not a parameter.
    WhereSQL().Add("AND Personel.UserIDNumber = " + std::to_string(AUserIDNumber));
    BindParams();
}

void TPersonnelFX::SelectPersonelForLogin(int AHotelNumber, TCentralOfficeType ACentralBookingType,
                                          const TPersonelTypeSet& APersonelTypeSet) {
    SelectLoginJoins("SelectPersonelForLogin", " ", "INNER");
    AddLoginConditions();
    // The hotel is checked only for cotMPMS; a department without hotel number counts as hotel 0.
    if (ACentralBookingType == cotMPMS)
        WhereSQL().Add("AND IsNull(Departments.HotelNumber, 0) = " + std::to_string(AHotelNumber));
    // No BindParams follows: types and hotel are literals.
    SelectByPersonelTypeSet(APersonelTypeSet);
    SetOrderBySQL("ORDER BY Personel.UserIdCode");
}

void TPersonnelFX::SelectTreaters() {
    // Only appends to WhereSQL; a select must already be set up.
    WhereSQL().Add("AND Personel.FK_HallNumber IS NOT NULL");
}

void TPersonnelFX::SelectPersonelByDepartment(int ADepartmentNumber) {
    SelectByDepartment(std::to_string(ADepartmentNumber));
}

void TPersonnelFX::SelectPersonelByDepartment() {
    const TPersonelDef& def = CorvaneDef()->Personel();
    // Adds a definition named PK_Department, taken from the FK_HallNumber item, for the
    // :PK_Department parameter that the join below refers to.
    TableDef()->Add(TableDef()->Item(def.FK_HallNumber()), "PK_Department");
    SelectByDepartment(":PK_Department");
    CreateSQL();
}

// ADepartment goes into the join unchanged, either a literal number or the parameter name.
void TPersonnelFX::SelectByDepartment(const std::string& ADepartment) {
    SelectSQL().Clear();
    SelectSQL().Add("/*TPersonelFX.SelectPersonelByDepartment*/SELECT DISTINCT Personel.* FROM Personel" +
                    GetTableHintSQL());
    SelectSQL().Add(
        "INNER JOIN PersonelDepartmentsXTab  WITH (NOLOCK) ON PersonelDepartmentsXTab.UserIdNumber = "
        "Personel.UserIdNumber");
    SelectSQL().Add("INNER JOIN Departments  WITH (NOLOCK) ON Departments.PK_Department = " + ADepartment +
                    " AND Departments.PK_Department = PersonelDepartmentsXTab.FK_Department");
    SetOrderBySQL("ORDER BY Personel.UserIdCode");
}

void TPersonnelFX::SelectPersonelByDepartment(const std::string& ADepartmentListCSV, bool UpgradeOnly) {
    const std::string departments =
        ADepartmentListCSV.empty() ? "" : ListParams("PK_Department", ADepartmentListCSV);
    // With UpgradeOnly the existing select text stays and only the department list is appended,
    // which refers to the alias d of an earlier call's join.
    if (!UpgradeOnly) {
        const std::string hint = GetTableHintSQL();
        SelectSQL().Clear();
        SelectSQL().Add("/*TPersonelFX.SelectPersonelByDepartment*/");
        SelectSQL().Add("SELECT DISTINCT Personel.* FROM Personel" + hint);
        SelectSQL().Add("  INNER JOIN PersonelDepartmentsXtab pd" + hint +
                        "ON pd.UserIDNumber = Personel.UserIDNumber");
        SelectSQL().Add("  INNER JOIN Departments d  WITH (NOLOCK) ON d.PK_Department = pd.FK_Department");
    }
    // Appended after the Departments join, so it extends that join's ON condition; an empty CSV
    // keeps every department.
    if (!departments.empty())
        SelectSQL().Add("  AND d.PK_Department IN " + departments);
    SetOrderBySQL("ORDER BY Personel.UserIdCode");
    BindParams();
}

void TPersonnelFX::SelectPersonelByHotel(int AHotelNumber) {
    TSelectModeSet mode = SelectMode();
    // Adds smCustom to the current mode and keeps the other modes.
    mode.Include(TSelectMode::smCustom);
    SetSelectMode(mode);
    const std::string hint = GetTableHintSQL();
    SelectSQL().Clear();
    SelectSQL().Add("/*TPersonelFX.SelectPersonelByHotel*/");
    SelectSQL().Add("SELECT DISTINCT Personel.* FROM Personel " + hint);
    SelectSQL().Add("  INNER JOIN PersonelDepartmentsXtab" + hint +
                    "ON PersonelDepartmentsXtab.UserIDNumber = Personel.UserIDNumber");
    SelectSQL().Add("  INNER JOIN Departments" + hint +
                    "ON Departments.PK_Department = PersonelDepartmentsXtab.FK_Department");
    // Also part of the join condition; the hotel is a literal, so nothing needs binding.
    SelectSQL().Add("  AND Departments.HotelNumber =" + std::to_string(AHotelNumber));
    SetOrderBySQL("ORDER BY Personel.UserIdCode");
}

void TPersonnelFX::SelectPersonelByCategoryGroup(const std::string& ACategoryGroupCSV) {
    // An empty CSV still gives a valid list, (-1), instead of an IN without values.
    const std::string groups = ACategoryGroupCSV.empty()
                                   ? std::string("(-1)")
                                   : ListParams("FK_CategoryGroupNumber", ACategoryGroupCSV);
    SelectSQL().Clear();
    SelectSQL().Add("/*TPersonnelFX.SelectPersonelByCategoryGroup*/SELECT DISTINCT Personel.* FROM Personel  "
                    "WITH (NOLOCK)");
    SelectSQL().Add("INNER JOIN CategoryGroupPersonnelXTab cgp  WITH (NOLOCK) ON cgp.FK_UserIDNumber = "
                    "Personel.UserIDNumber");
    // Extends the ON of the category join rather than WhereSQL.
    SelectSQL().Add("AND cgp.FK_CategoryGroupNumber IN " + groups);
    SetOrderBySQL("ORDER BY Personel.UserIdCode");
    BindParams();
}

void TPersonnelFX::SelectUserForLetter(int aLogin) {
    SelectSQL().Clear();
    SelectSQL().Add("/*TPersonnelFX.SelectUserForLetter*/");
    SelectSQL().Add("SELECT Personel.*, Titles.* ");
    SelectSQL().Add("FROM Personel WITH (NOLOCK) ");
    SelectSQL().Add("  LEFT JOIN Titles WITH (NOLOCK) ON Titles.UserIdNumber = Personel.UserIdNumber ");
    // The condition sits in the select text; WhereSQL is neither cleared nor used here.
    SelectSQL().Add("WHERE Personel.UserIdNumber = " + std::to_string(aLogin));
}

void TPersonnelFX::SelectPersonelByPKDepartmentStr(const std::string& APKDepartmentStr,
                                                   const TPersonelTypeSet& AUserTypeSet, bool AOnlyActive) {
    const std::string departments =
        APKDepartmentStr.empty() ? "" : ListParams("PK_Department", APKDepartmentStr);
    const std::string hint = GetTableHintSQL();
    SelectSQL().Clear();
    SelectSQL().Add(
        "/*TPersonelFX.SelectPersonelByPKDepartmentStr*/SELECT DISTINCT Personel.* FROM Personel" + hint);
    SelectSQL().Add("INNER JOIN PersonelDepartmentsXtab" + hint +
                    "ON PersonelDepartmentsXtab.UserIDNumber = Personel.UserIDNumber");
    SelectSQL().Add("INNER JOIN Departments" + hint +
                    "ON Departments.PK_Department = PersonelDepartmentsXtab.FK_Department");
    WhereSQL().Clear();
    if (!departments.empty())
        WhereSQL().Add("AND Departments.PK_Department IN " + departments);
    // Only ActivePerson is tested, not MarkAsDeleted.
    if (AOnlyActive)
        WhereSQL().Add("AND ISNULL(ActivePerson,1) = 1");
    // An empty type set adds no type condition.
    SelectByPersonelTypeSet(AUserTypeSet);
    SetOrderBySQL("ORDER BY Personel.UserIdCode");
    BindParams();
}

void TPersonnelFX::SelectDefaultUISettingUserId(int /*AUserIDNumber*/, int AHotelNumber) {
    const std::string hint = GetTableHintSQL();
    SelectSQL().Clear();
    SelectSQL().Add("/*TPersonnelFX.SelectDefaultUISettingUserId*/SELECT DISTINCT Personel.UserIdNumber FROM "
                    "Personel" +
                    hint);
    SelectSQL().Add("INNER JOIN PersonelDepartmentsXtab" + hint +
                    "ON PersonelDepartmentsXtab.UserIdNumber = Personel.UserIdNumber");
    // IsNull turns a department without hotel into -1, so AHotelNumber -1 selects those.
    SelectSQL().Add("INNER JOIN Departments" + hint +
                    "ON Departments.PK_Department = PersonelDepartmentsXtab.FK_Department AND "
                    "IsNull(Departments.HotelNumber, -1) = " +
                    std::to_string(AHotelNumber));
    AddLoginConditions();
    // Inserted at the front after AddLoginConditions because that call clears WhereSQL; 7 is
    // utHotel in TUserType.
    WhereSQL().Insert(0, "AND UserTypeNumber = 7");
}

void TPersonnelFX::SelectUserForLogin(int AUserIDNumber, int AHotelNumber) {
    // One hotel becomes a one-item CSV, e.g. 12 gives "12" and a single :HotelNumber1 parameter.
    SelectUserForLogin(AUserIDNumber, std::to_string(AHotelNumber));
}

void TPersonnelFX::ExcludeAutoDayNight() {
    // 3 and 4 are utAutoDay and utAutoNight.
    WhereSQL().Add("AND Personel.UserTypeNumber NOT IN (3,4)");
}

void TPersonnelFX::SelectOnlyActive(bool AOrderBy) {
    // Appends without clearing, unlike AddLoginConditions, so it can follow another select.
    WhereSQL().Add("AND IsNull(Personel.ActivePerson,1) = 1");
    WhereSQL().Add("AND IsNull(Personel.MarkAsDeleted,0) = 0");
    if (AOrderBy)
        SetOrderBySQL("ORDER BY Personel.FirstName, Personel.LastName");
}

void TPersonnelFX::SelectOnlyActiveForUserChange() {
    SelectOnlyActive(false);
    // Keeps utOrdinary (1) and utSystem (2) users only.
    WhereSQL().Add("AND (personel.UsertypeNumber = 1 or Personel.UsertypeNumber = 2)");
}

void TPersonnelFX::SelectForSearch(const std::string& AHotels, bool AShowInactive, std::string AFirstName,
                                   std::string ALastName, std::string AUserID,
                                   const std::string& /*VisibleFields*/) {
    struct TPattern {
        const char* Column;
        std::string Value;
    };
    std::vector<TPattern> patterns = {{"FirstName", std::move(AFirstName)},
                                      {"LastName", std::move(ALastName)},
                                      {"UserIDCode", std::move(AUserID)}};
    // Stars are removed and patterns left empty are dropped: "Jo*" searches "Jo", while "*" alone
    // adds no condition.
    std::erase_if(patterns, [](TPattern& APattern) {
        std::erase(APattern.Value, '*');
        return APattern.Value.empty();
    });
    const auto condition = [this](const TPattern& APattern) {
        const std::string name = std::string("Search") + APattern.Column;
        // Each pattern becomes a prefix search, e.g. "Jo" is bound as "Jo%" to :SearchFirstName.
        FTexts.emplace_back(name, APattern.Value + "%");
        return "AND Personel." + std::string(APattern.Column) + " LIKE :" + name;
    };
    // With hotels the name conditions go between the two joins, so they become part of the
    // PersonelDepartmentsXtab join condition; WhereSQL is not cleared in this branch.
    if (!AHotels.empty()) {
        const std::string hotels = ListParams("HotelNumber", AHotels);
        SelectSQL().Clear();
        SelectSQL().Add("/*TPersonnelFX.SelectForSearch*/ SELECT DISTINCT Personel.* FROM dbo.Personel" +
                        GetTableHintSQL());
        SelectSQL().Add("INNER JOIN dbo.PersonelDepartmentsXtab WITH (NOLOCK) ON "
                        "Personel.UserIDNumber=PersonelDepartmentsXtab.UserIDNumber AND UserTypeNumber=1");
        for (const TPattern& pattern : patterns)
            SelectSQL().Add(condition(pattern));
        SelectSQL().Add("INNER JOIN dbo.Departments WITH (NOLOCK) ON "
                        "Departments.PK_Department=PersonelDepartmentsXtab.FK_Department AND "
                        "Departments.HotelNumber IN " +
                        hotels);
    } else {
        WhereSQL().Clear();
        for (const TPattern& pattern : patterns)
            WhereSQL().Add(condition(pattern));
        // UserTypeNumber 1 is utOrdinary, the same type the hotel branch's join requires.
        WhereSQL().Add("AND UserTypeNumber=1");
    }
    // Appended to WhereSQL in either branch.
    if (!AShowInactive)
        SelectOnlyActive(false);
    BindParams();
}

void TPersonnelFX::SelectByPersonelTypeSet(const TPersonelTypeSet& APersonelTypeSet) {
    // E.g. {utOrdinary, utSystem} adds "AND UserTypeNumber IN (1,2)".
    if (!APersonelTypeSet.IsEmpty())
        WhereSQL().Add("AND UserTypeNumber IN (" + TypeSetToCSV(APersonelTypeSet) + ")");
}

void TPersonnelFX::SelectForReportAutomationSetup(const TPersonelTypeSet& APersonelTypeSet) {
    // Both settings are read once; each of the three columns gets its own pair of parameters
    // holding them.
    const std::string nightUser = THotelSetupTX::Setting(hsReportAutomationUserName2, 0, {});
    const std::string dayUser = THotelSetupTX::Setting(hsReportAutomationUserName1, 0, {});
    SelectSQL().Clear();
    SelectSQL().Add("/*TPersonnelFX.SelectForReportAutomationSetup*/");
    for (const char* column : {"UserIdCode", "FirstName", "LastName"}) {
        const std::string night = std::string("Night") + column;
        const std::string day = std::string("Day") + column;
        FTexts.emplace_back(night, nightUser);
        FTexts.emplace_back(day, dayUser);
        // The first column opens the SELECT and the other two start with a comma; rows of type 3
        // show the hsReportAutomationUserName2 value and rows of type 4 the
        // hsReportAutomationUserName1 value in place of their own.
        SelectSQL().Add(std::string(column == std::string("UserIdCode") ? "SELECT" : ",") +
                        " CASE Personel.UserTypeNumber WHEN 3 THEN :" + night + " WHEN 4 THEN :" + day +
                        " ELSE Personel." + column + " END AS " + column);
    }
    SelectSQL().Add(", Personel.*");
    SelectSQL().Add("FROM Personel" + GetTableHintSQL());
    WhereSQL().Clear();
    SelectByPersonelTypeSet(APersonelTypeSet);
    BindParams();
}

TMasterLoginState TPersonnelFX::MasterLoginCheck(const std::string& AUserName, const std::string& APassword) {
    return MasterLoginState(AUserName, APassword, MasterUserName(), MasterPassword());
}

bool TPersonnelFX::IsMasterLogin(const std::string& AUserName, const std::string& APassword) {
    return MasterLoginCheck(AUserName, APassword) == mlsFullMatch;
}

TPersonnelFX* TPersonnelFX::Shared() {
    // The setup callback does nothing, so the instance is used as Get returns it.
    return SharedPersonnelInstance.Get([](TPersonnelFX&) {});
}

int TPersonnelFX::UserIdNumberByType(TUserType AUserType) {
    TPersonnelFX* personnel = Shared();
    const TPersonelDef& def = CorvaneDef()->Personel();
    // Searches the rows the shared instance holds and moves its cursor; -1 when no row has the
    // type.
    if (!personnel->Client()->Locate(def.UserTypeNumber(), Variant(static_cast<int>(AUserType)), {}))
        return -1;
    return personnel->Client()->FieldByName(def.UserIDNumber()).AsInteger();
}

std::string TPersonnelFX::UserIDCodeNumber(int UserIDNumber) {
    TPersonnelFX* personnel = Shared();
    const TPersonelDef& def = CorvaneDef()->Personel();
    // Same search on the shared rows by user number; "" when not found.
    if (!personnel->Client()->Locate(def.UserIDNumber(), Variant(UserIDNumber), {}))
        return "";
    return personnel->Client()->FieldByName(def.UserIDCode()).AsString();
}

int TPersonnelFX::GetDefaultUISettingUserId(int AUserIDNumber, int AHotelNumber) {
    TPersonnelFX personnel(nullptr);
    personnel.SelectDefaultUISettingUserId(AUserIDNumber, AHotelNumber);
    personnel.Client()->Open();
    // -1 without a row; otherwise the first column of the first row, the user number.
    if (personnel.Client()->Eof())
        return -1;
    return personnel.Client()->Fields()[0].AsInteger();
}

int TPersonnelFX::GetLastWareGroupUsed(int AUserIDNumber) {
    TPersonnelFX personnel(nullptr);
    // The user number is set before Open; -1 when no row comes back.
    personnel.Properties->SetUserIDNumber(AUserIDNumber);
    personnel.Client()->Open();
    return personnel.Client()->Eof() ? -1 : personnel.Properties->LastWareGroupNumber();
}

void TPersonnelFX::SetLastWareGroupUsed(TXState* AState, int AUserIDNumber, int AWareGroupNumber) {
    // Runs on the given state; the key is set before Edit, the new value after it, then ExecSQL
    // writes it.
    TPersonnelFX personnel(nullptr, AState);
    personnel.Properties->SetUserIDNumber(AUserIDNumber);
    personnel.Edit();
    personnel.Properties->SetLastWareGroupNumber(AWareGroupNumber);
    personnel.ExecSQL(false, true);
}

void TPersonnelFX::SetLanguageID(TXState* AState, int AUserIDNumber, int ALanguageID) {
    // Same steps as SetLastWareGroupUsed, for the preferred language.
    TPersonnelFX personnel(nullptr, AState);
    personnel.Properties->SetUserIDNumber(AUserIDNumber);
    personnel.Edit();
    personnel.Properties->SetLanguageIDPrefered(ALanguageID);
    personnel.ExecSQL(false, true);
}

bool TPersonnelFX::ExistsUserIDNumber(int AUserIDNumber) {
    TExtSQLQuery query(nullptr);
    query.SQL().Add("/*TExtSQLQuery.ExistsUserIDCode*/");
    query.SQL().Add("SELECT COUNT(*) FROM Personel WITH (NOLOCK)");
    query.SQL().Add("WHERE UserIDNumber = :pUserIDNumber");
    query.Params().ParamByName("pUserIDNumber").SetAsInteger(AUserIDNumber);
    query.Open();
    // COUNT(*) always yields one row, so the first field is read without an Eof check.
    return query.Fields()[0].AsInteger() > 0;
}

namespace {

// The first row's "FirstName LastName" of a plain query with one integer parameter.
std::string FullName(const std::vector<std::string>& ALines, const std::string& AParam, int AValue) {
    TExtSQLQuery query(nullptr);
    for (const std::string& line : ALines)
        query.SQL().Add(line);
    query.Params().ParamByName(AParam).SetAsInteger(AValue);
    query.Open();
    // A single space, not "", when nothing is found; only the first row is read.
    if (query.Eof())
        return " ";
    return query.FieldByName("FirstName").AsString() + " " + query.FieldByName("LastName").AsString();
}

} // namespace

std::string TPersonnelFX::GetPersonnelFullname(int AHallID) {
    return FullName({"/*TExtSQLQuery.GetPersonnelFullname*/",
                     "SELECT FirstName, LastName FROM PERSONEL WITH (NOLOCK)",
                     "WHERE FK_HallNumber = :pFK_HallNumber"},
                    "pFK_HallNumber", AHallID);
}

std::string TPersonnelFX::GetPersonnelFullnameFromConferenceTypeNumber(int AConferenceTypeNumber) {
    return FullName({"/*TExtSQLQuery.GetPersonnelFullnameFromConferenceTypeNumber*/",
                     "SELECT FirstName, LastName FROM Personel WITH (NOLOCK)",
                     "INNER JOIN CONFERENCEROOMS WITH (NOLOCK) ON CONFERENCEROOMS.ConferenceRoomNumber = "
                     "PERSONEL.FK_HallNumber",
                     "WHERE CONFERENCEROOMS.ConferenceRoomTypeNumber = :pConferenceRoomTypeNumber"},
                    "pConferenceRoomTypeNumber", AConferenceTypeNumber);
}

void TPersonnelFXUnit::Initialization() {
    SharedPersonnelInstance.Forget();
}

void TPersonnelFXUnit::Finalization() {
    SharedPersonnelInstance.Forget();
}

TUnitInfo PersonnelFXUnit() {
    return {"PersonnelFX", TPersonnelFXUnit::Initialization, TPersonnelFXUnit::Finalization};
}
