/*
 * Builds the SQL selections of TCountryFX, answers one-country lookups through a throwaway
 * instance, and answers rate and code lookups by locating rows in a shared list. Historical rates
 * come from an ad hoc query on a given state or from a prepared query kept in
 * CurrencyHistoryQuery. Selections only edit the select, where and order-by text, and callers open
 * the instance afterwards. The CSV-key functions all go through CountriesWithTranslations and
 * differ only in the TTranslatedKind they pass. Registration hands Initialization and Finalization
 * to the unit controller, and both release the cached history query so the next history lookup
 * builds it again.
 */
#include "domain/entities/CountryFX.h"

#include "domain/entities/IntegerList.h"
#include "domain/entities/SharedInstance.h"
#include "framework/util/UnitController.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Three separate holders, so the selection and sort each accessor sets up apply to its own
// instance only.
TSharedInstance<TCountryFX> SharedCountriesInstance("TCountryFX", "Shared");
TSharedInstance<TCountryFX> SharedActiveCountriesInstance("TCountryFX", "SharedActive");
TSharedInstance<TCountryFX> SharedCountriesByCodeInstance("TCountryFX", "SharedByCode");
// Prepared history query, built by the first call of the default-state GetCurrencyWithHistory and
// reused after that; empty until then and again after Initialization or Finalization.
std::unique_ptr<TCountryFX> CurrencyHistoryQuery;

// Hands Initialization and Finalization to the unit controller under rank urDomain.
const TUnitRegistration Registration("CountryFX", TUnitRank::urDomain, 0, TCountryFXUnit::Initialization,
                                     TCountryFXUnit::Finalization);

// Sorts by the named columns in order, through the instance's own definition.
void SortBy(TCountryFX& ACountries, const std::vector<std::string>& AColumns) {
    // Each named column gets its place in the ordering: {SortNumber, CountryName} gives SortNumber
    // 1 to the first and 2 to the second. Columns not named keep whatever SortNumber they had.
    int number = 0;
    for (const std::string& column : AColumns)
        ACountries.TableDef()->Item(column).SortNumber = ++number;
    // Flags the statement for rebuilding, which is needed after the sort numbers change.
    ACountries.SQLChanged();
}

const TCountriesDef& Countries() {
    return CorvaneDef()->Countries();
}

// A temporary instance on the default state with the filter ASetFilter writes: ARead of its
// first row, ANone when it has none.
template <class R>
R FirstCountry(const std::function<void(TCountriesAccess&)>& ASetFilter,
               const std::function<R(TCountriesAccess&)>& ARead, R ANone) {
    // A local instance on the default state that is destroyed on return, so nothing is kept
    // between lookups.
    TCountryFX countries(nullptr);
    // The filter is written into Properties before Open so the opened rows already meet it;
    // CountryCode(5) sets CountryNumber 5 and reads the code of the first matching row.
    ASetFilter(*countries.Properties);
    countries.Client()->Open();
    // Eof right after Open means no row matched, so ANone is returned and ARead is never called.
    return countries.Client()->Eof() ? ANone : ARead(*countries.Properties);
}

// The rate of an unknown currency.
const Currency NoCurrencyRate = Currency::FromInt(100);

// The shared list positioned on the row whose AColumn holds AValue; nil when there is none.
TCountryFX* LocatedCountry(const std::string& AColumn, const Variant& AValue, TLocateOptions AOptions = {}) {
    // A successful Locate moves the current row of the shared list, which every other user of
    // Shared() also sees.
    TCountryFX* countries = TCountryFX::Shared();
    return countries->Client()->Locate(AColumn, AValue, AOptions) ? countries : nullptr;
}

// One kind of translated object: its translation type and the joins of its table.
struct TTranslatedKind {
    // Function becomes the name tag in the SQL comment that heads the query; Spacing is the text
    // between the table name and WITH (NOLOCK).
    const char* Function;
    // Compared with Translation.Type, so only translations of this kind count.
    int TranslationType;
    const char* Spacing;
    // Added in order after the Translation join, each as its own SQL line.
    std::vector<std::string> Joins;
};

