// Countries, currency rates and the accessor pattern they follow, on a real SQLite database, and
// the SQL Server texts they send.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/entities/CountryFX.h"
#include "framework/data/PoolableComponent.h"
#include "framework/util/SystemTL.h"

namespace {

// Tests the country entity, its shared lists and its currency lookups against a real SQLite
// database built by the fixture, and checks the SQL Server texts those queries send. SetUp creates
// the catalogue tables plus two tables the catalogue lacks, then inserts five countries. Their
// sort numbers, codes, deletion marks and currency values decide every expected key order below.
// Tests that check a text call RecordDefaultState just before the query, so only texts sent after
// that point are recorded. RestartUnits is needed wherever a test shuts the units down and then
// wants shared instances again.
class CountryFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        // The base SetUp must run first so the database exists before any table is created in it.
        DomainDbTest::SetUp();
        CreateTables({"Countries", "CurrencyRate", "Translation", "Ware", "Waregroups", "Products",
                      "RoomSubTypes", "ConferenceRooms", "ConferenceRoomTables", "ConferenceRoomTypes",
                      "ProductGroup"});
        // The database holds these two; the catalogue does not define them.
        RunOnDatabase("CREATE TABLE Country (PK_Country INTEGER PRIMARY KEY, FK_OldCountry INTEGER);"
                      "CREATE TABLE CountryCurrencyXTab (FK_Country INTEGER, FK_Currency INTEGER)");
        // Italy (3) is the only row marked as deleted. The expected orders match sorting by
        // SortNumber and then by name: Denmark (0), then France, Germany and Italy (all 1), then
        // the United Kingdom (2), which gives 5,4,2,3,1.
        RunOnDatabase(
            "INSERT INTO Countries (CountryNumber, CountryCode, CountryName, CurrencyCode, CurrencyProduct, "
            "SortNumber, MarkAsDeleted) VALUES (1, 'GB', 'United Kingdom', 'GBP', 850, 2, 0), "
            "(2, 'D', 'Germany', 'EUR', 745, 1, 0), (3, 'I', 'Italy', 'EUR', 745, 1, 1), "
            "(4, 'F', 'France', 'EUR', 745, 1, 0), (5, 'DK', 'Denmark', 'DKK', 100, 0, 0)");
    }

    // Starts the units and the pool again, as a new session of the process would.
    void RestartUnits() {
        UnitSequence().Shutdown();
        UnitSequence().Startup();
        // The pool is initialised again after Startup, so shared instances asked for afterwards
        // are registered in the fresh pool.
        GetStatePool()->Init(TPoolType::ptNormal, FSettings, "");
    }
};

// On a closed instance, Properties act as filters. The name set before Open is sent as a bound
// parameter, so the text holds CountryName=? and never the literal, quote included. After Open the
// same accessor reads the current row instead.
TEST_F(CountryFXTest, AClosedInstancesPropertiesAreItsFiltersAndSelectThroughParameters) {
    RunOnDatabase(
        "INSERT INTO Countries (CountryNumber, CountryName, MarkAsDeleted) VALUES (6, 'Cote d''Or', 0)");
    TCountryFX countries(nullptr);
    EXPECT_EQ(countries.Properties->CountryName(), "");
    EXPECT_EQ(countries.Properties->CountryNumber(), 0);
    countries.Properties->SetCountryName("Cote d'Or");
    EXPECT_EQ(countries.Properties->CountryName(), "Cote d'Or");
    // Recording starts only here, so the one text expected is the one sent by Open.
    TRecordingDriver& sent = RecordDefaultState();
    countries.Client()->Open();
    EXPECT_EQ(countries.GetCSVKeys(), "6");
    EXPECT_EQ(countries.Properties->CountryName(), "Cote d'Or") << "the row's field now";
    ASSERT_EQ(sent.Texts.size(), 1u);
    EXPECT_NE(sent.Texts[0].find("CountryName=?"), std::string::npos) << sent.Texts[0];
    EXPECT_EQ(sent.Texts[0].find("Cote"), std::string::npos) << sent.Texts[0];
}

