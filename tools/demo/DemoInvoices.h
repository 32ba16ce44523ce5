#pragma once
// The invoices of the demo database as the host program takes them for an export run: one
// entry per bill, in bill-number order, with the customer's data the host puts into its record.
// The head account is the customer's debtor account, or the customer number without one.

#include "DemoConnection.h"

#include <string>
#include <vector>

namespace Demo {

struct TDemoInvoice {
    int BillNo = 0;
    int HeadNumber = 0;
    std::string HeadCode;
    std::string HeadAccountFallback;
    std::string NumberText;
    std::string Name1;
    std::string Name2;
    std::string NameExtra;
    std::string Address1;
    std::string Address2;
    std::string PostalCode;
    std::string City;
    std::string MarkedValue;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int DueDays = 0;
};

// Days a customer without terms of payment gets.
constexpr int kDefaultDueDays = 14;

std::vector<TDemoInvoice> ReadDemoInvoices(const TDemoConnection& Connection);

} // namespace Demo