// Collects the distinct numbers of live countries that have a translation of the kind, reached
// through the kind's joins, as text like "1,4,7"; the text is empty when no row matches.
std::string CountriesWithTranslations(TXState* AXState, const TTranslatedKind& AKind,
                                      const std::string& AExtraCondition = "") {
    TExtSQLQuery query(nullptr, AXState);
    TStrings& sql = query.SQL();
    sql.Add("/*" + query.ClassName() + "." + AKind.Function +
            "*/SELECT DISTINCT Countries.CountryNumber FROM Countries" + AKind.Spacing + "WITH (NOLOCK)");
    sql.Add("INNER JOIN Translation WITH (NOLOCK) ON Translation.CountryNumber = Countries.CountryNumber");
    // No space follows the equals sign: type 4 gives "AND Translation.Type =4".
    sql.Add("AND Translation.Type =" + std::to_string(AKind.TranslationType));
    for (const std::string& join : AKind.Joins)
        sql.Add(join);
    // Placed after the joins, so the condition extends the ON clause of the last join, as the ware
    // group filter does.
    if (!AExtraCondition.empty())
        sql.Add(AExtraCondition);
    sql.Add("AND Countries.MarkAsDeleted = 0");
    query.Open();
    std::string keys;
    for (; !query.Eof(); query.Next())
        keys += (keys.empty() ? "" : ",") + query.Fields()[0].AsString();
    return keys;
}

// Translation types: the kinds of translatable records in order ("Wares" 1, "Products" 2, "Room
// subtypes" 3, "Halls" 4, "Table setups" 5, "Hall types" 6, "Product Group" 9).
const TTranslatedKind WareGroupKind{
    "GetCSVKeysForWareGroup",
    1,
    "  ",
    {"INNER JOIN Ware  WITH (NOLOCK) ON Ware.WareNumber = Translation.ObjectNumber AND "
     "Ware.AllowFilterCorvaneOnline =1",
     "INNER JOIN WareGroups  WITH (NOLOCK) ON Ware.WareGroupNumber = WareGroups.WareGroupNumber"}};
const TTranslatedKind ProductsKind{
    "GetCSVKeysForProducts",
    2,
    "  ",
    {"INNER JOIN Products  WITH (NOLOCK) ON Products.ProductNumber = Translation.ObjectNumber"}};
const TTranslatedKind RoomSubTypesKind{
    "GetCSVKeysForRoomSubTypes",
    3,
    "  ",
    {"INNER JOIN RoomSubTypes  WITH (NOLOCK) ON RoomSubTypes.RoomSubTypeNumber = Translation.ObjectNumber"}};
const TTranslatedKind HallsKind{
    "GetCSVKeysForHalls",
    4,
    "  ",
    {"INNER JOIN ConferenceRooms  WITH (NOLOCK) ON ConferenceRooms.ConferenceRoomNumber = "
     "Translation.ObjectNumber"}};
const TTranslatedKind TableSetupsKind{
    "GetCSVKeysForTableSetups",
    5,
    "  ",
    {"INNER JOIN ConferenceRoomTables  WITH (NOLOCK) ON ConferenceRoomTables.ConferenceRoomTableNumber = "
     "Translation.ObjectNumber"}};
const TTranslatedKind HallTypesKind{
    "GetCSVKeysForHallTypes",
    6,
    "  ",
    {"INNER JOIN ConferenceRoomTypes  WITH (NOLOCK) ON ConferenceRoomTypes.ConferenceRoomTypeNumber = "
     "Translation.ObjectNumber"}};
const TTranslatedKind ProductGroupKind{
    "GetCSVKeysForProductGroup",
    9,
    " ",
    {"INNER JOIN ProductGroup WITH (NOLOCK) ON ProductGroup.ProductGroupID = Translation.ObjectNumber"}};

} // namespace

void TCountryFX::SelectOnlyActive() {
    // Only appends to the where text, so it combines with any conditions already there;
    // SelectActive clears the text first.
    WhereSQL().Add("AND MarkAsDeleted = 0");
}

