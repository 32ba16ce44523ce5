// Customers' mail addresses on a real SQLite database.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/entities/MailAddressesFX.h"

namespace {

// Customer 1 has a default address (kind 0) and an invoice address (kind 2), and customer 3 has
// only a private one (kind 1). The quote in customer 4's address is doubled inside the SQL literal
// and is stored as one quote.
class MailAddressesFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"MailAddresses"});
        RunOnDatabase("INSERT INTO MailAddresses (CustomerNumber, MailAddressType, MailAddress) VALUES "
                      "(1, 0, 'one@hotel.dk'), (1, 2, 'invoice@one.dk'), (2, 0, 'two@hotel.dk'), "
                      "(3, 1, 'private@three.dk'), (4, 0, 'O''Hara@four.dk')");
    }

    // The rows of a customer as "kind=address;" in kind order, read by another connection.
    std::string Rows(int ACustomer) {
        TExtQuery query(nullptr, Writer());
        query.SQL().SetText("SELECT MailAddressType, MailAddress FROM MailAddresses WHERE CustomerNumber = " +
                            std::to_string(ACustomer) + " ORDER BY MailAddressType, MailAddress");
        query.Open();
        std::string rows;
        for (; !query.Eof(); query.Next())
            rows += query.Fields()[0].AsString() + "=" + query.Fields()[1].AsString() + ";";
        return rows;
    }
};

// All cases run in order on one database. So the emptied invoice address of customer 1 is the one
// the case before has just changed. Saving an empty text deletes the row of that kind, and it adds
// no row where none was stored. A quote in the address is stored as it is.
TEST_F(MailAddressesFXTest, SaveInsertsChangesDeletesOrLeavesTheAddressOfAKind) {
    struct TCase {
        const char* What;
        int Customer;
        TMailAddressType Kind;
        std::string Contents;
        std::string Rows;
    };
    const std::vector<TCase> cases = {
        {"a new kind", 2, maInvoiceMail, "inv@two.dk", "0=two@hotel.dk;2=inv@two.dk;"},
        {"a changed address", 1, maInvoiceMail, "new@one.dk", "0=one@hotel.dk;2=new@one.dk;"},
        {"an emptied address", 1, maInvoiceMail, "", "0=one@hotel.dk;"},
        {"nothing for nothing", 3, maInvoiceMail, "", "1=private@three.dk;"},
        {"a quote in the text", 3, maDefaultMail, "d'Arcy@three.dk", "0=d'Arcy@three.dk;1=private@three.dk;"},
    };
    for (const TCase& c : cases) {
        TMailAddressesFX::Save(Writer(), c.Customer, c.Kind, c.Contents);
        EXPECT_EQ(Rows(c.Customer), c.Rows) << c.What;
    }
}

// A stored empty string counts as an existing row, so saving an address updates it rather than
// adding a second row. Saving an empty text over a stored empty one deletes the row.
TEST_F(MailAddressesFXTest, AStoredEmptyAddressIsChangedNotDoubled) {
    RunOnDatabase(
        "INSERT INTO MailAddresses (CustomerNumber, MailAddressType, MailAddress) VALUES (5, 2, '')");
    TMailAddressesFX::Save(Writer(), 5, maInvoiceMail, "inv@five.dk");
    EXPECT_EQ(Rows(5), "2=inv@five.dk;");
    EXPECT_EQ(TMailAddressesFX::GetMailAddress(5, maInvoiceMail), "inv@five.dk");
    RunOnDatabase("UPDATE MailAddresses SET MailAddress = '' WHERE CustomerNumber = 5");
    TMailAddressesFX::Save(Writer(), 5, maInvoiceMail, "");
    EXPECT_EQ(Rows(5), "");
}

// Customer 2 still has only its default address after the refused save.
TEST_F(MailAddressesFXTest, SaveOnTheReadOnlyStateIsRefused) {
    EXPECT_NE(
        MessageOf([] { TMailAddressesFX::Save(TXState::GetDefaultState(), 2, maInvoiceMail, "x@two.dk"); }),
        "no exception");
    EXPECT_EQ(Rows(2), "0=two@hotel.dk;");
}

// A missing kind falls back to the kind 0 address. Customer 3 has no default, so its invoice
// address is empty. An unknown customer gives an empty text.
TEST_F(MailAddressesFXTest, AnAddressFallsBackToTheDefaultOne) {
    struct TCase {
        int Customer;
        TMailAddressType Kind;
        std::string Address;
    };
    const std::vector<TCase> cases = {
        {1, maInvoiceMail, "invoice@one.dk"},   {1, maVoucherMail, "one@hotel.dk"},
        {2, maInvoiceMail, "two@hotel.dk"},     {3, maInvoiceMail, ""},
        {3, maPrivateMail, "private@three.dk"}, {9, maDefaultMail, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TMailAddressesFX::GetMailAddress(c.Customer, c.Kind), c.Address)
            << c.Customer << "/" << c.Kind;
}

// Only kind 0 addresses are searched, and without regard to case. Invoice and private addresses,
// and the empty text, give -1. CheckEmailAddressExists must be true exactly when a customer number
// above 0 is found.
TEST_F(MailAddressesFXTest, CustomersAreFoundByTheirDefaultAddressOnly) {
    struct TCase {
        std::string Address;
        int Customer;
    };
    const std::vector<TCase> cases = {{"two@hotel.dk", 2},    {"TWO@Hotel.dk", 2},      {"O'Hara@four.dk", 4},
                                      {"invoice@one.dk", -1}, {"private@three.dk", -1}, {"", -1}};
    for (const TCase& c : cases) {
        EXPECT_EQ(TMailAddressesFX::GetCustomerNumberFromEmailAddress(c.Address), c.Customer) << c.Address;
        EXPECT_EQ(TMailAddressesFX::CheckEmailAddressExists(c.Address), c.Customer > 0) << c.Address;
    }
}

} // namespace
