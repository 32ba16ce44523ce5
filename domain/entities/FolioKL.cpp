/*
 * Holds the folio module's localizable message texts and grid column definitions in two global
 * arrays, filled from the resource keys and defaults in kMessages and kColumns. Initialization
 * builds each column from its source entry against the schema definition, then loads the message
 * texts and column captions, and then registers a TFolioRAH with the shared resource handler list.
 * That handler's Reload only refreshes the texts and captions, so it depends on the columns
 * already having been built. Finalization resets both arrays to empty values, and anything read
 * from them before Initialization or after Finalization is empty.
 */
#include "domain/entities/FolioKL.h"

#include "domain/entities/GridColumns.h"
#include "framework/util/UnitController.h"
#include "schema/CorvaneDefFX.h"

#include <memory>

// Position i holds the loaded text for key "FolioKL.Message<i>", so callers pick a message by its
// number. Several texts contain %s or %d placeholders, which the caller must fill in order.
// Entries whose default text is empty load as empty unless the resource supplies a text.
std::array<std::string, FolioMessageCount> FolioMessages;
// Entry i is built from kColumns[i], so the index of a column is its position in that table.
// Initialization sets every property, and each later text load overwrites only Caption.
std::array<TColumnProperty, FolioColumnCount> FolioColumns;

