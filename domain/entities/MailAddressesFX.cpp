#include "domain/entities/MailAddressesFX.h"

namespace {

// Filters AQuery on the customer and the kind.
void SelectAddress(TMailAddressesFX& AQuery, int aCustomerNumber, TMailAddressType aMailAddressType) {
    AQuery.Properties->SetCustomerNumber(aCustomerNumber);
    AQuery.Properties->SetMailAddressType(aMailAddressType);
}

// The default addresses equal to AEmailAddress, open; the caller reads the first row.
void OpenDefaultAddresses(TMailAddressesFX& AQuery, const std::string& AEmailAddress) {
    AQuery.Properties->SetMailAddress(AEmailAddress);
    AQuery.Properties->SetMailAddressType(maDefaultMail);
    AQuery.Client()->Open();
}

} // namespace

void TMailAddressesFX::Save(TXState* aState, int aCustomerNumber, TMailAddressType aMailAddressType,
                            const std::string& aContents) {
    // Whether a row is stored decides, not its text: an empty stored address is changed or
    // deleted like any other, so that the customer keeps one row of the kind.
    bool stored = false;
    {
        TMailAddressesFX query(nullptr, aState);
        SelectAddress(query, aCustomerNumber, aMailAddressType);
        query.Client()->Open();
        stored = !query.Client()->Eof();
    }
    if (!stored && aContents.empty())
        return;
    TMailAddressesFX query(nullptr, aState);
    if (stored) {
        SelectAddress(query, aCustomerNumber, aMailAddressType);
        if (aContents.empty()) {
            query.Delete();
        } else {
            query.Edit();
            query.Properties->SetMailAddress(aContents);
        }
    } else {
        query.Properties->SetCustomerNumber(aCustomerNumber);
        query.Properties->SetMailAddressType(aMailAddressType);
        query.Properties->SetMailAddress(aContents);
        query.Insert();
    }
    query.ExecSQL(false, true);
}

std::string TMailAddressesFX::GetMailAddress(int aCustomerNumber, TMailAddressType aMailAddressType) {
    TMailAddressesFX query(nullptr);
    query.Properties->SetCustomerNumber(aCustomerNumber);
    TBasicClient& client = *query.Client();
    client.Open();
    const std::string kind = CorvaneDef()->MailAddresses().MailAddressType();
    for (TMailAddressType located : {aMailAddressType, maDefaultMail}) {
        if (client.Locate(kind, Variant(static_cast<int>(located))))
            return query.Properties->MailAddress();
    }
    return {};
}

bool TMailAddressesFX::CheckEmailAddressExists(const std::string& AEmailAddress) {
    TMailAddressesFX query(nullptr);
    OpenDefaultAddresses(query, AEmailAddress);
    return !query.Client()->Eof();
}

int TMailAddressesFX::GetCustomerNumberFromEmailAddress(const std::string& AEmailAddress) {
    TMailAddressesFX query(nullptr);
    OpenDefaultAddresses(query, AEmailAddress);
    return query.Client()->Eof() ? -1 : query.Properties->CustomerNumber();
}