void TCountryFX::SelectActive() {
    SelectSQL().Clear();
    // Replaces the select text, with GetTableHintSQL placed after the table name.
    SelectSQL().Add("/*" + ClassName() + ".SelectActive*/SELECT * FROM Countries  " + GetTableHintSQL());
    WhereSQL().Clear();
    SelectOnlyActive();
}

void TCountryFX::SelectWithoutMemberOfEUMoney() {
    // ISNULL treats a missing flag as "not a member", so those rows stay in.
    WhereSQL().Add("AND ISNULL(MemberOfEUMoney, 0) = 0");
}

void TCountryFX::SelectOnlyWithCurrencyCode() {
    // Leaves out both NULL and empty currency codes.
    WhereSQL().Add("AND ISNULL(CurrencyCode, '') <> ''");
}

void TCountryFX::SelectOnlyWithCurrencyProduct() {
    // Only a positive CurrencyProduct passes, and NULL counts as 0.
    WhereSQL().Add("AND ISNULL(CurrencyProduct, 0) > 0");
}

void TCountryFX::SelectOrderBySortNumber() {
    SetOrderBySQL("ORDER BY SortNumber ASC");
}

void TCountryFX::SelectAllCountries() {
    // Clears only the select text; where and order-by conditions set earlier stay in force.
    SelectSQL().Clear();
    SelectSQL().Add("/*" + ClassName() +
                    ".SelectAllCountries*/ Select Countryname, CountryNumber from Countries "
                    "WITH (NOLOCK)");
}

void TCountryFX::SelectWithCSV(const std::string& ACountryNumberCSV) {
    // An empty list becomes -1, giving IN (-1) and no rows, because IN () is not valid SQL. Any
    // other list goes through IntegerCSV before it enters the text.
    const std::string numbers = ACountryNumberCSV.empty() ? std::string("-1") : IntegerCSV(ACountryNumberCSV);
    SelectSQL().Clear();
    SelectSQL().Add("/*" + ClassName() +
                    ".SelectWithCSV*/SELECT CountryNumber, CountryName FROM Countries  " + GetTableHintSQL());
    WhereSQL().Clear();
    WhereSQL().Add("AND MarkAsDeleted=0");
    WhereSQL().Add("AND CountryNumber IN (" + numbers + ")");
    SetOrderBySQL("ORDER BY CountryName");
}

void TCountryFX::SelectPayments() {
    SelectSQL().Clear();
    // A country appears once for each payment ware it has, with the columns of all three tables.
    SelectSQL().Add("/*" + ClassName() + ".SelectPayments*/SELECT * FROM Countries" + GetTableHintSQL());
    SelectSQL().Add("INNER JOIN Ware WITH (NOLOCK) ON Countries.CountryNumber=Ware.CountryNumber AND "
                    "Ware.CountryNumber>0");
    SelectSQL().Add(
        "INNER JOIN WareGroups WITH (NOLOCK) ON Ware.WareGroupNumber=WareGroups.WareGroupNumber AND "
        "WareGroups.Payment=1/*wgtPayment*/");
}

void TCountryFX::SelectDefaultCountries() {
    SelectSQL().Clear();
    SelectSQL().Add("/*" + ClassName() +
                    ".SelectDefaultCountries*/SELECT CountryNumber, CountryName FROM "
                    "Countries  " +
                    GetTableHintSQL());
    WhereSQL().Clear();
    WhereSQL().Add("AND MarkAsDeleted = 0");
    WhereSQL().Add("AND CountryCode IN ('GB','D','I')");
    SetOrderBySQL("ORDER BY CountryName");
}

std::string TCountryFX::GetCSVKeys() {
    // Walks the client from its first row and leaves it at Eof; an empty client gives empty text.
    TBasicClient& client = *Client();
    std::string keys;
    for (client.First(); !client.Eof(); client.Next())
        keys += (keys.empty() ? "" : ",") + client.FieldByName(Countries().CountryNumber()).AsString();
    return keys;
}

TCountryFX* TCountryFX::Shared() {
    // The setup handed to Get orders by sort number, then by name, and sets no selection, so every
    // country is included.
    return SharedCountriesInstance.Get([](TCountryFX& ACountries) {
        SortBy(ACountries, {Countries().SortNumber(), Countries().CountryName()});
    });
}

