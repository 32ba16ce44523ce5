/*
 * Builds the demo database file from scratch. The schema's SQLite statements create the tables,
 * with a few Transactions columns relaxed to allow NULL. One seeded generator then fills
 * customers, then invoices, then transactions. The generator is shared and drawn from in a fixed
 * order, so a seed gives the same rows only while the fill functions and their draws keep that
 * order. Invoices refer to customers by number, and transactions to invoices by bill number, each
 * drawn from the ranges the earlier fill created.
 */
#include "DemoDatabase.h"

#include "DemoConnection.h"
#include "SqliteHandle.h"
#include "schema/SchemaDDL.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Demo {

namespace {

// A small, portable generator, so that every build fills the same rows.
class TRandom {
public:
    // The state is derived from the seed, so each seed starts its own fixed sequence.
    explicit TRandom(std::uint32_t Seed) : FState(Seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Adds a fixed increment to the state, then mixes a copy of it with three xor-shift steps and
    // two multiplications; the returned value depends only on how many times Next was called since
    // construction.
    std::uint64_t Next() {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. Count - 1
    int Below(int Count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(Count)); }
    // True with a probability of Chance in 100: Percent(30) is true when Below(100) gives 0 to 29.
    bool Percent(int Chance) { return Below(100) < Chance; }
    // Picks one element uniformly by index; every Pick uses up one draw of the sequence.
    template <class T, std::size_t N> const T& Pick(const std::array<T, N>& Items) {
        return Items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
    }

private:
    std::uint64_t FState;
};

// UTF-8 names with Danish and Norwegian letters, so the export meets characters outside ASCII.
constexpr std::array<const char*, 16> kFirstNames = {
    "Søren",   "Åse",    "Bjørn", "Mette", "Jørgen", "Kirsten", "Ærling", "Lærke",
    "Øystein", "Ingrid", "Mads",  "Signe", "Håkon",  "Birthe",  "Anders", "Gry"};
constexpr std::array<const char*, 16> kLastNames = {
    "Sørensen", "Østergaard", "Bækgaard", "Møller", "Nørgaard", "Kjær",      "Ågård",     "Hansen",
    "Dahl",     "Lund",       "Bræstrup", "Holm",   "Frøslev",  "Thøgersen", "Mikkelsen", "Vestergård"};
constexpr std::array<const char*, 8> kCompanies = {
    "Fjordværk A/S",        "Østkystens Rejsebureau", "Ærø Færgefart ApS",      "Blåbærgården I/S",
    "Nordsø Konsulenterne", "Søndergaard & Søn",      "Kløvermarkens Bryggeri", "Hvidsten Kro & Køkken"};
struct TCity {
    const char* ZipCode;
    const char* Name;
};
// Two zip codes contain a space and two cities lie outside Denmark, giving the export postal codes
// that are not four plain digits.
constexpr std::array<TCity, 12> kCities = {{{"8000", "Århus C"},
                                            {"4600", "Køge"},
                                            {"4700", "Næstved"},
                                            {"5970", "Ærøskøbing"},
                                            {"6270", "Tønder"},
                                            {"9000", "Ålborg"},
                                            {"3700", "Rønne"},
                                            {"21 00", "København Ø"},
                                            {"5000", "Odense C"},
                                            {"7500", "Holstebro"},
                                            {"0150", "Oslo"},
                                            {"41 21", "Göteborg"}}};
constexpr std::array<const char*, 12> kStreets = {
    "Strandvejen", "Søndergade", "Østerbro",    "Kærvej",       "Blåmejsevej", "Nørregade",
    "Havnegade",   "Fælledvej",  "Bøgeskovvej", "Åboulevarden", "Præstøvej",   "Klostergården"};

struct TCharge {
    const char* Text;
    double Price;
    int Account;
};
// Each charge carries its base price and an account number; MakeTransaction multiplies the price
// by 1 to 3.
constexpr std::array<TCharge, 12> kCharges = {{{"Overnatning, dobbeltværelse", 1295.00, 1010},
                                               {"Overnatning, enkeltværelse", 995.00, 1010},
                                               {"Morgenmad", 145.00, 1020},
                                               {"Restaurant Østersø", 487.50, 1030},
                                               {"Minibar", 62.25, 1040},
                                               {"Parkering i kælderen", 120.00, 1050},
                                               {"Spa & wellness", 349.00, 1060},
                                               {"Mødelokale Skagen, halv dag", 2750.00, 1070},
                                               {"Kaffe og kage", 69.95, 1030},
                                               {"Vin: Château Pétrus, ½ flaske", 1899.99, 1031},
                                               {"Cykelleje", 95.00, 1080},
                                               {"Rengøring ekstra", 250.00, 1090}}};
// Amounts whose hundredths need rounding, half-way cases among them.
constexpr std::array<double, 8> kOddAmounts = {2.675, 2.665, 0.005, -0.004, 12.345, 12.355, 0.125, -7.885};
// Longer than the other texts, so the export meets a text that may need cutting or wrapping.
constexpr const char* kLongText =
    "Konferencepakke inkl. frokost, kaffe, kage og aftensmad for hele gruppen på 12 deltagere";

// Pads with a leading zero to at least two digits: 7 gives "07" and 12 gives "12".
std::string TwoDigits(int Value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", Value);
    return text;
}

// A day of November or December 2026 at a time of day.
std::string DemoTimeStamp(int DayIndex, int Minutes) {
    // Folds any index into the 61 days of November (30) and December (31). Index 29 gives November
    // 30, index 30 gives December 1, and index 45 gives December 16.
    const int day = DayIndex % 61;
    const int month = day < 30 ? 11 : 12;
    const int dayOfMonth = day < 30 ? day + 1 : day - 29;
    // Minutes count from midnight and wrap at 24 hours; 7 * 60 + 5 = 425 gives "07:05:00".
    return "2026-" + TwoDigits(month) + "-" + TwoDigits(dayOfMonth) + " " + TwoDigits(Minutes / 60 % 24) +
           ":" + TwoDigits(Minutes % 60) + ":00";
}

// The Text argument is built before the chance is drawn, so any draws made while building it
// happen whether or not it is kept.
std::optional<std::string> Maybe(TRandom& Random, int Chance, std::string Text) {
    return Random.Percent(Chance) ? std::optional<std::string>(std::move(Text)) : std::nullopt;
}

void CreateTables(TSqliteDatabase& Db) {
    // The statement that creates Transactions is found by its leading text, so it must begin
    // exactly with that quoted, schema-qualified name.
    for (const std::string_view statement : SchemaDDL::SQLiteStatements()) {
        if (statement.find("CREATE TABLE \"dbo\".\"Transactions\" (") == 0) {
            // The hotel's database leaves these open; the export reads NULL texts, accounts and
            // filter values.
            Db.Exec(WithNullableColumns(
                statement, {"AccountNumber", "TextOverwrite", "ShowOnBillFlag", "MovedDeleted", "Payment"}));
        } else {
            Db.Exec(statement);
        }
    }
    // In SQLite the schema name goes on the index, and the table is then taken from that same
    // schema. The index on InvoiceBillNumber serves the export's per-bill lookups.
    Db.Exec("CREATE INDEX \"dbo\".\"IX_Transactions_InvoiceBillNumber\" ON \"Transactions\" "
            "(\"InvoiceBillNumber\")");
}

void FillCustomers(TSqliteDatabase& Db, TRandom& Random, const TDemoSize& Size) {
    TSqliteStatement insert = Db.Prepare(
        "INSERT INTO \"dbo\".\"Customer\" (\"CustomerNumber\", \"CustomerTypeNumber\", "
        "\"OnlineBookingAllowed\", "
        "\"PaymentAtCheckin\", \"PDFConversion\", \"ProvisionPostOnGuest\", \"FIRSTNAME\", \"LASTNAME\", "
        "\"ADDRESS1\", \"ADDRESS2\", \"ZipCodeOverwrite\", \"CityOverWrite\", \"DebtorAccount\", "
        "\"PaymentAfterDays\", \"ROWNER\", \"COMPANYNUMBER\") "
        "VALUES (?, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Customer numbers run from 10001 upward, and FillInvoices draws from that same range.
    for (int i = 0; i < Size.Customers; ++i) {
        // Every fourth customer (i = 3, 7, 11, …) is a company: type 1, no first name, the
        // company's name in LASTNAME, and a possible attention line and company number.
        const bool company = i % 4 == 3;
        // The city is drawn first for every customer, so it uses up one draw whether the row is a
        // company or a person.
        const TCity& city = Random.Pick(kCities);
        insert.BindInt(1, 10001 + i);
        insert.BindInt(2, company ? 1 : 0);
        insert.BindTextOrNull(3,
                              company ? std::nullopt : std::optional<std::string>(Random.Pick(kFirstNames)));
        insert.BindText(4, std::string_view(company ? Random.Pick(kCompanies) : Random.Pick(kLastNames)));
        insert.BindText(5, std::string(Random.Pick(kStreets)) + " " + std::to_string(1 + Random.Below(140)));
        insert.BindTextOrNull(
            6,
            Maybe(Random, 30,
                  company ? "Bogholderiet" : "Lejlighed " + std::to_string(1 + Random.Below(9)) + ". sal"));
        insert.BindText(7, std::string_view(city.ZipCode));
        insert.BindText(8, std::string_view(city.Name));
        // About 60% get a debtor account of 60000 + 7 * i (customer 2 gets 60014); the rest stay
        // NULL, and ReadDemoInvoices then uses the customer number instead.
        insert.BindTextOrNull(9, Maybe(Random, 60, std::to_string(60000 + i * 7)));
        // About 80% get terms of 8, 14 or 30 days; the others stay NULL and are read as
        // kDefaultDueDays.
        insert.BindIntOrNull(10, Random.Percent(80)
                                     ? std::optional<std::int64_t>(
                                           std::array{8, 14, 30}[static_cast<std::size_t>(Random.Below(3))])
                                     : std::nullopt);
        insert.BindTextOrNull(11, company ? Maybe(Random, 80,
                                                  std::string("Att. ") + Random.Pick(kFirstNames) + " " +
                                                      Random.Pick(kLastNames))
                                          : std::nullopt);
        // A number from 10000000 to 99999998, so it always has eight digits.
        insert.BindTextOrNull(12, company
                                      ? Maybe(Random, 70, std::to_string(10000000 + Random.Below(89999999)))
                                      : std::nullopt);
        insert.Step();
        // Reset lets the next customer's bindings be reused on the same prepared statement.
        insert.Reset();
    }
}

void FillInvoices(TSqliteDatabase& Db, TRandom& Random, const TDemoSize& Size) {
    TSqliteStatement insert = Db.Prepare(
        "INSERT INTO \"dbo\".\"Invoices\" (\"BillNumber\", \"FkDepartment\", \"HotelCustomerNumber\", "
        "\"InvoiceNumber\", \"DateTimeStamp\", \"BillTypeNumber\", \"SettledStatus\") VALUES (?, 1, ?, ?, ?, "
        "1, ?)");
    for (int i = 0; i < Size.Invoices; ++i) {
        // Bill numbers are consecutive from kFirstBillNumber, one per invoice, so FillTransactions
        // can rebuild one from an invoice index.
        insert.BindInt(1, kFirstBillNumber + i);
        insert.BindInt(2, 10001 + Random.Below(Size.Customers));
        insert.BindInt(3, 900001 + i);
        // Spreads the invoices evenly over the 61 days: with 300 invoices, invoice 150 gets index
        // 30 (December 1). The time falls between 07:00 and 20:59.
        const std::string stamp = DemoTimeStamp(i * 61 / Size.Invoices, 7 * 60 + Random.Below(14 * 60));
        insert.BindText(4, std::string_view(stamp));
        // SettledStatus is 0 or 1, each about half the time.
        insert.BindInt(5, Random.Below(2));
        insert.Step();
        insert.Reset();
    }
}

// A field left empty (nullopt) is bound as NULL. Payment, ShowOnBill and MovedDeleted start as an
// ordinary unpaid, shown, not moved row.
struct TTransactionRow {
    std::optional<std::string> Text;
    double Price = 0;
    std::optional<std::int64_t> Account;
    std::optional<std::int64_t> Payment = 0;
    std::optional<std::int64_t> ShowOnBill = 1;
    std::optional<std::int64_t> MovedDeleted = 0;
};

// One transaction of a bill: mostly charges, with the discounts, payments, odd amounts, hidden,
// moved and NULL rows a hotel's bills hold.
TTransactionRow MakeTransaction(TRandom& Random) {
    const TCharge& charge = Random.Pick(kCharges);
    // Price is the base price times 1 to 3; for example, Minibar drawn with multiplier 3 gives
    // 186.75.
    TTransactionRow row{charge.Text, charge.Price * (1 + Random.Below(3)), charge.Account};
    // Each band of 0..99 is one case: 6 discounts, 3 free rows, 5 odd amounts, 3 long texts, 3
    // NULL texts, 3 NULL accounts, 5 cash, 5 card, 2 gift card, 3 hidden, 3 moved, one each with
    // NULL ShowOnBill, MovedDeleted or Payment, and 2 very large amounts. The remaining 54 leave
    // the row a plain charge.
    const int kind = Random.Below(100);
    if (kind < 6) {
        row.Text = "Rabat " + std::to_string(5 * (1 + Random.Below(4))) + " %";
        // The discount is a tenth of the unit price, not of the multiplied price: Morgenmad gives
        // -14.50 whatever the multiplier.
        row.Price = -charge.Price / 10;
    } else if (kind < 9) {
        row.Price = 0;
        row.Text = "Velkomstdrink (gratis)";
    } else if (kind < 14) {
        row.Price = Random.Pick(kOddAmounts);
    } else if (kind < 17) {
        row.Text = kLongText;
    } else if (kind < 20) {
        row.Text.reset();
    } else if (kind < 23) {
        row.Account.reset();
    } else if (kind < 28) {
        // Cash and card payments turn the multiplied price negative, while a redeemed gift card
        // below keeps it positive.
        row.Payment = 1;
        row.Text = "Kontant betaling";
        row.Price = -row.Price;
    } else if (kind < 33) {
        row.Payment = 2;
        row.Text = "Betalt med kort";
        row.Price = -row.Price;
    } else if (kind < 35) {
        row.Payment = 3;
        row.Text = "Gavekort indløst";
    } else if (kind < 38) {
        row.ShowOnBill = 0;
    } else if (kind < 41) {
        row.MovedDeleted = 1;
        row.Text = "Flyttet til værelse " + std::to_string(100 + Random.Below(300));
    } else if (kind < 42) {
        row.ShowOnBill.reset();
    } else if (kind < 43) {
        row.MovedDeleted.reset();
    } else if (kind < 44) {
        row.Payment.reset();
    } else if (kind < 46) {
        // Between 1,000,000.00 and 1,000,999.99, for amounts with seven integer digits.
        row.Price = 1000000.0 + Random.Below(100000) / 100.0;
        row.Text = "Bryllupsarrangement, hele hotellet";
    }
    return row;
}

void FillTransactions(TSqliteDatabase& Db, TRandom& Random, const TDemoSize& Size) {
    TSqliteStatement insert = Db.Prepare(
        "INSERT INTO \"dbo\".\"Transactions\" (\"InvoiceBillNumber\", \"TextOverwrite\", \"PriceOverwrite\", "
        "\"AccountNumber\", \"Payment\", \"ShowOnBillFlag\", \"MovedDeleted\", \"ChargedWithCard\", "
        "\"CurrencyNumber\", \"DateStamp\", \"RealDateTimeforTransaction\", \"Debit\", "
        "\"FK_DepartmentNumber\", "
        "\"FolioNumber\", \"GlobalTransactionNumber\", \"OriginalGlobalTransactionNumber\", "
        "\"HotelCustomerNumber\", "
        "\"Pieces\", \"UserIDNumber\", \"WareNumber\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 208, ?, ?, 1, 1, ?, ?, ?, 1, 1, 1, ?)");
    for (int i = 0; i < Size.Transactions; ++i) {
        // The row's draws come before the billing draws, so the order of draws per transaction is
        // fixed.
        const TTransactionRow row = MakeTransaction(Random);
        // About one in a hundred sits on an open folio, billed to no invoice yet.
        const bool billed = Size.Invoices > 0 && !Random.Percent(1);
        // The invoice is drawn even for an unbilled row, so the row still takes that invoice's day
        // and folio number.
        const int invoice = Size.Invoices > 0 ? Random.Below(Size.Invoices) : 0;
        const std::string stamp =
            DemoTimeStamp(invoice * 61 / (Size.Invoices > 0 ? Size.Invoices : 1), Random.Below(24 * 60));
        insert.BindIntOrNull(1,
                             billed ? std::optional<std::int64_t>(kFirstBillNumber + invoice) : std::nullopt);
        insert.BindTextOrNull(2, row.Text);
        insert.BindDouble(3, row.Price);
        insert.BindIntOrNull(4, row.Account);
        insert.BindIntOrNull(5, row.Payment);
        insert.BindIntOrNull(6, row.ShowOnBill);
        insert.BindIntOrNull(7, row.MovedDeleted);
        insert.BindText(8, std::string_view(stamp));
        insert.BindText(9, std::string_view(stamp));
        // The folio number is derived from the invoice index, so every transaction of one invoice
        // shares a folio.
        insert.BindInt(10, 500000 + invoice);
        // Global and original global transaction numbers are equal and unique per row.
        insert.BindInt(11, 3000000 + i);
        insert.BindInt(12, 3000000 + i);
        insert.BindInt(13, 1 + Random.Below(400));
        insert.Step();
        insert.Reset();
    }
}

} // namespace

std::string WithNullableColumns(std::string_view CreateTable,
                                std::initializer_list<std::string_view> Columns) {
    std::string text(CreateTable);
    for (const std::string_view column : Columns) {
        // Relies on each column definition beginning a new line, indented by two spaces, with the
        // quoted name followed by a space; a column laid out any other way is reported as missing.
        const std::string head = "\n  \"" + std::string(column) + "\" ";
        const std::size_t at = text.find(head);
        if (at == std::string::npos) {
            throw std::runtime_error("The table has no column " + std::string(column));
        }
        const std::size_t end = text.find('\n', at + 1);
        // NOT NULL is removed only when it lies on the column's own line, so a NOT NULL on a later
        // column is left alone. A column that is already nullable is left unchanged.
        const std::size_t notNull = text.find(" NOT NULL", at + 1);
        if (notNull != std::string::npos && notNull < end) {
            // Nine is the length of " NOT NULL", leading space included.
            text.erase(notNull, 9);
        }
    }
    return text;
}

void BuildDemoDatabase(const std::string& FileName, const TDemoSize& Size) {
    // Removed first so that attaching creates a fresh, empty file.
    std::filesystem::remove(FileName);
    // The main database is in memory and the file is attached under the schema name dbo, so the
    // schema's "dbo"-qualified names create their tables inside the file.
    TSqliteDatabase db(":memory:");
    TSqliteStatement attach = db.Prepare("ATTACH DATABASE ? AS dbo");
    attach.BindText(1, std::string_view(FileName));
    attach.Step();
    // With no journal during the single bulk transaction, the file is written without a rollback
    // journal. The mode is set back to DELETE after the commit, for later connections.
    db.Exec("PRAGMA dbo.journal_mode = OFF");
    db.Exec("BEGIN");
    CreateTables(db);
    TRandom random(Size.Seed);
    FillCustomers(db, random, Size);
    FillInvoices(db, random, Size);
    FillTransactions(db, random, Size);
    db.Exec("COMMIT");
    db.Exec("PRAGMA dbo.journal_mode = DELETE");
}

bool PrepareDemoFolder(const std::string& Folder, const TDemoSize& Size) {
    const std::string file = DemoDatabaseFile(Folder);
    // Only checks whether the file exists: an existing file is kept as it is, whatever Size asks
    // for.
    if (std::filesystem::exists(file)) {
        return false;
    }
    std::filesystem::create_directories(Folder);
    BuildDemoDatabase(file, Size);
    return true;
}

} // namespace Demo
