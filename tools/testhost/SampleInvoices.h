#pragma once
// The invoices the test host exports, as the host program would take them from its database.

#include <string>
#include <vector>

struct TSampleInvoice {
    int HeadNumber;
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
    int Year;
    int Month;
    int Day;
    int DueDays;
    int BillNo;
};

const std::vector<TSampleInvoice>& SampleInvoices();