// With an owner the query takes the default state; with a state it takes that one. In both cases
// TableDef is bound to Countries, and Properties exists before any Open, so a code filter of DK
// finds country 5.
TEST_F(CountryFXTest, BothConstructorsBindTheTableAndTheStateComesFirst) {
    TComponent owner;
    auto* owned = new TBaseCountriesFX(&owner);
    TBaseCountriesFX onWriter(nullptr, Writer());
    for (TBaseCountriesFX* query : {owned, &onWriter}) {
        ASSERT_NE(query->TableDef(), nullptr);
        EXPECT_EQ(query->TableDef()->TableName(), "Countries");
        ASSERT_NE(query->Properties, nullptr);
        query->Properties->SetCountryCode("DK");
        query->Open();
        EXPECT_EQ(query->Properties->CountryNumber(), 5);
    }
    EXPECT_EQ(owned->State(), TXState::GetDefaultState());
    EXPECT_EQ(onWriter.State(), Writer());
    EXPECT_EQ(owned->Owner(), &owner);
}

TEST_F(CountryFXTest, SharedListsAreOpenOncePerDefaultStateInTheirOrder) {
    struct TCase {
        std::function<TCountryFX*()> Shared;
        std::string Keys;
    };
    const std::vector<TCase> cases = {
        {TCountryFX::Shared, "5,4,2,3,1"},
        {TCountryFX::SharedActive, "5,4,2,1"},
        {TCountryFX::SharedByCode, "2,5,4,1,3"},
    };
    for (const TCase& c : cases) {
        TCountryFX* shared = c.Shared();
        ASSERT_NE(shared, nullptr);
        EXPECT_TRUE(shared->Client()->Active());
        EXPECT_EQ(shared->GetCSVKeys(), c.Keys);
        EXPECT_EQ(c.Shared(), shared);
        EXPECT_EQ(shared->Owner(), GetPool());
    }
}

// After Shutdown, asking for the shared list throws; rfind with position 0 checks that the message
// starts with the exception's class name. After the restart a new instance is made on the default
// state. It is open with the full order and registered in the component pool under
// TCountryFX.Shared.
TEST_F(CountryFXTest, SharedInstancesEndWithThePoolAndAreMadeAnewAfterIt) {
    TCountryFX* first = TCountryFX::Shared();
    UnitSequence().Shutdown();
    EXPECT_EQ(MessageOf([] { TCountryFX::Shared(); }).rfind("ECorvaneException: ", 0), 0u);
    RestartUnits();
    TCountryFX* again = TCountryFX::Shared();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->State(), TXState::GetDefaultState());
    EXPECT_TRUE(again->Client()->Active());
    EXPECT_EQ(again->GetCSVKeys(), "5,4,2,3,1");
    EXPECT_EQ(
        GetComponentPool()->Get<TCountryFX>("TCountryFX", "TCountryFX.Shared", TXState::GetDefaultState()),
        again);
    (void)first;
}

// Each single-country lookup returns an empty string or 0 when no row matches, as for country 99,
// code XX or country number 0.
TEST_F(CountryFXTest, LookupsOfOneCountryGiveTheirDefaultsWhenThereIsNone) {
    EXPECT_EQ(TCountryFX::CountryCode(2), "D");
    EXPECT_EQ(TCountryFX::CountryCode(99), "");
    EXPECT_EQ(TCountryFX::CountryNumber("DK"), 5);
    EXPECT_EQ(TCountryFX::CountryNumber("XX"), 0);
    EXPECT_EQ(TCountryFX::CurrencyCode(1), "GBP");
    EXPECT_EQ(TCountryFX::CurrencyCode(99), "");
    EXPECT_EQ(TCountryFX::CountryName(4), "France");
    EXPECT_EQ(TCountryFX::CountryName(0), "");
}

// Codes are matched without regard to case, so eur matches EUR. The first match in the shared
// order wins, which is France (4) before Germany (2). An unknown code gives 100, the same as
// Denmark's CurrencyProduct, together with country 0. A null state is accepted by
// GetCurrencyLatest.
TEST_F(CountryFXTest, CurrencyLookupsPositionTheSharedList) {
    EXPECT_EQ(TCountryFX::GetCurrencyFromCurrencyCode("eur").ToDouble(), 745)
        << "France, first by sort order";
    EXPECT_EQ(TCountryFX::GetCountryIDFromCurrencyCode("eur"), 4);
    EXPECT_EQ(TCountryFX::GetCurrencyFromCurrencyCode("XYZ").ToDouble(), 100);
    EXPECT_EQ(TCountryFX::GetCountryIDFromCurrencyCode("XYZ"), 0);
    EXPECT_EQ(TCountryFX::GetCurrencyLatest(nullptr, 1).ToDouble(), 850);
    EXPECT_EQ(TCountryFX::GetCurrencyLatest(nullptr, 99).ToDouble(), 100);
    // The lookups above have already opened the shared list, so a further lookup sends no text at
    // all.
    TRecordingDriver& sent = RecordDefaultState();
    TCountryFX::GetCurrencyFromCurrencyCode("GBP");
    EXPECT_TRUE(sent.Texts.empty()) << "no query for a lookup";
}

