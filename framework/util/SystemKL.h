#pragma once
// The framework's vocabulary tables: program parts, number series and the product family's
// shared texts. The translatable tables are loaded in the installation's language at start-up
// and released at shut-down; the literal ones are constants.

#include <array>
#include <string>

#include "framework/util/SystemTL.h"
#include "platform/rtl/Graphics.h"

// The name of each number series as table IdentityFields and GetNextNumber know it.
inline constexpr std::array<const char*, IdentityTypeCount> IdentityTypeNames = {
    "ALLOTMENTIDENTITY",
    "BILLIDENTITY",
    "CANCELLATIONIDENTITY",
    "CONFERENCEROOMSIDENTITY",
    "CONFERENCEROOMTABLESIDENTITY",
    "CONFERENCEROOMTYPESIDENTITY",
    "CUSTOMERIDENTITY",
    "FOLIOIDENTITY",
    "GLOBALTRANSACTIONIDENTITY",
    "INVOICEIDENTITY",
    "PACKETIDENTITY",
    "PACKETITEMIDENTITY",
    "PERSONELIDENTITY",
    "PRODUCTSIDENTITY",
    "PRODUCTWARELINKIDENTITY",
    "RESERVATIONADDRESSIDENTITY",
    "RESERVATIONIDENTITY",
    "RESERVATIONROOMLINEIDENTITY",
    "ROOMSIDENTITY",
    "SMSIMPORTIDENTITY",
    "YIELDIDENTITY",
    "SIDEHOUSEIDENTITY",
    "GIFTCERTIFICATEIDENTITY",
    "CASHBOXREPORTPRINTIDENTITY",
    "Interface.CreditCard.SeqNo",
    "COURSECERTIFICATEIDENTITY",
    "CAMPAIGNCODEIDENTITY",
    "PROJECTCODEIDENTITY",
    "TEXTMESSAGEIDENTITY",
    "OTAREQUESTORIDENTITY",
    "NOTESIDENTITY",
    "OTALOGIDENTITY",
    "OTAALIASIDENTITY",
    "HALLSTATUSTYPEIDENTITY",
    "WAREGROUPIDENTITY",
    "CASHBOXREPORTPRINTCOPYIDENTITY",
    "CASHBOXXREPORTPRINTIDENTITY",
};

inline constexpr std::array<const char*, ProgramPartCount> ProgramPartNames = {
    "Marketing",  "Reception",  "Cashier", "Import",    "Hotel Setup",     "Management",
    "All",        "Component",  "Reports", "Interface", "Selector",        "WebUpdate",
    "NightAudit", "SQLMonitor", "Unknown", "PDA",       "CorvaneNALoader",
};

inline constexpr std::array<const char*, InstallPackageFileAttrCount> InstallPackageFileExtensions = {
    ".exe", ".plg", ".exe", ".zip", ".dll", ".config", ".bat",
};

inline constexpr std::array<const char*, 24> ActionTexts = {
    "Post Stay",
    "Post Provision",
    "Open Reservation",
    "New Reservation",
    "Refresh Tableplan",
    "Open Folio",
    "Open Rooms/Price report",
    "Open Rooms report",
    "Open Labels report",
    "Open NameTags report",
    "Open registration card report",
    "Open Firm/day report",
    "Open Folio",
    "Open Arrival report",
    "Open Inhouse report",
    "Open Departure report",
    "Open Group report",
    "Open Booking status report",
    "Open Occupancy report",
    "Open Wareplan report",
    "Open Hall report",
    "Open Cleaning room report",
    "Open Products report",
    "Open Course report",
};

inline constexpr std::array<const char*, 11> ReservationActionTexts = {
    "checking in",
    "checking out",
    "changing it",
    "changing the status",
    "undoing check in",
    "allocating room to it",
    "deallocating room from it",
    "creating it",
    "changing it's folio",
    "copying it",
    "Cancelling it",
};

inline constexpr std::array<const char*, 7> EntityListNames = {
    "Reservations", "Folios", "FollowUps", "Products", "Allotments", "Customers", "Attachments",
};

inline constexpr std::array<const char*, 3> AskAlwaysNeverTexts = {"Ask", "Always", "Never"};
inline constexpr std::array<const char*, 3> NoneInternalExternalTexts = {"None", "Internal", "External"};

inline constexpr std::array<const char*, 9> DocumentOutputTexts = {
    "None", "Confirmation", "File", "Fax", "Email", "Printed", "File-link", "Signature", "Mail Body",
};

inline constexpr const char* DominoSystemName = "Domino";

// The built-in light background, RGB (189, 195, 247).
inline constexpr TColor DefaultLightBackgroundColor = RGB(189, 195, 247);

// Translatable tables, in the installation's language while the unit is started.
const std::array<std::string, 5>& DocumentKindNames();
const std::array<std::string, 5>& DocumentKindShortNames();
const std::array<std::string, 4>& PaymentOwnerNames();
const std::array<std::string, 4>& PaymentOwnerShortNames();
// Indexed by a Boolean: False "No", True "Yes".
const std::array<std::string, 2>& NoYesTexts();

// The light background colour, chosen at start-up for the display.
TColor LightBackgroundColor();
// The light background for a display of ABitsPerPixel: the system's light three-dimensional
// colour on a palette display (8 bits or fewer), the built-in colour otherwise.
TColor LightBackgroundColorFor(int ABitsPerPixel);

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo SystemKLUnit();
