/*
 * Fills the three global tables declared in the header from constant source arrays at unit
 * start-up, and empties them at shut-down. Each source array is read in index order into the table
 * of the same size, so an entry's position decides which index gets which text or column. Column
 * sources either name a schema field through a lambda over the Corvane definition, or carry a
 * fixed memory-field name and no lambda; LoadGridColumn turns each one into a column property.
 * Until Initialization runs, every table holds empty defaults.
 */
#include "domain/entities/CustomerKL.h"

#include "domain/entities/GridColumns.h"
#include "framework/util/UnitController.h"
#include "schema/CorvaneDefFX.h"

// Each slot holds the loaded form of the source entry with the same index. All three stay
// default-valued outside the span between Initialization and Finalization.
std::array<std::string, 6> CustomerStatusNames;
std::array<std::string, 12> CustomerSearchNames;
// Column i carries the properties built from kColumns[i]; both arrays share the header's
// CustomerColumnCount.
std::array<TColumnProperty, CustomerColumnCount> CustomerColumns;

namespace {

// An entry's position is its index in CustomerStatusNames, which is read by CustomerStatus value.
// Reordering these entries attaches the wrong name to a status.
constexpr std::array<TResourceString, 6> kStatusNames = {{
    {"CustomerKL.StatusNone", "None"},
    {"CustomerKL.StatusPotential", "Potential"},
    {"CustomerKL.StatusPending", "Pending"},
    {"CustomerKL.StatusPrevious", "Previous"},
    {"CustomerKL.StatusCurrent", "Current"},
    {"CustomerKL.StatusFuture", "Future"},
}};

// Loaded one by one into CustomerSearchNames at the same index. Adding an entry also needs the
// count 12 changed here and in the header's declaration of the target array.
constexpr std::array<TResourceString, 12> kSearchNames = {{
    {"CustomerKL.SearchCompany", "Company"},
    {"CustomerKL.SearchContactPerson", "Contact person"},
    {"CustomerKL.SearchAgency", "Agency"},
    {"CustomerKL.SearchCardNo", "CPR/Card no."},
    {"CustomerKL.SearchLastName", "Lastname / Company name"},
    {"CustomerKL.SearchFirstName", "Firstname"},
    {"CustomerKL.SearchAgent", "Agent"},
    {"CustomerKL.SearchCompanyCorp", "Company Corp"},
    {"CustomerKL.SearchPhone", "Phone"},
    {"CustomerKL.SearchCustomerNo", "Customer no"},
    {"CustomerKL.SearchIATANo", "IATA no."},
    {"CustomerKL.SearchSENo", "SE no."},
}};

constexpr TResourceString kCustomer = {"CustomerKL.Customer", "Customer"};

// The default sort column.
constexpr size_t kFullNameColumn = 3;

// Each entry gives a field name, a memory-field name or nullptr, a lambda returning the schema's
// field name or nullptr, a caption resource and a width. Schema entries resolve their field name
// through CorvaneDef at load time, so a renamed schema field follows automatically. The EMail
// column takes its name from the MailAddresses definition, not from Customer. The FullName entry
// must stay at the index kFullNameColumn gives, or the default sort lands on another column.
const std::array<TColumnSource, CustomerColumnCount> kColumns = {{
    {"Corvane.Customer.MarkAsDeleted",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().MARKASDELETED(); },
     {"CustomerKL.Column0", "Active"},
     48},
    {"Corvane.Customer.CustomerNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().CustomerNumber(); },
     {"CustomerKL.Column1", "Cust. no."},
     48},
    {"Corvane.Customer.CustomerTypeNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().CustomerTypeNumber(); },
     {"CustomerKL.Column2", "Type"},
     36},
    {"MemField_FullName", "FullName", nullptr, {"CustomerKL.Column3", "Full Name"}, 128},
    {"Corvane.Customer.Title",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().TITLE(); },
     {"CustomerKL.Column4", "Title"},
     36},
    {"Corvane.Customer.FirstName",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().FIRSTNAME(); },
     {"CustomerKL.Column5", "First Name"},
     96},
    {"Corvane.Customer.LastName",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().LASTNAME(); },
     {"CustomerKL.Column6", "Last Name"},
     96},
    {"Corvane.Customer.Address1",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().ADDRESS1(); },
     {"CustomerKL.Column7", "Address1"},
     96},
    {"Corvane.Customer.Address2",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().ADDRESS2(); },
     {"CustomerKL.Column8", "Address2"},
     80},
    {"Corvane.Customer.Address3",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().ADDRESS3(); },
     {"CustomerKL.Column9", "Address3"},
     80},
    {"Corvane.Customer.ZipCodeOverWrite",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().ZipCodeOverwrite(); },
     {"CustomerKL.Column10", "Zip"},
     48},
    {"Corvane.Customer.CityOverWrite",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().CityOverWrite(); },
     {"CustomerKL.Column11", "City"},
     60},
    {"Corvane.Countries.CountryCode",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Countries().CountryCode(); },
     {"CustomerKL.Column12", "Country"},
     24},
    {"Corvane.Countries.CountryName",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Countries().CountryName(); },
     {"CustomerKL.Column13", "Country Name"},
     60},
    {"Corvane.Customer.PhoneNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().PHONENUMBER(); },
     {"CustomerKL.Column14", "Phone"},
     60},
    {"Corvane.Customer.CellPhoneNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().CELLPHONENUMBER(); },
     {"CustomerKL.Column15", "Mobile"},
     60},
    {"Corvane.Customer.EMail",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.MailAddresses().MailAddress(); },
     {"CustomerKL.Column16", "EMail"},
     80},
    {"Corvane.Customer.WWWAddress",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().WWWADDRESS(); },
     {"CustomerKL.Column17", "Web"},
     80},
    {"Corvane.Customer.CompanyNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().COMPANYNUMBER(); },
     {"CustomerKL.Column18", "SE no."},
     92},
    {"Corvane.Customer.IATANumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().IATANumber(); },
     {"CustomerKL.Column19", "IATA no."},
     92},
    {"Corvane.Customer.CompanyForm",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().COMPANYFORM(); },
     {"CustomerKL.Column20", "EAN no."},
     92},
    {"Corvane.Customer.ExternDebitorNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().ExternDebitorNumber(); },
     {"CustomerKL.Column21", "Debitor no."},
     92},
    {"Corvane.Personel.UserIdCode",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Personel().UserIDCode(); },
     {"CustomerKL.Column22", "Salesman"},
     60},
    {"Corvane.Customer.FlagA",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().FLAGA(); },
     {"CustomerKL.Column23", "FlagA"},
     36},
    {"Corvane.Customer.FlagB",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().FLAGB(); },
     {"CustomerKL.Column24", "FlagB"},
     36},
    {"Corvane.Customer.FlagC",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().FLAGC(); },
     {"CustomerKL.Column25", "FlagC"},
     36},
    {"Corvane.Customer.FlagD",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().FLAGD(); },
     {"CustomerKL.Column26", "FlagD"},
     36},
    {"Corvane.Customer.MemberCardNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Customer().MemberCardNumber(); },
     {"CustomerKL.Column27", "Card No."},
     64},
    {"Corvane.Card.CardString",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Card().CardString(); },
     {"CustomerKL.Column28", "Bonus Card"},
     64},
    {"MemField_OwnerRoomNumber", "OwnerRoomNumber", nullptr, {"CustomerKL.Column29", "Owner Room"}, 48},
    {"MemField_Segment", "Segments1", nullptr, {"CustomerKL.Column30", "Segment"}, 48},
    {"MemField_POS", "PointOfSale", nullptr, {"CustomerKL.Column31", "P.O.S."}, 48},
    {"MemField_Purpose", "Purpose", nullptr, {"CustomerKL.Column32", "Purpose"}, 48},
    {"MemField_GuestType", "GuestTypes1", nullptr, {"CustomerKL.Column33", "Guest Type"}, 48},
    {"MemField_Note1", "Note1", nullptr, {"CustomerKL.Column34", "Note1"}, 48},
    {"MemField_Note2", "Note2", nullptr, {"CustomerKL.Column35", "Note2"}, 48},
    {"MemField_Note3", "Note3", nullptr, {"CustomerKL.Column36", "Note3"}, 48},
    {"MemField_InetLogin", "InetLogin", nullptr, {"CustomerKL.Column37", "InetLogin"}, 80},
    {"MemField_InetPassword", "InetPassword", nullptr, {"CustomerKL.Column38", "InetPassword"}, 80},
}};

} // namespace

