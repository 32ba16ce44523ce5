/*
 * Fixed display names for the economy's stored codes, where a code is read as an index into the
 * list of its own kind. Each list's length is fixed by its std::array type, so a code at or past
 * that length has no name: at() throws std::out_of_range and operator[] does not check the index.
 * Some lists reuse the same words, but an index always has to be looked up in the list that
 * belongs to the code's kind.
 */
#pragma once
// The economy's fixed name lists, indexed from 0.

#include <array>
#include <string>

// By the payment type stored in Transactions.Payment.
inline const std::array<std::string, 21> PaymentTypeNames = {"NotDefined",
                                                             "Ledger",
                                                             "Voucher",
                                                             "Cash",
                                                             "CreditCard",
                                                             "Transfer",
                                                             "Currency",
                                                             "Other",
                                                             "SMS",
                                                             "Cash+",
                                                             "Checkin deposit",
                                                             "Wanted deposit",
                                                             "Received deposit",
                                                             "Expenses",
                                                             "Creditor",
                                                             "Gift Cert. Redeem",
                                                             "Gift Cert. Cancel",
                                                             "Gift Cert. Issue",
                                                             "Corvane Payment Card",
                                                             "Acc. Receivable",
                                                             "No credit"};
// Indexed by customer kind; 0 is "NotDefined", as in PaymentTypeNames, so a kind that was never
// set still has a name to show.
inline const std::array<std::string, 5> CustomerKindNames = {"NotDefined", "Guest", "Company", "Agent",
                                                             "Agency"};
// Four lookup kinds, where index 3 names the combination of 1 and 2. The two lists below keep
// these first four meanings under shorter words.
inline const std::array<std::string, 4> LookupKindNames = {"None", "PhoneNumber", "CustomerNumber",
                                                           "Phone- and customerNumber"};
// The same first four lookup kinds as LookupKindNames, followed by index 4, "Customer name".
inline const std::array<std::string, 5> LookupKindNamesExt = {"None", "Phone", "Customer",
                                                              "Phone and customer", "Customer name"};
// "Voucher" is placed at index 4, which moves "Customer name" to 5, so the same index has
// different meanings in the lookup lists. Example: index 4 gives "Customer name" in
// LookupKindNamesExt but "Voucher" here, so a value must be named from the list it was stored for.
inline const std::array<std::string, 6> LookupKindNamesVoucher = {
    "None", "Phone", "Customer", "Phone and customer", "Voucher", "Customer name"};
// The outside accounting systems an economy export can serve; the customer-specific entries
// carry names of their own.
inline const std::array<std::string, 28> AccountingSystemNames = {"None",
                                                                  "Concorde45",
                                                                  "Kompas",
                                                                  "Hogia",
                                                                  "Navision",
                                                                  "Hansa",
                                                                  "VismaGlobal",
                                                                  "Visma",
                                                                  "VismaRubicon",
                                                                  "RaindanceCustomer1",
                                                                  "SIEClassic",
                                                                  "Briljant",
                                                                  "XOR",
                                                                  "SPCS",
                                                                  "RaindanceCustomer2",
                                                                  "SoftOne",
                                                                  "CustomerSpecific",
                                                                  "Scala",
                                                                  "UNImicro",
                                                                  "SIEXML",
                                                                  "RaindanceCustomer3",
                                                                  "RaindanceCustomer4",
                                                                  "Ledrix",
                                                                  "Agresso",
                                                                  "WebFinance",
                                                                  "InfoEasy",
                                                                  "AgressoCustomer",
                                                                  "Sage"};
// Index 0 names a discount given as an amount of money, and index 1 a discount given as a
// percentage.
inline const std::array<std::string, 2> DiscountKindNames = {"Money", "%"};
// Two country variants, where 0 is the first entry and 1 the second. Any other value falls outside
// the array.
inline const std::array<std::string, 2> CountryVariantNames = {"Denmark", "Norway"};
