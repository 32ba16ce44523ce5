/*
 * Reads every invoice joined with its customer, in bill-number order, into one TDemoInvoice each,
 * filling in the defaults the host applies. These are the currency code DKK, the customer number
 * as head account when no debtor account is set, and kDefaultDueDays when no terms are set. An
 * invoice with no date stops the read with an error.
 */
#include "DemoInvoices.h"

#include "platform/db/SqlQuery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

namespace Demo {

std::vector<TDemoInvoice> ReadDemoInvoices(const TDemoConnection& Connection) {
    TSQLConnection connection;
    Connect(connection, Connection);
    TSQLQuery select;
    select.SetSQLConnection(&connection);
    // An inner join, so an invoice whose customer number matches no customer row is left out of
    // the result.
    select.SQL().SetText(
        "SELECT i.BillNumber, i.InvoiceNumber, i.DateTimeStamp, c.CustomerNumber, c.FIRSTNAME, c.LASTNAME, "
        "c.ADDRESS1, c.ADDRESS2, c.ZipCodeOverwrite, c.CityOverWrite, c.DebtorAccount, c.PaymentAfterDays, "
        "c.ROWNER, c.COMPANYNUMBER "
        "FROM Invoices i JOIN Customer c ON c.CustomerNumber = i.HotelCustomerNumber ORDER BY i.BillNumber");
    select.Open();
    std::vector<TDemoInvoice> invoices;
    for (; !select.Eof(); select.Next()) {
        const TFields& fields = select.Fields();
        TDemoInvoice invoice;
        invoice.BillNo = fields[0].AsInteger();
        invoice.HeadNumber = fields[1].AsInteger();
        if (fields[2].IsNull()) {
            throw EDatabaseError("Bill " + std::to_string(invoice.BillNo) + " has no invoice date");
        }
        // Only the date part of the stamp is kept; the time of day is dropped.
        DecodeDate(fields[2].AsDateTime(), invoice.Year, invoice.Month, invoice.Day);
        invoice.HeadCode = "DKK";
        invoice.NumberText = fields[3].AsString();
        invoice.Name1 = fields[4].AsString();
        invoice.Name2 = fields[5].AsString();
        invoice.Address1 = fields[6].AsString();
        invoice.Address2 = fields[7].AsString();
        invoice.PostalCode = fields[8].AsString();
        invoice.City = fields[9].AsString();
        // A NULL debtor account falls back to the customer number text read just above; for
        // example, customer 10005 without an account gets "10005".
        invoice.HeadAccountFallback = fields[10].IsNull() ? invoice.NumberText : fields[10].AsString();
        invoice.DueDays = fields[11].IsNull() ? kDefaultDueDays : fields[11].AsInteger();
        // For companies ROWNER holds the attention line and COMPANYNUMBER the company number, the
        // fields the host puts into its record.
        invoice.NameExtra = fields[12].AsString();
        invoice.MarkedValue = fields[13].AsString();
        invoices.push_back(std::move(invoice));
    }
    return invoices;
}

} // namespace Demo
