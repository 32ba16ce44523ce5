#pragma once
// Table MailAddresses: the customers' mail addresses, at most one per customer and kind. Values
// reach the database as filter parameters; the database's collation compares the addresses.

#include "domain/entities/CustomerTL.h"
#include "schema/BaseMailAddressesFX.h"

#include <string>

class TMailAddressesFX : public TBaseMailAddressesFX {
public:
    explicit TMailAddressesFX(TComponent* AOwner) : TMailAddressesFX(AOwner, nullptr) {}
    TMailAddressesFX(TComponent* AOwner, TXState* AState) : TBaseMailAddressesFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TMailAddressesFX"; }

    // Stores aContents as the customer's address of that kind on aState: a stored row (empty or
    // not) is changed, or deleted for an empty aContents; else a row is inserted unless aContents
    // is empty. Neither begins nor commits a transaction.
    static void Save(TXState* aState, int aCustomerNumber, TMailAddressType aMailAddressType,
                     const std::string& aContents);
    // The customer's address of that kind, else the default address, else the empty text.
    static std::string GetMailAddress(int aCustomerNumber, TMailAddressType aMailAddressType);
    // Whether some customer has AEmailAddress as default address.
    static bool CheckEmailAddressExists(const std::string& AEmailAddress);
    // The customer of the first row with AEmailAddress as default address; -1 when none.
    static int GetCustomerNumberFromEmailAddress(const std::string& AEmailAddress);
};
