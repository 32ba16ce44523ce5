/*
 * Builds the personnel grid columns from a fixed table of captions, widths and schema field
 * accessors, and reads the installation's master login from the environment. Both are filled by
 * the unit's load and emptied by its unload. In between, MasterUserName, MasterPassword and the
 * SameAs functions read the stored values, which stay none when the variables are unset or empty.
 */
#include "domain/session/PersonelKL.h"

#include "framework/util/UnitController.h"
#include "platform/os/Environment.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/SysUtils.h"
#include "schema/CorvaneDefFX.h"

#include <functional>

// Indexed like kColumns; entries stay default-constructed until load and after unload.
std::array<TColumnProperty, PersonelColumnCount> PersonelColumns;

namespace {

struct TPersonelColumn {
    TResourceString Caption;
    int32_t Width;
    // Accessor on TPersonelDef that gives the column's field name; it is invoked on the loaded
    // schema at load and also picks out the LastName column for sorting.
    const std::string& (TPersonelDef::*Name)() const;
};

// This order is the order of PersonelColumns.
const std::array<TPersonelColumn, PersonelColumnCount> kColumns = {{
    {{"PersonelKL.UserIDCode", "User ID"}, -1, &TPersonelDef::UserIDCode},
    {{"PersonelKL.FirstName", "First name"}, 96, &TPersonelDef::FirstName},
    {{"PersonelKL.LastName", "Last name"}, 128, &TPersonelDef::LastName},
    {{"PersonelKL.SocialSecurityNumber", "Social security"}, -1, &TPersonelDef::SocialSecurityNumber},
    {{"PersonelKL.DateOfBirth", "Date of birth"}, -1, &TPersonelDef::DateOfBirth},
    {{"PersonelKL.Address1", "Address 1"}, 128, &TPersonelDef::Address1},
    {{"PersonelKL.Address2", "Address 2"}, 128, &TPersonelDef::Address2},
    {{"PersonelKL.Address3", "Address 3"}, 128, &TPersonelDef::Address3},
    {{"PersonelKL.ZipCodeNumber", "Zipcode"}, -1, &TPersonelDef::ZipCodeNumber},
    {{"PersonelKL.EmploymentDate", "Employmentdate"}, -1, &TPersonelDef::EmploymentDate},
    {{"PersonelKL.BankName", "Bank"}, -1, &TPersonelDef::BankName},
    {{"PersonelKL.EMailHotel", "Hotel email"}, 96, &TPersonelDef::EMailHotel},
    {{"PersonelKL.EMailPrivate", "Private email"}, 96, &TPersonelDef::EMailPrivate},
    {{"PersonelKL.MobilePhoneNumber", "Cellphone"}, 64, &TPersonelDef::MobilePhoneNumber},
    {{"PersonelKL.HomepageURL", "Homepage"}, 128, &TPersonelDef::HomepageURL},
    {{"PersonelKL.FaxNumberHotel", "Hotel FAX"}, 96, &TPersonelDef::FaxNumberHotel},
    {{"PersonelKL.FaxNumberPrivate", "Private FAX"}, 96, &TPersonelDef::FaxNumberPrivate},
    {{"PersonelKL.PhonePrivate", "Private phone"}, 96, &TPersonelDef::PhonePrivate},
    {{"PersonelKL.PhoneHotel", "Hotel phone"}, 96, &TPersonelDef::PhoneHotel},
    {{"PersonelKL.ActivePerson", "Active"}, 64, &TPersonelDef::ActivePerson},
    {{"PersonelKL.MarkAsDeleted", "Marked as deleted"}, 96, &TPersonelDef::MarkAsDeleted},
    {{"PersonelKL.PasswordExpireAfter", "Password expires"}, -1, &TPersonelDef::PasswordExpireAfter},
    {{"PersonelKL.WorkDayStart", "Workday start"}, -1, &TPersonelDef::WorkDayStart},
    {{"PersonelKL.WorkDayEnd", "Workday end"}, -1, &TPersonelDef::WorkDayEnd},
}};

// Set at load, reset at unload; nullopt means no master login is configured.
std::optional<std::string> FMasterUserName;
std::optional<std::string> FMasterPassword;

// An empty configured value counts as none.
std::optional<std::string> Configured(const char* AName) {
    std::optional<std::string> value = EnvironmentValue(AName);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

bool SameAs(const std::optional<std::string>& AConfigured, const std::string& AText) {
    // A missing value never matches, not even an empty AText.
    return AConfigured && AnsiSameText(*AConfigured, AText);
}

} // namespace

const std::optional<std::string>& MasterUserName() {
    return FMasterUserName;
}

const std::optional<std::string>& MasterPassword() {
    return FMasterPassword;
}

bool SameAsMasterUserName(const std::string& AText) {
    return SameAs(FMasterUserName, AText);
}

bool SameAsMasterPassword(const std::string& AText) {
    return SameAs(FMasterPassword, AText);
}

void TPersonelKLUnit::Initialization() {
    const TPersonelDef& personel = CorvaneDef()->Personel();
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const TPersonelColumn& column = kColumns[i];
        // Field name and caption are both resolved at this moment, so captions reflect the
        // language loaded then; only the LastName column starts sorted, ascending.
        PersonelColumns[i] =
            TColumnProperty{"",
                            std::invoke(column.Name, personel),
                            LoadResString(column.Caption),
                            column.Width,
                            column.Name == &TPersonelDef::LastName ? sortAscending : sortNone,
                            false,
                            false,
                            ""};
    }
    // Read once at load; later changes of the variables count only after the unit loads again.
    FMasterUserName = Configured("CORVANE_MASTER_USERNAME");
    FMasterPassword = Configured("CORVANE_MASTER_PASSWORD");
}

void TPersonelKLUnit::Finalization() {
    // After this every SameAs call returns False and the columns are default entries.
    PersonelColumns = {};
    FMasterUserName.reset();
    FMasterPassword.reset();
}

TUnitInfo PersonelKLUnit() {
    return {"PersonelKL", TPersonelKLUnit::Initialization, TPersonelKLUnit::Finalization};
}