TCountryFX* TCountryFX::SharedActive() {
    return SharedActiveCountriesInstance.Get([](TCountryFX& ACountries) {
        // SelectActive runs before SortBy: it rebuilds the select and where text, and SortBy then
        // flags the SQL as changed.
        ACountries.SelectActive();
        SortBy(ACountries, {Countries().SortNumber(), Countries().CountryName()});
    });
}

TCountryFX* TCountryFX::SharedByCode() {
    // Ordered by currency code alone.
    return SharedCountriesByCodeInstance.Get(
        [](TCountryFX& ACountries) { SortBy(ACountries, {Countries().CountryCode()}); });
}

std::string TCountryFX::CountryCode(int aCountryNumber) {
    return FirstCountry<std::string>([&](TCountriesAccess& A) { A.SetCountryNumber(aCountryNumber); },
                                     [](TCountriesAccess& A) { return A.CountryCode(); }, "");
}

int TCountryFX::CountryNumber(const std::string& ACountryCode) {
    return FirstCountry<int>([&](TCountriesAccess& A) { A.SetCountryCode(ACountryCode); },
                             [](TCountriesAccess& A) { return A.CountryNumber(); }, 0);
}

std::string TCountryFX::CurrencyCode(int ACountryNumber) {
    return FirstCountry<std::string>([&](TCountriesAccess& A) { A.SetCountryNumber(ACountryNumber); },
                                     [](TCountriesAccess& A) { return A.CurrencyCode(); }, "");
}

std::string TCountryFX::CountryName(int ACountryNumber) {
    return FirstCountry<std::string>([&](TCountriesAccess& A) { A.SetCountryNumber(ACountryNumber); },
                                     [](TCountriesAccess& A) { return A.CountryName(); }, "");
}

Currency TCountryFX::GetCurrencyFromCurrencyCode(const std::string& ACurrencyCode) {
    // Matches the currency code in any letter case; when several countries share a code, the first
    // one in sort-number order wins.
    TCountryFX* found = LocatedCountry(Countries().CurrencyCode(), Variant(ACurrencyCode),
                                       {TLocateOption::loCaseInsensitive});
    // Reads CurrencyProduct from the row Locate made current, so "eur" finds a row holding "EUR".
    return found == nullptr ? NoCurrencyRate : found->Properties->CurrencyProduct();
}

int TCountryFX::GetCountryIDFromCurrencyCode(const std::string& ACurrencyCode) {
    TCountryFX* found = LocatedCountry(Countries().CurrencyCode(), Variant(ACurrencyCode),
                                       {TLocateOption::loCaseInsensitive});
    return found == nullptr ? 0 : found->Properties->CountryNumber();
}

Currency TCountryFX::GetCurrencyLatest(TXState* /*AState*/, int ACountryNumber) {
    // Matches the exact country number in the shared default-state list; AState takes no part.
    TCountryFX* found = LocatedCountry(Countries().CountryNumber(), Variant(ACountryNumber));
    return found == nullptr ? NoCurrencyRate : found->Properties->CurrencyProduct();
}

Currency TCountryFX::GetCurrencyWithHistory(TXState* AState, int ACountryNumber, TDateTime ADateStamp) {
    // Builds a new query on AState for each call, whereas the overload without a state reuses one
    // prepared query.
    TExtSQLQuery query(nullptr, AState);
    TStrings& sql = query.SQL();
    sql.Add("/*" + query.ClassName() +
            ".GetCurrencyWithHistory*/SELECT TOP 1 Product FROM CurrencyRate WITH (NOLOCK) INNER JOIN "
            "CountryCurrencyXTab WITH (NOLOCK)on CurrencyRate.FK_Currency=CountryCurrencyXTab.FK_Currency");
    // -1 means "no date". Any later value adds the DateStamp condition to the first join, and the
    // parameter is set only in that case because it exists only then.
    const bool dated = ADateStamp > -1;
    if (dated)
        sql.Add("AND DateStamp<=:DateStamp");
    // The country condition extends this join's ON clause, and FK_Log descending makes TOP 1 take
    // the highest one.
    sql.Add(
        "INNER JOIN Country WITH (NOLOCK) ON PK_Country=CountryCurrencyXTab.FK_Currency AND FK_OldCountry=" +
        std::to_string(ACountryNumber) + "ORDER BY FK_Log DESC");
    if (dated)
        query.Params().ParamByName("DateStamp").SetAsSQLTimeStamp(ADateStamp);
    query.Open();
    // A default Currency when no rate row matches.
    return query.Eof() ? Currency() : query.Fields()[0].AsCurrency();
}

