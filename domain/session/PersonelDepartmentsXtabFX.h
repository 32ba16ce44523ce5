#pragma once
// The links of users to the departments they may log in to, and the hotels those departments
// belong to. Every function runs its own query on the default state and frees it.

#include "schema/BasePersonelDepartmentsXtabFX.h"

#include <string>

class TPersonelDepartmentsXtabFX : public TBasePersonelDepartmentsXtabFX {
public:
    explicit TPersonelDepartmentsXtabFX(TComponent* AOwner) : TPersonelDepartmentsXtabFX(AOwner, nullptr) {}
    TPersonelDepartmentsXtabFX(TComponent* AOwner, TXState* AState)
        : TBasePersonelDepartmentsXtabFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TPersonelDepartmentsXtabFX"; }

    // The one-character numbers of the user's departments that are not marked as deleted, in row
    // order without separator; False when there is none.
    static bool GetDepartmentNumbers(int AUserIDNumber, std::string& DepartmentNumbers);
    // Whether the user is linked to the department, or to any when APK_Department is 0 or less;
    // on ASQLConnection when given.
    static bool Exists(TSQLConnection* ASQLConnection, int AUserIDNumber, int APK_Department);
    // The hotel numbers (with a sales-channel Customer row) of the user's departments, or of every
    // user's for a master, joined by ","; empty when none.
    static std::string GetHotelNumbersFromUserIDNumber(int AUserIDNumber, bool IsHalmburyMaster);
    static bool DepartmentBelongsToUser(int APK_DepartmentNumber, int APK_UserIDNumber);
};