TEST_F(CountryFXTest, SelectionsByListAndTheDefaultCountries) {
    struct TCase {
        std::function<void(TCountryFX&)> Select;
        std::string Keys;
    };
    const std::vector<TCase> cases = {
        {[](TCountryFX& A) { A.SelectWithCSV(""); }, ""},
        {[](TCountryFX& A) { A.SelectWithCSV(" 1, 3,4 "); }, "4,1"},
        {[](TCountryFX& A) { A.SelectDefaultCountries(); }, "2,1"},
        {[](TCountryFX& A) { A.SelectActive(); }, "1,2,4,5"},
        {[](TCountryFX& A) { A.SelectPayments(); }, "2"},
    };
    RunOnDatabase(
        "INSERT INTO Waregroups (WareGroupNumber, Payment) VALUES (1, 1), (2, 0);"
        "INSERT INTO Ware (WareNumber, WareGroupNumber, CountryNumber) VALUES (1, 1, 2), (2, 2, 4), "
        "(3, 1, 0)");
    for (const TCase& c : cases) {
        TCountryFX countries(nullptr);
        c.Select(countries);
        countries.Client()->Open();
        EXPECT_EQ(countries.GetCSVKeys(), c.Keys);
    }
    TCountryFX countries(nullptr);
    EXPECT_EQ(MessageOf([&] { countries.SelectWithCSV("1,x"); }),
              "EConvertError: 'x' is not a valid integer value");
}

// Country 40 is linked to old country 2 through CountryCurrencyXTab, and its three rates are
// ordered by FK_Log.
TEST_F(CountryFXTest, HistoricalRatesAreTheNewestInForceAtTheDate) {
    // Currency 40 is old country 2's; its rates by log number.
    RunOnDatabase("INSERT INTO Country VALUES (40, 2); INSERT INTO CountryCurrencyXTab VALUES (40, 40);"
                  "INSERT INTO CurrencyRate (FK_Currency, FK_Log, DateStamp, Product) VALUES "
                  "(40, 1, '2026-01-01 00:00:00', 700), (40, 2, '2026-02-01 00:00:00', 720), "
                  "(40, 3, '2026-03-01 00:00:00', 745)");
    struct TCase {
        TDateTime Date;
        double WithState;
        double Prepared;
    };
    // Cases: with a date of -1, the state overload gives the newest rate (745) and the other
    // overload gives 0. Before the first rate both give 0. On 15 February the newest rate at or
    // before the date is February's 720. On 1 March, March's rate counts because the comparison is
    // DateStamp<=.
    const std::vector<TCase> cases = {
        {-1, 745, 0},
        {EncodeDate(2025, 12, 31), 0, 0},
        {EncodeDate(2026, 2, 15), 720, 720},
        {EncodeDate(2026, 3, 1), 745, 745},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TCountryFX::GetCurrencyWithHistory(TXState::GetDefaultState(), 2, c.Date).ToDouble(),
                  c.WithState)
            << c.Date;
        EXPECT_EQ(TCountryFX::GetCurrencyWithHistory(2, c.Date).ToDouble(), c.Prepared) << c.Date;
    }
    // No Country row has FK_OldCountry 1, so the join finds no rate and 0 comes back.
    EXPECT_EQ(TCountryFX::GetCurrencyWithHistory(TXState::GetDefaultState(), 1, -1).ToDouble(), 0);
}

