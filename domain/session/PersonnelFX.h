#pragma once
// Table Personel: the selections of users for the login check, the master-login test and the
// look-ups of the shared personnel list. None of the selections opens.

#include "domain/session/PersonelTL.h"
#include "framework/util/SystemTL.h"
#include "schema/BasePersonelFX.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TPersonnelFX : public TBasePersonelFX {
public:
    explicit TPersonnelFX(TComponent* AOwner) : TPersonnelFX(AOwner, nullptr) {}
    TPersonnelFX(TComponent* AOwner, TXState* AState) : TBasePersonelFX(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TPersonnelFX"; }

    // Every active user with each of his departments that is not deleted.
    void SelectUserForLogin();
    // The same for the login name AUserName (any letter case) and, when AHotelNumber >= 0, the
    // departments of that hotel. The name is bound as a parameter.
    void SelectUserForLogin(const std::string& AUserName, int AHotelNumber);
    // The same for one user and the hotels of the comma-separated list (all for an empty list); an
    // element that is no integer raises EConvertError.
    void SelectUserForLogin(int AUserIDNumber, const std::string& AHotelNumberCSV);
    void SelectUserForLogin(int AUserIDNumber, int AHotelNumber);

    // The active users in their live departments (of AHotelNumber only for a multi-property
    // central office) whose type is in the set (any type for an empty set), by login name.
    void SelectPersonelForLogin(int AHotelNumber, TCentralOfficeType ACentralBookingType,
                                const TPersonelTypeSet& APersonelTypeSet);
    void ExcludeAutoDayNight();
    void SelectTreaters();
    void SelectPersonelByDepartment(int ADepartmentNumber);
    // The same with the parameter :PK_Department (a column of that name is added to the
    // definition); the statement is built at once.
    void SelectPersonelByDepartment();
    // The users of the departments of the comma-separated list (all for an empty list); with
    // UpgradeOnly only the restriction is added to the select text already there.
    void SelectPersonelByDepartment(const std::string& ADepartmentListCSV, bool UpgradeOnly);
    void SelectPersonelByHotel(int AHotelNumber);
    // The users of the category groups of the list; none for an empty list.
    void SelectPersonelByCategoryGroup(const std::string& ACategoryGroupCSV);
    void SelectUserForLetter(int aLogin);
    void SelectPersonelByPKDepartmentStr(const std::string& APKDepartmentStr,
                                         const TPersonelTypeSet& AUserTypeSet, bool AOnlyActive);
    // The hotel users of the hotel (-1: departments without a hotel); AUserIDNumber does not
    // restrict the selection.
    void SelectDefaultUISettingUserId(int AUserIDNumber, int AHotelNumber);
    void SelectOnlyActive(bool AOrderBy);
    void SelectOnlyActiveForUserChange();
    void SelectByPersonelTypeSet(const TPersonelTypeSet& APersonelTypeSet);
    // All columns, with UserIdCode, FirstName and LastName of the automatic night and day users
    // (types 3 and 4) replaced by the report-automation user names of the settings.
    void SelectForReportAutomationSetup(const TPersonelTypeSet& APersonelTypeSet);
    // Ordinary users whose names start with the given texts ("*" removed; an empty text sets no
    // condition), in the hotels of the list when it is not empty; the inactive ones only with
    // AShowInactive. VisibleFields is not used.
    void SelectForSearch(const std::string& AHotels, bool AShowInactive, std::string AFirstName,
                         std::string ALastName, std::string AUserID, const std::string& VisibleFields);

    // Compares with the configured master login, ignoring case; the password is compared only
    // when the name matches, in a time that does not depend on where the texts differ.
    static TMasterLoginState MasterLoginCheck(const std::string& AUserName, const std::string& APassword);
    static bool IsMasterLogin(const std::string& AUserName, const std::string& APassword);

    // The shared, open list of the whole table on the default state. Its rows hold the users'
    // passwords: nothing may log them.
    static TPersonnelFX* Shared();
    // In the shared list: the first user of the type, -1 when none; a user's login name, empty
    // when none.
    static int UserIdNumberByType(TUserType AUserType);
    static std::string UserIDCodeNumber(int UserIDNumber);
    // The first user of SelectDefaultUISettingUserId; -1 when none.
    static int GetDefaultUISettingUserId(int AUserIDNumber, int AHotelNumber);
    // The user's last ware group, -1 when the user is not found.
    static int GetLastWareGroupUsed(int AUserIDNumber);
    static void SetLastWareGroupUsed(TXState* AState, int AUserIDNumber, int AWareGroupNumber);
    static void SetLanguageID(TXState* AState, int AUserIDNumber, int ALanguageID);
    static bool ExistsUserIDNumber(int AUserIDNumber);
    // "first last" of the treater of the hall (of the first hall of the type); a single blank
    // when there is none.
    static std::string GetPersonnelFullname(int AHallID);
    static std::string GetPersonnelFullnameFromConferenceTypeNumber(int AConferenceTypeNumber);

private:
    void SelectLoginJoins(const std::string& AOperation, const std::string& ABeforeFrom,
                          const std::string& AJoin);
    void AddLoginConditions();
    // The users of the department ADepartment (a number or a parameter) names.
    void SelectByDepartment(const std::string& ADepartment);
    // "(:<AName>1,:<AName>2,...)" for the integers of ACSV, bound by BindLists; an element that is
    // no integer raises EConvertError.
    std::string ListParams(const std::string& AName, const std::string& ACSV);
    // Builds the statement and binds the list items and texts given so far.
    void BindParams();
    std::vector<std::pair<std::string, int>> FListItems;
    std::vector<std::pair<std::string, std::string>> FTexts;
};

// The master-login test against a given pair; none configured matches nothing.
TMasterLoginState MasterLoginState(const std::string& AUserName, const std::string& APassword,
                                   const std::optional<std::string>& AMasterUserName,
                                   const std::optional<std::string>& AMasterPassword);
// The ordinals of the set's members, ascending, joined by ","; empty for an empty set.
std::string TypeSetToCSV(const TPersonelTypeSet& ASet);

struct TPersonnelFXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo PersonnelFXUnit();
