#include "DemoInvoices.h"

#include "SqliteHandle.h"

#include <cstdio>
#include <stdexcept>

namespace Demo {

std::vector<TDemoInvoice> ReadDemoInvoices(const std::string& DatabaseFile) {
    TSqliteDatabase db(DatabaseFile);
    TSqliteStatement select = db.Prepare(
        "SELECT i.BillNumber, i.InvoiceNumber, i.DateTimeStamp, c.CustomerNumber, c.FIRSTNAME, c.LASTNAME, "
        "c.ADDRESS1, c.ADDRESS2, c.ZipCodeOverwrite, c.CityOverWrite, c.DebtorAccount, c.PaymentAfterDays, "
        "c.ROWNER, c.COMPANYNUMBER "
        "FROM Invoices i JOIN Customer c ON c.CustomerNumber = i.HotelCustomerNumber ORDER BY i.BillNumber");
    std::vector<TDemoInvoice> invoices;
    while (select.Step()) {
        TDemoInvoice invoice;
        invoice.BillNo = static_cast<int>(select.ColumnInt(0));
        invoice.HeadNumber = static_cast<int>(select.ColumnInt(1));
        if (std::sscanf(select.ColumnText(2).c_str(), "%d-%d-%d", &invoice.Year, &invoice.Month,
                        &invoice.Day) != 3) {
            throw std::runtime_error("Bill " + std::to_string(invoice.BillNo) + " has no invoice date");
        }
        invoice.HeadCode = "DKK";
        invoice.NumberText = select.ColumnText(3);
        invoice.Name1 = select.ColumnText(4);
        invoice.Name2 = select.ColumnText(5);
        invoice.Address1 = select.ColumnText(6);
        invoice.Address2 = select.ColumnText(7);
        invoice.PostalCode = select.ColumnText(8);
        invoice.City = select.ColumnText(9);
        invoice.HeadAccountFallback = select.IsNull(10) ? invoice.NumberText : select.ColumnText(10);
        invoice.DueDays = select.IsNull(11) ? kDefaultDueDays : static_cast<int>(select.ColumnInt(11));
        invoice.NameExtra = select.ColumnText(12);
        invoice.MarkedValue = select.ColumnText(13);
        invoices.push_back(std::move(invoice));
    }
    return invoices;
}

} // namespace Demo
