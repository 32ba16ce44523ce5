#pragma once
// Table Personel: the selections of users for the login check, the master-login test and the
// look-ups of the shared personnel list. None of the selections opens.

#include "domain/session/PersonelTL.h"
#include "schema/BasePersonelFX.h"

#include <optional>
#include <string>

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

    void ExcludeAutoDayNight();
    void SelectOnlyActive(bool AOrderBy);
    void SelectByPersonelTypeSet(const TPersonelTypeSet& APersonelTypeSet);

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

private:
    void SelectLoginJoins(const std::string& AOperation, const std::string& ABeforeFrom);
    void AddLoginConditions();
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