Currency TCountryFX::GetCurrencyWithHistory(int ACountryNumber, TDateTime ADateStamp) {
    // The first call builds and prepares the query; later calls only bind new parameter values.
    if (!CurrencyHistoryQuery) {
        auto query = std::make_unique<TCountryFX>(nullptr);
        query->SelectSQL().Clear();
        query->SelectSQL().Add(
            "/*" + query->ClassName() +
            ".GetCurrencyWithHistory*/SELECT TOP 1 Product FROM CurrencyRate WITH (NOLOCK) INNER JOIN "
            "CountryCurrencyXTab WITH (NOLOCK)on CurrencyRate.FK_Currency=CountryCurrencyXTab.FK_Currency "
            "and "
            "DateStamp<=:DateStamp INNER JOIN Country WITH (NOLOCK)on PK_Country = "
            "CountryCurrencyXTab.FK_Currency "
            "and FK_OldCountry=:CountryNumber ORDER BY FK_Log DESC");
        // The query is stored in CurrencyHistoryQuery only after CreateSQL and SetPrepared
        // succeed, so a throw during setup leaves the cache empty and the next call tries again.
        query->CreateSQL();
        query->SetPrepared(true);
        CurrencyHistoryQuery = std::move(query);
    }
    TCountryFX& query = *CurrencyHistoryQuery;
    // Closing the previous result lets Open run the query again with the new values.
    query.Close();
    query.Params().ParamByName("CountryNumber").SetAsInteger(ACountryNumber);
    query.Params().ParamByName("DateStamp").SetAsSQLTimeStamp(ADateStamp);
    query.Open();
    return query.Eof() ? Currency() : query.Fields()[0].AsCurrency();
}

std::string TCountryFX::GetCSVKeysForWareGroup(TXState* AXState, int AWareGroupNumber) {
    // The ware group number narrows the last join: 12 adds "AND WareGroups.WareGroupNumber = 12".
    return CountriesWithTranslations(AXState, WareGroupKind,
                                     "AND WareGroups.WareGroupNumber = " + std::to_string(AWareGroupNumber));
}

std::string TCountryFX::GetCSVKeysForProducts(TXState* AXState) {
    return CountriesWithTranslations(AXState, ProductsKind);
}

std::string TCountryFX::GetCSVKeysForProductGroup(TXState* AXState) {
    return CountriesWithTranslations(AXState, ProductGroupKind);
}

std::string TCountryFX::GetCSVKeysForRoomSubTypes(TXState* AXState) {
    return CountriesWithTranslations(AXState, RoomSubTypesKind);
}

std::string TCountryFX::GetCSVKeysForHalls(TXState* AXState) {
    return CountriesWithTranslations(AXState, HallsKind);
}

std::string TCountryFX::GetCSVKeysForHallTypes(TXState* AXState) {
    return CountriesWithTranslations(AXState, HallTypesKind);
}

std::string TCountryFX::GetCSVKeysForTableSetups(TXState* AXState) {
    return CountriesWithTranslations(AXState, TableSetupsKind);
}

void TCountryFXUnit::Initialization() {
    // Calls Forget on each shared-list holder and releases the history query, which the next
    // history lookup builds again.
    SharedCountriesInstance.Forget();
    SharedActiveCountriesInstance.Forget();
    SharedCountriesByCodeInstance.Forget();
    CurrencyHistoryQuery.reset();
}

void TCountryFXUnit::Finalization() {
    // Only the history query is released here; the shared-list holders are not touched.
    CurrencyHistoryQuery.reset();
}