namespace {

// Lines of a message are separated by a single CR.
constexpr std::array<TResourceString, FolioMessageCount> kMessages = {{
    {"FolioKL.Message0", "Function have not performed. Unknown reason."},
    {"FolioKL.Message1", "Type a companyform (CF)."},
    {"FolioKL.Message2", "The EAN Number must contain %s numeric characters."},
    {"FolioKL.Message3", "Type a lastname."},
    {"FolioKL.Message4", "The Email is empty"},
    {"FolioKL.Message5", ""},
    {"FolioKL.Message6", "Current user have restricted access rights to perform chosen function."},
    {"FolioKL.Message7", "Debit card not allowed. Only credit posts possible"},
    {"FolioKL.Message8",
     "Unable to complete. Reason: there are still some charged open credit card transactions.\rCancel or "
     "print of the bill on this reference needed before you can proceed."},
    {"FolioKL.Message9", "No Card to Cancel!\r(No transactions or all transactions are closed)"},
    {"FolioKL.Message10",
     "Unable to Cancel the chosen Credit Card Safely.\rReason: One or more cards are referenced on a aproved "
     "bill (#%d) and are still open.\r\rCancel function is by design limited to cancel\r  all open cards on "
     "the current reservation or invoice."},
    {"FolioKL.Message11", "Open Credit Card Transactions still exists.\rSales folio can not be closed before "
                          "the credit card(s) are all cancelled or checked out!"},
    {"FolioKL.Message12", "Creating new folios on the chosen customer type not allowed!"},
    {"FolioKL.Message13", "Creating new invoice on the chosen customer type not allowed!"},
    {"FolioKL.Message14", ""},
    {"FolioKL.Message15", ""},
    {"FolioKL.Message16", "The fiscal printer is locked by another user."},
    {"FolioKL.Message17", "The fiscal printer is locked on terminal '%s' by program '%s'.\r\r(spid %s; hpid "
                          "%s)\rThe printer is not avialible at the moment, please try later again."},
    {"FolioKL.Message18", "Fiscal payment exists and it will together with all following transactions be "
                          "removed if you proceed with close action."},
    {"FolioKL.Message19",
     "Creating Fiscal Printer document aborted. Maximum of 40 lines of ware transactions exceeded."},
    {"FolioKL.Message20", "New Transactions on closed folios not possible."},
    {"FolioKL.Message21", "Action not allowed while folio is read only"},
    {"FolioKL.Message22",
     "The folio is read only. Transaction operations are not allowed before the lock is removed."},
    {"FolioKL.Message23", ""},
    {"FolioKL.Message24", "System is setup not to allow the chosen customer type."},
    {"FolioKL.Message25",
     "Not allowed during separate bookeeping and folio instance hotel differs from login hotel."},
    {"FolioKL.Message26", "The user is required to login to perform the action."},
    {"FolioKL.Message27", ""},
    {"FolioKL.Message28", "Kitchen printer required."},
    {"FolioKL.Message29", "Kitchen printer handler is undefined."},
    {"FolioKL.Message30",
     "The source folio/reservation belongs to hotel '%s'.\rThe destination folio/reservation belongs to "
     "hotel '%s'.\rYou are logged on hotel '%s'.\r\rPlease log on the folio/reservation hotel to perform the "
     "action.\r(Move between hotels is not allowed if bookkeeping per hotel is enabled)\r(Soft yellow "
     "background color indicate that the area is read only)."},
    {"FolioKL.Message31", "Moving Ledger or Voucher transactions to a non Customer related folio is not "
                          "allowed.\rThe operation is aborted"},
    {"FolioKL.Message32", "This is a dayroom. No charging has been done.\rDo you wish to do this now?"},
    {"FolioKL.Message33", "Cause CreditCardFee ware in Fees Waregroup is missing the creditcard fee will not "
                          "be posted.\rPlease setup the Fees waregroup in management or remove the fee "
                          "amount from creditcard to remove this warning."},
    {"FolioKL.Message34",
     "Payment by credit card type not found. Credit card client auto deactivated by the system."},
    {"FolioKL.Message35", "Unable to Charge Credit Card."},
    {"FolioKL.Message36", "Unable to Checkout Card."},
    {"FolioKL.Message37", "Credit limit reached."},
    {"FolioKL.Message38", "Folio balance is greater than used payment."},
    {"FolioKL.Message39", "Ledger settings do not allow posting"},
    {"FolioKL.Message40", "Address"},
    {"FolioKL.Message41", "City"},
    {"FolioKL.Message42", "Last name"},
    {"FolioKL.Message43", "Zipcode"},
    {"FolioKL.Message44", "Deposit is not allowed on a %s reservation"},
    {"FolioKL.Message45", "Unable to create payment in database"},
    {"FolioKL.Message46", ""},
    {"FolioKL.Message47", ""},
    {"FolioKL.Message48", "A linked guest reservation could not be found."},
    {"FolioKL.Message49", ""},
    {"FolioKL.Message50", ""},
    {"FolioKL.Message51", "Item not found in reservation departure collection"},
    {"FolioKL.Message52", ""},
    {"FolioKL.Message53", "Subreservations need to be checked out first."},
    {"FolioKL.Message54", ""},
    {"FolioKL.Message55", "Unable to checkout the reservation.\rPlease remove the remaining table "
                          "reservations (cancel table reservations if not needed)."},
    {"FolioKL.Message56", "You cannot perform the action because %s is not in balance."},
    {"FolioKL.Message57", "The folio is closed and contains unprinted transactions. The folio need to be "
                          "settled.\rDo you wish to print the bill now?"},
    {"FolioKL.Message58",
     "You can not perform the action because there are still unprinted transactions on the %s."},
    {"FolioKL.Message59", "Action cancelled because unprinted transactions are discovered.\r(Zero price "
                          "transactions can by enabling a basic setting be ignored)"},
    {"FolioKL.Message60", ""},
    {"FolioKL.Message61", ""},
    {"FolioKL.Message62", "The Bill can only be cancelled at the same day as printed."},
    {"FolioKL.Message63", "The Bill containing credit card transactions can not be cancelled."},
    {"FolioKL.Message64", "Consumption not charged since %s. Proceed with checkout?"},
    {"FolioKL.Message65",
     "Missing \"Bank Creditor number\" (Hotelsetup/Basic/Name & Address) needed for creation of \"ledger "
     "invoice identifikation (FI)\" number!\rPlease contact your administrator within normal working hours."},
    {"FolioKL.Message66",
     "Recieved Deposit transaction changes require the reservation to be inhouse or outofhouse"},
    {"FolioKL.Message67", "Attention person is required by EHF"},
    {"FolioKL.Message68", "Customer.Debitor No. (or KID) is required by EHF"},
    {"FolioKL.Message69",
     "Hotel Bank Account is required by EHF. Flag A and B in SalesChannel/Hotel is used for the purpose."},
    {"FolioKL.Message70", "Error Global Gift Certificate"},
    {"FolioKL.Message71",
     "Customer (Address) update not allowed by already written bill.\rCancel bill to update address info."},
    {"FolioKL.Message72", "Customer (address) update restricted to some fields only, by already written "
                          "bill.\rUpdated fields: Debitor No, EAN, CountryCode, City and Payment "
                          "Terms.\rCancel bill to be able to update rest of address info."},
}};

// Entry order fixes the column indices. For example, entry 7 uses expression "RM.Number", caption
// key "FolioKL.Column7" and default "Rm", and becomes FolioColumns[7]. Each entry gives either a
// literal name as its second member with no accessor, or no literal and a lambda that reads the
// name from the schema definition. An empty first member gives that column no expression. More
// initializers than FolioColumnCount would not compile, while fewer would leave the trailing
// entries value-initialized.
const std::array<TColumnSource, FolioColumnCount> kColumns = {{
    {"C.LastName", "HotelName", nullptr, {"FolioKL.Column0", "Hotel name"}, -1},
    {"I.BillNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Invoices().BillNumber(); },
     {"FolioKL.Column1", "Bill"},
     -1},
    {"I.InvoiceNumber",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Invoices().InvoiceNumber(); },
     {"FolioKL.Column2", "Invoice"},
     -1},
    {"",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Folios().FolioNumber(); },
     {"FolioKL.Column3", "Folio"},
     -1},
    {"",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Folios().OpenFolio(); },
     {"FolioKL.Column4", "Open"},
     -1},
    {"",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Folios().ReferenceNumber(); },
     {"FolioKL.Column5", "Refer."},
     -1},
    {"",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Folios().GuestNumber(); },
     {"FolioKL.Column6", "Gst"},
     -1},
    {"RM.Number",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Rooms().Number(); },
     {"FolioKL.Column7", "Rm"},
     -1},
    {"RA.Link",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.ReservationAddress().LINK(); },
     {"FolioKL.Column8", "Cust."},
     -1},
    {"RA.FirstName",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.ReservationAddress().FIRSTNAME(); },
     {"FolioKL.Column9", "First name"},
     -1},
    {"RA.LastName",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.ReservationAddress().LASTNAME(); },
     {"FolioKL.Column10", "Last name"},
     -1},
    {"RA.Address1",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.ReservationAddress().ADDRESS1(); },
     {"FolioKL.Column11", "Address"},
     -1},
    {"RA.Zipcode",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.ReservationAddress().ZIPCODE(); },
     {"FolioKL.Column12", "Zip"},
     -1},
    {"RA.City",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.ReservationAddress().CITY(); },
     {"FolioKL.Column13", "City"},
     -1},
    {"RA.Phone",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.ReservationAddress().PHONE(); },
     {"FolioKL.Column14", "Phone"},
     -1},
    {"",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.FolioRestResTableChairsXTab().TableNumber(); },
     {"FolioKL.Column15", "Table"},
     -1},
    {"",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.FolioRestResTableChairsXTab().ChairNumber(); },
     {"FolioKL.Column16", "Chair"},
     -1},
    {"RR.ArrivalDate", "ArrivalDate", nullptr, {"FolioKL.Column17", "Arrival Date"}, -1},
    {"RR.DepartureDate", "DepartureDate", nullptr, {"FolioKL.Column18", "Departure Date"}, -1},
    {"I.DateTimeStamp", "DateTimeStamp", nullptr, {"FolioKL.Column19", "Date"}, -1},
    {"OH.Number", "OwnerHouseNo", nullptr, {"FolioKL.Column20", "Owner House No"}, -1},
    {"CPR.MemberCardNumber", "CprNo", nullptr, {"FolioKL.Column21", "Cpr. No"}, -1},
    {"CPR.ExternDebitorNumber", "DebtorNo", nullptr, {"FolioKL.Column22", "Debtor No"}, -1},
    {"RA.CompanyForm", "EanNo", nullptr, {"FolioKL.Column23", "EAN No"}, -1},
    {"CPR.DebtorAccount", "DebtorAccount", nullptr, {"FolioKL.Column24", "Debtor Acc."}, -1},
    {"RR.Status",
     nullptr,
     [](const TCorvaneDef& D) -> const std::string& { return D.Reservations().Status(); },
     {"FolioKL.Column25", "Status"},
     -1},
}};