// The text is compared exactly, including CRLF line ends and spacing, so any change to how it is
// built breaks this test. The old country number 7 is written into the text, while the date is
// bound as ?.
TEST_F(CountryFXTest, TheHistoricalRateSendsTheServersText) {
    TRecordingDriver& sent = RecordDefaultState();
    TCountryFX::GetCurrencyWithHistory(TXState::GetDefaultState(), 7, EncodeDate(2026, 1, 1));
    ASSERT_EQ(sent.Texts.size(), 1u);
    EXPECT_EQ(sent.Texts[0],
              "/*TExtSQLQuery.GetCurrencyWithHistory*/SELECT TOP 1 Product FROM CurrencyRate WITH "
              "(NOLOCK) INNER JOIN CountryCurrencyXTab WITH (NOLOCK)on "
              "CurrencyRate.FK_Currency=CountryCurrencyXTab.FK_Currency\r\nAND "
              "DateStamp<=?\r\nINNER JOIN Country WITH (NOLOCK) ON "
              "PK_Country=CountryCurrencyXTab.FK_Currency AND FK_OldCountry=7ORDER BY FK_Log DESC\r\n");
}

// Each helper lists the countries that have Translation rows of its own kind, joined to that
// kind's table through ObjectNumber. Country 3 has a translation of the same type as one of
// country 2's, yet no expected list holds 3, because deleted countries are left out. Ware group 8
// has no ware, so its list is empty.
TEST_F(CountryFXTest, TranslatedKindsListTheLiveCountriesWithTranslationsOfThatKind) {
    RunOnDatabase(
        "INSERT INTO Ware (WareNumber, WareGroupNumber, AllowFilterCorvaneOnline) VALUES (7, 9, 1);"
        "INSERT INTO Waregroups (WareGroupNumber) VALUES (9);"
        "INSERT INTO Products (ProductNumber) VALUES (7); INSERT INTO RoomSubTypes (RoomSubTypeNumber) "
        "VALUES (7);"
        "INSERT INTO ConferenceRooms (ConferenceRoomNumber) VALUES (7);"
        "INSERT INTO ConferenceRoomTables (ConferenceRoomTableNumber) VALUES (7);"
        "INSERT INTO ConferenceRoomTypes (ConferenceRoomTypeNumber) VALUES (7);"
        "INSERT INTO ProductGroup (ProductGroupID) VALUES (7);"
        "INSERT INTO Translation (CountryNumber, ObjectNumber, Type) VALUES (1, 7, 1), (4, 7, 2), (1, 7, 3), "
        "(1, 7, 4), (2, 7, 5), (3, 7, 5), (2, 7, 6), (4, 7, 9)");
    TXState* state = TXState::GetDefaultState();
    struct TCase {
        const char* Kind;
        std::function<std::string()> Keys;
        std::string Expected;
    };
    const std::vector<TCase> cases = {
        {"ware group 9", [&] { return TCountryFX::GetCSVKeysForWareGroup(state, 9); }, "1"},
        {"ware group 8", [&] { return TCountryFX::GetCSVKeysForWareGroup(state, 8); }, ""},
        {"products", [&] { return TCountryFX::GetCSVKeysForProducts(state); }, "4"},
        {"room subtypes", [&] { return TCountryFX::GetCSVKeysForRoomSubTypes(state); }, "1"},
        {"halls", [&] { return TCountryFX::GetCSVKeysForHalls(state); }, "1"},
        {"table setups", [&] { return TCountryFX::GetCSVKeysForTableSetups(state); }, "2"},
        {"hall types", [&] { return TCountryFX::GetCSVKeysForHallTypes(state); }, "2"},
        {"product groups", [&] { return TCountryFX::GetCSVKeysForProductGroup(state); }, "4"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Keys(), c.Expected) << c.Kind;
    // The product-group text joins Translation with Type 9 and ProductGroup, and filters on
    // Countries.MarkAsDeleted = 0.
    TRecordingDriver& sent = RecordDefaultState();
    TCountryFX::GetCSVKeysForProductGroup(state);
    ASSERT_EQ(sent.Texts.size(), 1u);
    EXPECT_EQ(
        sent.Texts[0],
        "/*TExtSQLQuery.GetCSVKeysForProductGroup*/SELECT DISTINCT Countries.CountryNumber FROM Countries "
        "WITH (NOLOCK)\r\nINNER JOIN Translation WITH (NOLOCK) ON Translation.CountryNumber = "
        "Countries.CountryNumber\r\nAND Translation.Type =9\r\nINNER JOIN ProductGroup WITH (NOLOCK) ON "
        "ProductGroup.ProductGroupID = Translation.ObjectNumber\r\nAND Countries.MarkAsDeleted = 0\r\n");
}

} // namespace