std::string CustomerText() {
    return LoadResString(kCustomer);
}

// Dereferences CorvaneDef(), so the schema definition must already exist when this unit starts.
// Each loop runs over its source's size, which equals its target's size (6, 12 and
// CustomerColumnCount), so every target slot is written exactly once.
void TCustomerKLUnit::Initialization() {
    for (size_t i = 0; i < kStatusNames.size(); ++i)
        CustomerStatusNames[i] = LoadResString(kStatusNames[i]);
    for (size_t i = 0; i < kSearchNames.size(); ++i)
        CustomerSearchNames[i] = LoadResString(kSearchNames[i]);
    // Only index kFullNameColumn is sorted: for i = 3 the column gets sortAscending, and for i = 0
    // or i = 38 it gets sortNone.
    for (size_t i = 0; i < kColumns.size(); ++i)
        CustomerColumns[i] =
            LoadGridColumn(kColumns[i], *CorvaneDef(), i == kFullNameColumn ? sortAscending : sortNone);
}

// Assigning {} value-initializes every element. The strings become empty and the column properties
// return to their defaults until Initialization runs again.
void TCustomerKLUnit::Finalization() {
    CustomerStatusNames = {};
    CustomerSearchNames = {};
    CustomerColumns = {};
}

// Pairs the unit name with the two handlers above, which fill and clear the three tables.
TUnitInfo CustomerKLUnit() {
    return {"CustomerKL", TCustomerKLUnit::Initialization, TCustomerKLUnit::Finalization};
}
