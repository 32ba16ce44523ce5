#pragma once
// The vocabulary of table Customer and of its mail addresses: customer kinds, link kinds, the
// columns a link selection returns, and the kinds of mail address.

#include "platform/rtl/EnumSet.h"

#include <string>

// The values of Customer.CustomerTypeNumber.
enum TChosenType {
    ctDummy,
    ctGuest,
    ctCompany,
    ctAgency,
    ctCompanyCorp,
    ctAgencyCorp,
    ctAgent,
    ctSalesChannel,
    ctContactPerson,
    ctNotDefined,
};
using TChosenTypeSet = TEnumSet<TChosenType, 10>;

// The columns a customer-link selection returns.
enum TCustomerFieldType {
    cftAll,
    cftCustomerNumber,
    cftFullName,
    cftPhoneNumber,
    cftFaxNumber,
    cftEmail,
    cftFirstName,
    cftLastName,
    cftCustomerType,
    cftTitle,
    cftCellPhoneNumber,
};
using TCustomerFieldTypeSet = TEnumSet<TCustomerFieldType, 11>;

enum TCustomerSelectOption { csoExcludeDeleted };
using TCustomerSelectOptionSet = TEnumSet<TCustomerSelectOption, 1>;

// The values of CustomerLinks.LinkTypeNumber.
enum TCustomerLinkType { clCustomerLink, clContactPerson };

// Which number CustomerColor is given.
enum TCustomerColorNumber { ccnHotelNumber, ccnCustomerNumber };

struct TCustomerPhoneNumbers {
    std::string Phone;
    std::string Cell;
};

// The values of MailAddresses.MailAddressType; the default address is the one searches join.
enum TMailAddressType {
    maDefaultMail,
    maPrivateMail,
    maInvoiceMail,
    maVoucherMail,
    maDirectMail,
    maConfirmationMail,
    maAutoMail1,
    maAutoMail2,
};
