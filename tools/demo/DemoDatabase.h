#pragma once
// The demo hotel database: the catalogue's tables, created from the schema's generated SQLite DDL,
// filled with a seeded, repeatable set of customers, invoices and their transactions.

#include <cstdint>
#include <string>
#include <string_view>

namespace Demo {

struct TDemoSize {
    int Customers = 80;
    int Invoices = 300;
    // Spread at random over the invoices; a few belong to no invoice.
    int Transactions = 2400;
    std::uint32_t Seed = 20261215;
};

// The first bill number; bills are numbered on from it.
constexpr int kFirstBillNumber = 70001;

// Builds Folder's demo database (DemoDatabaseFile) when it is missing; true when it built it.
bool PrepareDemoFolder(const std::string& Folder, const TDemoSize& Size = {});

// Creates FileName anew (an existing file is replaced).
void BuildDemoDatabase(const std::string& FileName, const TDemoSize& Size = {});

// The CREATE TABLE statement with NOT NULL dropped from the named columns.
std::string WithNullableColumns(std::string_view CreateTable,
                                std::initializer_list<std::string_view> Columns);

} // namespace Demo