// Shared by Initialization and Reload, so the first load and every later reload produce the same
// texts. Both loops run to the size of the source tables, and those sizes equal the counts of the
// target arrays because all four types are arrays of those same counts, which keeps every index in
// range.
void LoadMessagesAndCaptions() {
    for (size_t i = 0; i < kMessages.size(); ++i)
        FolioMessages[i] = LoadResString(kMessages[i]);
    // Only Caption is replaced, so a reload keeps the other properties that LoadGridColumn set
    // during Initialization.
    for (size_t i = 0; i < kColumns.size(); ++i)
        FolioColumns[i].Caption = LoadResString(kColumns[i].Caption);
}

} // namespace

// Refreshes the messages and column captions in place. The columns must already have been built by
// Initialization, because this function never builds them.
void TFolioRAH::Reload() {
    LoadMessagesAndCaptions();
}

// The order of steps matters: columns are built first, the texts are loaded next, and the handler
// is registered last. Loading after the build means each Caption ends up holding the loaded text,
// whatever LoadGridColumn left in it.
void TFolioKLUnit::Initialization() {
    // Every column starts with sortNone. CorvaneDef() is dereferenced here, so it must already
    // return a schema definition at this point.
    for (size_t i = 0; i < kColumns.size(); ++i)
        FolioColumns[i] = LoadGridColumn(kColumns[i], *CorvaneDef(), sortNone);
    // This writes over the captions of the columns just built with the loaded texts, and fills
    // FolioMessages.
    LoadMessagesAndCaptions();
    // Ownership of the handler passes to the shared list through the unique_ptr. From then on, a
    // Reload on that handler re-reads this unit's texts.
    TRessourceHandlerList::Shared().Add(std::make_unique<TFolioRAH>());
}

// Nothing is unregistered here. Only the two arrays are emptied.
void TFolioKLUnit::Finalization() {
    // Assigning {} value-initializes every element, so each message becomes an empty string.
    FolioMessages = {};
    // Each column goes back to a default TColumnProperty, which drops both its captions and the
    // properties built at start-up.
    FolioColumns = {};
}

// Gives the unit's name along with its start-up and shut-down functions. The layer's unit list
// decides when each of them runs.
TUnitInfo FolioKLUnit() {
    return {"FolioKL", TFolioKLUnit::Initialization, TFolioKLUnit::Finalization};
}
