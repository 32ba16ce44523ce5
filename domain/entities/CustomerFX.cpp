/*
 * Builds the SQL selections of TCustomerFX and provides static helpers that answer questions about
 * one customer. The helpers work through throwaway instances, through a shared list of hotels, or
 * through ad hoc queries and stored procedures. Filtered lookups go through FirstCustomer, which
 * writes filter values into Properties, opens the client and reads the first row. The conversions
 * between hotel numbers and customer numbers all locate in SharedHotels, which holds live hotel
 * customers only. Two objects persist across calls, the shared hotel list and the prepared
 * BonusPaymentQuery; Initialization also registers server routines, which Finalization
 * unregisters.
 */
#include "domain/entities/CustomerFX.h"

#include "domain/entities/CustomerKL.h"
#include "domain/entities/CustomerServerRoutines.h"
#include "domain/entities/IntegerList.h"
#include "domain/entities/SharedInstance.h"
#include "framework/data/DataSetCL.h"
#include "framework/data/StoredProcCL.h"
#include "framework/util/IntegerCL.h"
#include "framework/util/StringCL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/SysUtils.h"

#include <functional>
#include <vector>

namespace {

// Holder of the hotel list returned by SharedHotels, which the conversion helpers search;
// ResetSharedHotels and Initialization act on it.
TSharedInstance<TCustomerFX> SharedHotelsInstance("TCustomerFX", "SharedHotels");
// Prepared bonus-number query, built by the first GetBonusPaymentNumber call and reused after
// that; Initialization and Finalization release it.
std::unique_ptr<TCustomerFX> BonusPaymentQuery;

const TCustomerDef& Customer() {
    return CorvaneDef()->Customer();
}

std::string Num(int AValue) {
    return std::to_string(AValue);
}

// A temporary instance on the default state with the filter ASetFilter writes, its client open:
// ARead of the first row, ANone when there is none.
template <class R>
R FirstCustomer(const std::function<void(TCustomerAccess&)>& ASetFilter,
                const std::function<R(TCustomerAccess&)>& ARead, R ANone) {
    // Destroyed on return, so each lookup opens its own query on the default state.
    TCustomerFX customers(nullptr);
    // Filter values are set before Open; ByNumber(42) sets CustomerNumber 42, and the first
    // matching row is read.
    ASetFilter(*customers.Properties);
    customers.Client()->Open();
    // ANone covers the no-row case: -1 for CustomerNumberOfType, empty text for the name lookups.
    return customers.Client()->Eof() ? ANone : ARead(*customers.Properties);
}

std::function<void(TCustomerAccess&)> ByNumber(int aCustomerNumber) {
    // Captures the number by value, so the filter stays valid after ByNumber returns.
    return [aCustomerNumber](TCustomerAccess& A) { A.SetCustomerNumber(aCustomerNumber); };
}

// The customer of the first row of that type whose column, written by ASetFilter, holds the value.
int CustomerNumberOfType(const std::function<void(TCustomerAccess&)>& ASetFilter, TChosenType ACustomerType) {
    // Gives -1 when no customer of that type has the value, even if customers of other types do.
    return FirstCustomer<int>(
        [&](TCustomerAccess& A) {
            ASetFilter(A);
            A.SetCustomerTypeNumber(ACustomerType);
        },
        [](TCustomerAccess& A) { return A.CustomerNumber(); }, -1);
}

// AColumn of the shared hotel whose ALocateColumn holds AValue: True and the value, or False and
// -1.
bool SharedHotelValue(const std::string& ALocateColumn, int AValue, const std::string& AColumn,
                      int& AResult) {
    // Uses the shared list, so a successful Locate moves its current row for every other user.
    TBasicClient& hotels = *TCustomerFX::SharedHotels()->Client();
    const bool found = hotels.Locate(ALocateColumn, Variant(AValue));
    // A miss stores -1 and returns false; a hit reads AColumn as an integer, for example the
    // CustomerNumber of hotel 3.
    AResult = found ? hotels.FieldByName(AColumn).AsInteger() : -1;
    return found;
}

// The numbers AConvert finds for the elements of ACSV, joined by ","; an element that is no integer
// raises EConvertError.
std::string ConvertedNumbers(const std::string& ACSV, bool (*AConvert)(int, int&)) {
    std::string result;
    // An empty ACSV skips the loop and gives empty text; otherwise each comma-separated element is
    // handled, and the last one is reached when find returns npos.
    for (size_t start = 0; !ACSV.empty();) {
        // When no comma is left, comma is npos and substr takes the rest of the string.
        const size_t comma = ACSV.find(',', start);
        int found = 0;
        // Elements are trimmed before StrToInt, and those that AConvert rejects are dropped: for
        // "3, 9" where only 3 converts, to 41, the result is "41".
        if (AConvert(StrToInt(Trim(ACSV.substr(start, comma - start))), found))
            result += (result.empty() ? "" : ",") + Num(found);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return result;
}

// Reads the result row of a clean-up procedure.
TDeleteInfo ReadDeleteInfo(TExtStoredProc& AProc) {
    TDeleteInfo info;
    // Reads the current row's Deleted, TotalRowsAffected and TimeSpent, so the procedure must
    // already be open.
    info.Deleted = AProc.FieldByName("Deleted").AsInteger();
    info.TotalRowsAffected = AProc.FieldByName("TotalRowsAffected").AsInteger();
    info.TimeSpent = AProc.FieldByName("TimeSpent").AsDateTime();
    return info;
}

} // namespace

// When CheckIfFieldExistsSQL finds no GlobalGiftTokenHotelId column in the table, the attribute is
// removed from the definition so SQL built from it does not name the column.
TCustomerFX::TCustomerFX(TComponent* AOwner, TXState* AState) : TBaseCustomerFX(AOwner, AState) {
    NameComponent();
    const std::string giftToken = Customer().GlobalGiftTokenHotelId();
    if (!TTDataSet::CheckIfFieldExistsSQL(giftToken, Customer().TableName()))
        TableDef()->DeleteAttribute(giftToken);
}

void TCustomerFX::CreateSQL() {
    // Read before TExtQuery::CreateSQL runs, so it tells whether this build started from changed
    // SQL.
    const bool changed = SqlIsChanged();
    TExtQuery::CreateSQL();
    // :HotelList is bound only on a rebuild while a hotel list is stored; when FindParam returns
    // nil, as for a select without that parameter, nothing is bound.
    if (changed && !FCheckedHotelList.empty()) {
        if (TParam* list = Params().FindParam("HotelList"))
            list->SetAsString(FCheckedHotelList);
    }
}

// ---- selections

void TCustomerFX::SelectHotelsOnly() {
    // Hotel customers have a positive HotelNumber or LocalHotel set; a NULL MarkAsDeleted counts
    // as not deleted.
    WhereSQL().Add("AND (HotelNumber>0 OR LocalHotel=1)");
    WhereSQL().Add("AND ISNULL(Customer.MarkAsDeleted, 0) = 0");
}

void TCustomerFX::SelectWithGeographic() {
    SetSelectMode({TSelectMode::smCustom});
    SelectSQL().Clear();
    // DISTINCT keeps one row per customer even when it has several geographic rows, because no
    // column of the joined table is selected.
    SelectSQL().Add("SELECT DISTINCT Customer.*, dbo.CustomerGeographics(Customer.CustomerNumber) AS "
                    "CustomerGeographics FROM dbo.Customer" +
                    GetTableHintSQL() + "LEFT OUTER JOIN dbo.CustomerGeographic" + GetTableHintSQL() +
                    "ON Customer.CustomerNumber=CustomerGeographic.CustomerNumber");
}

void TCustomerFX::SelectGeographics(const std::string& Geographics) {
    // "IN ()" is no valid condition: an empty list matches no number.
    const std::string numbers = Geographics.empty() ? std::string("-1") : IntegerCSV(Geographics);
    WhereSQL().Add("AND GeographicNumber IN (" + numbers + ")");
}

void TCustomerFX::SelectHotelsChecked(const std::string& AFirstLine, const std::string& AHotelList) {
    SetSelectMode({TSelectMode::smCustom});
    // Kept so CreateSQL can bind :HotelList on the next rebuild; an empty list is stored as empty
    // and no parameter is used.
    FCheckedHotelList = AHotelList;
    // Without a list every row gets Checked 0; with one, the database function decides for each
    // HotelNumber.
    const std::string checked =
        AHotelList.empty()
            ? std::string("0")
            : "CASE WHEN dbo.IsHotelInHotelList(HotelNumber, :HotelList) = 1 THEN 1 ELSE 0 END";
    SelectSQL().Clear();
    // AFirstLine ends with a comma, so the Checked column completes the select list.
    SelectSQL().Add(AFirstLine);
    SelectSQL().Add(checked + " AS Checked FROM dbo.Customer" + GetTableHintSQL());
    // Adds the hotel-only and not-deleted conditions to the where text.
    SelectHotelsOnly();
    SetOrderBySQL("ORDER By Customer.HotelNumber");
}

void TCustomerFX::SelectWithHotelsChecked(const std::string& AHotelList) {
    SelectHotelsChecked(
        "/*" + ClassName() +
            ".SelectWithHotelsChecked*/ SELECT HotelNumber, CustomerNumber, LastName AS Name,",
        AHotelList);
}

void TCustomerFX::SelectWithHotelsCheckedSortedByName(const std::string& AHotelList) {
    // Ordered by hotel number all the same, as callers know it.
    SelectHotelsChecked("SELECT HotelNumber, CustomerNumber, LastName AS Name,", AHotelList);
}

// Lists customers linked to aCustomerNumber by aLinkType, ordered by last name; a number of 0 or
// less drops the owner condition, giving links of that type for all customers.
void TCustomerFX::SelectLink(int aCustomerNumber, TCustomerLinkType aLinkType) {
    SelectSQL().Clear();
    SelectSQL().Add("/*" + ClassName() + ".SelectLink*/ SELECT Customer.CustomerNumber, " +
                    "(CONVERT(VARCHAR, ISNULL(Customer.FirstName, '')) + ' ' + CONVERT(VARCHAR, "
                    "ISNULL(Customer.LastName, ''))) AS FullName" +
                    " FROM dbo.Customer" + GetTableHintSQL() + "INNER JOIN dbo.CustomerLinks" +
                    GetTableHintSQL() + "ON CustomerLinks.CustomerLinkNumber=Customer.CustomerNumber");
    WhereSQL().Clear();
    if (aCustomerNumber > 0)
        WhereSQL().Add("AND CustomerLinks.CustomerNumber=" + Num(aCustomerNumber));
    WhereSQL().Add("AND CustomerLinks.LinkTypeNumber=" + Num(aLinkType));
    SetOrderBySQL("ORDER BY Customer.LastName");
}

void TCustomerFX::SelectLinkedCustomers(int aCustomerNumber) {
    const std::string n = Num(aCustomerNumber);
    const auto linkSelect = [&n](const std::string& AJoinColumn, const std::string& AOwnColumn) {
        // UPLINK is 1 when the row comes through a link owned by the given customer, and 0 when
        // that customer is the linked side.
        return "SELECT CASE WHEN CustomerLinks.CustomerNumber = " + n +
               " THEN 1 ELSE 0 END AS UPLINK,\r\n"
               "  LTRIM(RTRIM(CONVERT(VARCHAR, ISNULL(Customer.FirstName, '')) + ' ' + CONVERT(VARCHAR, "
               "ISNULL(Customer.LastName, '')))) AS FullName,\r\n"
               "  Customer.CustomerTypeNumber, Customer.CustomerNumber, Customer.Address1, "
               "Customer.ZipCodeOverWrite, Customer.CityOverWrite\r\n"
               "FROM CustomerLinks WITH (NOLOCK)\r\n"
               "INNER JOIN Customer WITH (NOLOCK) ON Customer.CustomerNumber = CustomerLinks." +
               AJoinColumn + "\r\nWHERE CustomerLinks.LinkTypeNumber = 0 AND CustomerLinks." + AOwnColumn +
               " = " + n + "\r\n  AND Customer.MarkAsDeleted = 0";
    };
    SelectSQL().Clear();
    // The first half lists the customers this one links to (UPLINK 1) and the second those linking
    // to it (UPLINK 0); a customer linked both ways gives one row of each.
    SelectSQL().SetText(linkSelect("CustomerLinkNumber", "CustomerNumber") + "\r\nUNION\r\n" +
                        linkSelect("CustomerNumber", "CustomerLinkNumber"));
    SetOrderBySQL("ORDER BY Customer.CustomerNumber ");
}

void TCustomerFX::SelectHotelNumberExists(int aHotelNumber) {
    SelectSQL().Clear();
    SelectSQL().Add("SELECT Customer.HotelNumber FROM dbo.Customer" + GetTableHintSQL());
    WhereSQL().Clear();
    // IsNull turns a missing HotelNumber into -1, so asking for -1 also matches customers without
    // a hotel number.
    WhereSQL().Add("AND IsNull(HotelNumber, -1) = " + Num(aHotelNumber));
}

void TCustomerFX::SelectCustomersLinkedToMe(int aCustNo, const TCustomerFieldTypeSet& aFieldSet,
                                            TChosenType aCustType) {
    // With AReverse false, the rows are the customers whose numbers stand in CustomerLinkNumber of
    // aCustNo's links.
    SelectCustomerLinks(aCustNo, clCustomerLink, false, aFieldSet, aCustType, {});
}

void TCustomerFX::SelectCustomersLinkedToByMe(int aCustNo, const TCustomerFieldTypeSet& aFieldSet,
                                              TChosenType aCustType) {
    // With AReverse true, the rows are the customers that own links whose CustomerLinkNumber is
    // aCustNo.
    SelectCustomerLinks(aCustNo, clCustomerLink, true, aFieldSet, aCustType, {});
}

void TCustomerFX::SelectMyContactPersons(int aCustNo, const TCustomerFieldTypeSet& aFieldSet,
                                         const TCustomerSelectOptionSet& aOptions) {
    // ctNotDefined leaves the type open, and aOptions can add the not-deleted condition.
    SelectCustomerLinks(aCustNo, clContactPerson, false, aFieldSet, ctNotDefined, aOptions);
}

void TCustomerFX::SelectCustomersWhereIAmContactPerson(int aCustNo, const TCustomerFieldTypeSet& aFieldSet) {
    SelectCustomerLinks(aCustNo, clContactPerson, true, aFieldSet, ctNotDefined, {});
}

void TCustomerFX::SelectCustomerLinks(int aCustNo, TCustomerLinkType aLinkType, bool AReverse,
                                      const TCustomerFieldTypeSet& aFieldSet, TChosenType aCustType,
                                      const TCustomerSelectOptionSet& aOptions) {
    std::string columns;
    // cftAll selects every customer column, MarkAsDeleted among them, plus the default mail
    // address.
    if (aFieldSet.Contains(cftAll)) {
        columns = "Customer.*, MailAddresses.MailAddress ";
    } else {
        // The table fixes the column order: a set holding cftLastName and cftCustomerNumber gives
        // "Customer.CustomerNumber, Customer.LastName".
        static const std::vector<std::pair<TCustomerFieldType, const char*>> Choices = {
            {cftCustomerNumber, "Customer.CustomerNumber"},
            {cftPhoneNumber, "Customer.PhoneNumber"},
            {cftFaxNumber, "Customer.FaxNumber"},
            {cftEmail, "MailAddresses.MailAddress"},
            {cftFullName, "(LTRIM(IsNull(FirstName,'')+' '+IsNull(LastName,''))) AS FullName"},
            {cftFirstName, "Customer.FirstName"},
            {cftLastName, "Customer.LastName"},
            {cftCustomerType, "Customer.CustomerTypeNumber"},
            {cftTitle, "Customer.Title"},
            {cftCellPhoneNumber, "Customer.CellPhoneNumber"},
        };
        for (const auto& [choice, column] : Choices) {
            if (aFieldSet.Contains(choice))
                columns += (columns.empty() ? "" : ", ") + std::string(column);
        }
        // Appended to every chosen set: {cftFirstName} gives "Customer.FirstName,MarkAsDeleted".
        columns += ",MarkAsDeleted";
    }
    // The links join uses the class table hint, while the customer and mail tables use a literal
    // NOLOCK.
    const std::string hint = GetTableHintSQL();
    TStrings& sql = SelectSQL();
    sql.Clear();
    sql.Add("SELECT " + columns + " FROM dbo.Customer WITH (NOLOCK) LEFT JOIN MailAddresses WITH (NOLOCK) ");
    sql.Add(" ON MailAddresses.CustomerNumber = Customer.CustomerNumber AND");
    // Only the default mail address is joined, and a customer without one still appears with a
    // NULL address because of the left join.
    sql.Add("    MailAddresses.MailAddressType = " + Num(maDefaultMail));
    // No WHERE is added in this method, so every AND line below extends the links join's ON
    // clause.
    if (!AReverse) {
        sql.Add("  JOIN dbo.CustomerLinks" + hint +
                "ON CustomerLinks.CustomerLinkNumber=Customer.CustomerNumber");
        if (aCustNo > 0)
            sql.Add("AND CustomerLinks.CustomerNumber=" + Num(aCustNo));
    } else {
        sql.Add("  JOIN dbo.CustomerLinks" + hint +
                "ON CustomerLinks.CustomerNumber=Customer.CustomerNumber");
        if (aCustNo > 0)
            sql.Add("AND CustomerLinks.CustomerLinkNumber=" + Num(aCustNo));
    }
    sql.Add("AND CustomerLinks.LinkTypeNumber=" + Num(aLinkType));
    // ctDummy and ctNotDefined both mean any type.
    if (aCustType != ctDummy && aCustType != ctNotDefined)
        sql.Add("AND Customer.CustomerTypeNumber=" + Num(aCustType));
    if (aOptions.Contains(csoExcludeDeleted))
        sql.Add("AND ISNULL(Customer.MarkAsDeleted, 0) = 0");
}

void TCustomerFX::SelectForFollowupBox(int aFollowupNumber, int aCustomerNumber) {
    TStrings& sql = SelectSQL();
    // Appends without clearing the select text, so the lines follow whatever it already held.
    sql.Add(
        "SELECT Customer.Customernumber, Customer.CustomerTypeNumber, RTRIM(LTRIM(ISNULL(Customer.FirstName, "
        "'') + ' '+ Customer.LastName)) AS FullName, ");
    sql.Add("  Customer.PhoneNumber, Customer.Address1, Customer.Address2, Customer.Address3, ");
    sql.Add("  RTRIM(LTRIM(Customer.ZipCodeOverwrite + ' '+ Customer.CityOverWrite)) AS PostBy, ");
    sql.Add("  Customer.PhoneNumber, MailAddresses.MailAddress EMail ");
    sql.Add("FROM Customer  WITH (NOLOCK) LEFT JOIN MailAddresses WITH (NOLOCK) ");
    sql.Add(" ON MailAddresses.CustomerNumber = Customer.CustomerNumber AND");
    sql.Add("    MailAddresses.MailAddressType = " + Num(maDefaultMail));
    // A positive follow-up number takes precedence; the customer number is used only when there is
    // none, and with neither no filter is added.
    if (aFollowupNumber > 0) {
        sql.Add("  JOIN CustomerXTABFollowUP WITH (NOLOCK) on Customer.Customernumber = "
                "CustomerXTABFollowUP.Customernumber ");
        WhereSQL().Add("AND CustomerXTABFollowUP.FollowupNumber = " + Num(aFollowupNumber));
    } else if (aCustomerNumber > 0) {
        WhereSQL().Add("AND Customer.CustomerNumber = " + Num(aCustomerNumber));
    }
}

void TCustomerFX::SelectOwnerCustomer(const std::string& ARoomNumbers, int aHotelNumber) {
    SelectSQL().Clear();
    SelectSQL().Add("SELECT Customer.*, Rooms.Number, Rooms.RoomNumber AS RoomNumberKey FROM dbo.Customer " +
                    GetTableHintSQL());
    SelectSQL().Add("INNER JOIN dbo.Rooms " + GetTableHintSQL() +
                    " ON Rooms.CustomerNumber = Customer.CustomerNumber");
    WhereSQL().Clear();
    // An empty room list leaves rooms unfiltered; hotel number 0 filters, while a negative number
    // does not.
    if (!ARoomNumbers.empty())
        WhereSQL().Add("AND Rooms.Number IN (" + IntegerCSV(ARoomNumbers) + ")");
    if (aHotelNumber >= 0)
        WhereSQL().Add("AND Rooms.HotelNumber = " + Num(aHotelNumber));
    // Only customers with a positive OwnerSettlementType, giving one row per owned room.
    WhereSQL().Add("AND OwnerSettlementType > 0");
    SetOrderBySQL("ORDER BY Rooms.Number");
}

void TCustomerFX::SelectCustomersByPersonelCount(const std::string& aPersonelNumbers, bool aNegate) {
    SelectSQL().Clear();
    SelectSQL().Add("Select count(CustomerNumber) as CustomerCount from dbo.Customer " + GetTableHintSQL());
    WhereSQL().Clear();
    // With no personnel numbers the count covers all customers whatever aNegate is; aNegate turns
    // IN into NOT IN.
    if (!aPersonelNumbers.empty())
        WhereSQL().Add(std::string("AND SalesManNumber ") + (aNegate ? "NOT IN (" : "IN (") +
                       IntegerCSV(aPersonelNumbers) + ")");
}

void TCustomerFX::SelectBonusPayment() {
    SelectSQL().Clear();
    // Selects only the bonus payment column; the row filter comes from Properties values, as
    // GetBonusPaymentNumber sets them.
    SelectSQL().Add("Select " + Customer().BonusPaymentNumber() + " FROM " + Customer().TableName() +
                    GetTableHintSQL());
}

void TCustomerFX::SelectPrepared() {
    // The statement is built first, so it exists before it is marked prepared.
    CreateSQL();
    SetPrepared(true);
}

// ---- instance functions

bool TCustomerFX::LocateHotel(int aHotelNumber) {
    // Returns false without a client or with a closed one, rather than opening it.
    if (!HasClient() || !Client()->Active())
        return false;
    return Client()->Locate(Customer().HotelNumber(), Variant(aHotelNumber));
}

bool TCustomerFX::LocateByHotelCustomerNumber(int AHotelCustomerNumber) {
    // Searches whatever ActiveDataset returns, which need not be the client that LocateHotel uses.
    TDataSet& data = *ActiveDataset();
    if (!data.Active())
        return false;
    return data.Locate(Customer().CustomerNumber(), Variant(AHotelCustomerNumber));
}

int TCustomerFX::HotelNumberByCustomerNumber(int AHotelCustomerNumber) {
    // -1 is the default given to VarToIntDef for when Lookup yields no integer.
    return TInteger::VarToIntDef(Client()->Lookup(Customer().CustomerNumber(), Variant(AHotelCustomerNumber),
                                                  Customer().HotelNumber()),
                                 -1);
}

void TCustomerFX::OpenHotel(int aHotelNumber) {
    // Values written after an earlier miss would add a second WHERE to this text.
    TableDef()->ClearValues(true);
    // Closing before the select text is replaced lets the next Open run the new statement.
    Close();
    SelectSQL().Clear();
    SelectSQL().Add("SELECT TOP 1 CustomerNumber, LastName, HotelNumber from dbo.Customer" +
                    GetTableHintSQL() + " WHERE HotelNumber = " + Num(aHotelNumber));
    Open();
    // On a miss the instance is closed and CustomerNumber -1 with an empty LastName is written
    // into Properties, so readers see no hotel; these are the values that ClearValues removes on
    // the next call.
    if (Eof()) {
        Close();
        Properties->SetCustomerNumber(-1);
        Properties->SetLASTNAME("");
    }
}

std::string TCustomerFX::GetFullName(int ASwitchFirstLastAttentionName) {
    const bool switched = ASwitchFirstLastAttentionName != 0;
    const std::string last = Properties->LASTNAME();
    const int type = Properties->CustomerTypeNumber();
    // Only guests and contact persons get a combined name; other types, and rows numbered below 1,
    // get LastName as it is.
    if (Properties->CustomerNumber() < 1 || (type != ctGuest && type != ctContactPerson))
        return last;
    const std::string first = Properties->FIRSTNAME();
    // With no first name, a last name of the form "B, A" is turned around only when switched,
    // becoming "A B".
    if (first.empty()) {
        const size_t comma = last.find(',');
        if (!switched || comma == std::string::npos)
            return last;
        return Trim(last.substr(comma + 1)) + " " + Trim(last.substr(0, comma));
    }
    // Switched puts the last name first: first "A" and last "B" give "B, A", or "A B" when not
    // switched.
    return switched ? last + ", " + first : first + " " + last;
}

std::string TCustomerFX::GetAllAsCSV(const std::string& AFieldName) {
    TDataSet& data = *ActiveDataset();
    std::string csv;
    // Walks from the first row and leaves the dataset at Eof; an empty dataset gives empty text.
    for (data.First(); !data.Eof(); data.Next()) {
        const std::string value = data.FieldByName(AFieldName).AsString();
        csv += csv.empty() ? value : "," + value;
    }
    return csv;
}

// ---- class functions

TChosenTypeSet TCustomerFX::CSV2CustomerTypeSet(const std::string& ACSVStr) {
    TChosenTypeSet types;
    // A type is included when the character '0' plus its ordinal appears anywhere in the text, so
    // "1,3" includes ordinals 1 and 3 when they lie in range, and separators play no part.
    for (int ordinal = ctDummy; ordinal <= ctNotDefined; ++ordinal) {
        if (ACSVStr.find(static_cast<char>('0' + ordinal)) != std::string::npos)
            types.Include(static_cast<TChosenType>(ordinal));
    }
    return types;
}

bool TCustomerFX::GetCustomerNumberFromHotelNumber(int aHotelNumber, int& CustomerNumber) {
    // Locates by HotelNumber in the shared hotel list and reads CustomerNumber; returns false with
    // -1 when the hotel is not there.
    return SharedHotelValue(Customer().HotelNumber(), aHotelNumber, Customer().CustomerNumber(),
                            CustomerNumber);
}

bool TCustomerFX::GetHotelNumberFromCustomerNumber(int ACustomerHotelNumber, int& HotelNumber) {
    // The reverse direction: locates by CustomerNumber and reads HotelNumber.
    return SharedHotelValue(Customer().CustomerNumber(), ACustomerHotelNumber, Customer().HotelNumber(),
                            HotelNumber);
}

bool TCustomerFX::GetLocalGiftTokenNumberFromHotelNumber(int aHotelNumber, int& LocalGiftTokenNumber) {
    return SharedHotelValue(Customer().HotelNumber(), aHotelNumber, Customer().GlobalGiftTokenHotelId(),
                            LocalGiftTokenNumber);
}

bool TCustomerFX::GetDIBSHotelIDFromHotelNumber(int aHotelNumber, int& ADIBSHotelID) {
    return SharedHotelValue(Customer().HotelNumber(), aHotelNumber, Customer().DIBSHotelID(), ADIBSHotelID);
}

std::string TCustomerFX::GetCustomerNumbersFromHotelNumbers(const std::string& AHotelNumbers) {
    // "3,5" gives the customer numbers of hotels 3 and 5; hotels missing from the shared list are
    // left out.
    return ConvertedNumbers(AHotelNumbers, &GetCustomerNumberFromHotelNumber);
}

std::string TCustomerFX::GetHotelNumbersFromCustomerNumbers(const std::string& ACustomerHotelNumberCSV) {
    return ConvertedNumbers(ACustomerHotelNumberCSV, &GetHotelNumberFromCustomerNumber);
}

bool TCustomerFX::GetCustomerFullName(int aCustomerNumber, std::string& AFullName, bool aExtended) {
    TCustomerFX customers(nullptr);
    customers.Properties->SetCustomerNumber(aCustomerNumber);
    customers.Client()->Open();
    // Cleared before the Eof check, so a miss leaves AFullName empty.
    AFullName.clear();
    if (customers.Client()->Eof())
        return false;
    const TCustomerAccess& row = *customers.Properties;
    // aExtended puts the number and ": " before the name, as in "7: A B"; Trim only strips the two
    // ends.
    AFullName = Trim((aExtended ? Num(aCustomerNumber) + ": " : std::string()) + row.FIRSTNAME() + " " +
                     row.LASTNAME());
    return true;
}

std::string TCustomerFX::GetCustomerRoomOwnerInfo(int aCustomerNumber) {
    return FirstCustomer<std::string>(
        ByNumber(aCustomerNumber),
        [aCustomerNumber](TCustomerAccess& A) {
            // First "A", last "B" and number 7 give "A B(7)".
            return Trim(A.FIRSTNAME() + " " + A.LASTNAME() + "(" + Num(aCustomerNumber) + ")");
        },
        "");
}

bool TCustomerFX::Exists(int aCustomerNumber) {
    // Numbers of 0 or less count as absent, and no query is run.
    if (aCustomerNumber <= 0)
        return false;
    return FirstCustomer<bool>(
        ByNumber(aCustomerNumber), [](TCustomerAccess&) { return true; }, false);
}

bool TCustomerFX::IsCustomerMarkedAsDeleted(int aCustomerNumber) {
    if (aCustomerNumber <= 0)
        return false;
    return FirstCustomer<bool>(
        [aCustomerNumber](TCustomerAccess& A) {
            A.SetCustomerNumber(aCustomerNumber);
            // Filtering on MARKASDELETED 1 means that finding any row is the answer itself.
            A.SetMARKASDELETED(1);
        },
        [](TCustomerAccess&) { return true; }, false);
}

void TCustomerFX::AlterStatus(TXState* aState, int aCustomerNumber, int aValue) {
    TCustomerFX customers(nullptr, aState);
    customers.Properties->SetCustomerNumber(aCustomerNumber);
    // The number set before Edit picks the row whose MarkAsDeleted then gets aValue.
    customers.Edit();
    customers.Properties->SetMARKASDELETED(aValue);
    customers.ExecSQL(false, true);
}

bool TCustomerFX::HotelNumberExists(int aHotelNumber) {
    TCustomerFX customers(nullptr);
    customers.SelectHotelNumberExists(aHotelNumber);
    customers.Open();
    // True when at least one customer has that hotel number; -1 also matches customers with none,
    // through the IsNull in the selection.
    return !customers.Eof();
}

TCustomerFX* TCustomerFX::SharedHotels() {
    // The setup handed to Get limits the list to live hotel customers.
    return SharedHotelsInstance.Get([](TCustomerFX& AHotels) { AHotels.SelectHotelsOnly(); });
}

void TCustomerFX::ResetSharedHotels() {
    // Its pool item leaves the pool with it.
    SharedHotelsInstance.Reset();
}

int TCustomerFX::CustomersByPersonelCount(const std::string& aPersonelNumbers, bool aNegate) {
    TCustomerFX customers(nullptr);
    customers.SelectCustomersByPersonelCount(aPersonelNumbers, aNegate);
    customers.Open();
    // COUNT always yields one row, so the field is read without an Eof check.
    return customers.FieldByName("CustomerCount").AsInteger();
}

TCustomerPhoneNumbers TCustomerFX::GetReservationAddressPhoneNumber(int ReferenceNumber, int GuestNumber) {
    TExtQuery query(nullptr);
    query.SQL().SetText(
        "SELECT ReservationAddress.Cell, ReservationAddress.Phone FROM Reservations WITH (NOLOCK) INNER JOIN "
        "ReservationAddressXTab WITH (NOLOCK) ON (Reservations.ReferenceNumber = "
        "ReservationAddressXTab.ReferenceNumber) AND (Reservations.GuestNumber = "
        "ReservationAddressXTab.GuestNumber) "
        "INNER JOIN ReservationAddress WITH (NOLOCK) ON ReservationAddress.AddressNumber = "
        "ReservationAddressXTab.AddressNumber WHERE (Reservations.ReferenceNumber = " +
        Num(ReferenceNumber) + ") AND (Reservations.GuestNumber = " + Num(GuestNumber) +
        ") AND (ReservationAddressXTab.AddressTypeNumber = 1)");
    query.Open();
    TCustomerPhoneNumbers numbers;
    // Only address type 1 of that reservation and guest is read; without one, both numbers keep
    // their defaults.
    if (!query.Eof()) {
        numbers.Phone = query.FieldByName("Phone").AsString();
        numbers.Cell = query.FieldByName("Cell").AsString();
    }
    return numbers;
}

TClientDataSet* TCustomerFX::CreateCheckedHotelDataset(TComponent* AOwner, const std::string& AHotelList) {
    // Held by unique_ptr while it is filled, so a throw frees it; release passes it to the caller
    // only at the end.
    auto hotels = std::make_unique<TClientDataSet>(AOwner);
    std::vector<TFieldDef>& defs = hotels->FieldDefs();
    defs.push_back({"HotelNumber", ftInteger, 0});
    defs.push_back({"CustomerNumber", ftInteger, 0});
    // Name gets the size of the LastName column in the customer definition.
    defs.push_back({"Name", ftString, CorvaneDef()->Customer().Item(Customer().LASTNAME()).FieldSize});
    defs.push_back({"Checked", ftInteger, 0});
    hotels->CreateDataSet();
    TCustomerFX& shared = *SharedHotels();
    // The list is wrapped in commas before PosCSV searches it for each hotel number.
    const std::string list = "," + AHotelList + ",";
    // Walks the shared list from its first row and leaves it at Eof; every shared hotel gets one
    // row, with Checked 1 when it is listed.
    for (shared.Client()->First(); !shared.Client()->Eof(); shared.Client()->Next()) {
        const int hotel = shared.Properties->HotelNumber();
        hotels->Append();
        hotels->FieldByName("HotelNumber").SetAsInteger(hotel);
        hotels->FieldByName("CustomerNumber").SetAsInteger(shared.Properties->CustomerNumber());
        hotels->FieldByName("Name").SetAsString(shared.Properties->LASTNAME());
        hotels->FieldByName("Checked").SetAsInteger(TString::PosCSV(Num(hotel), list, 0, ",") > 0 ? 1 : 0);
        hotels->Post();
    }
    return hotels.release();
}

bool TCustomerFX::InvoiceFeeOn(int aCustomerNumber) {
    // Only an InvoiceFee of exactly 1 counts, and a missing customer gives false.
    return FirstCustomer<bool>(
        ByNumber(aCustomerNumber), [](TCustomerAccess& A) { return A.InvoiceFee() == 1; }, false);
}

void TCustomerFX::ResetAllHotels(TXState* aState) {
    // Runs on aState: every hotel customer loses its hotel number, and LocalHotel is cleared only
    // where it was set.
    TCustomerFX hotels(nullptr, aState);
    hotels.SelectHotelsOnly();
    TBasicClient& client = *hotels.Client();
    client.Open();
    // The fields are looked up once after Open and reused for every row.
    TField& hotelNumber = client.FieldByName(Customer().HotelNumber());
    TField& localHotel = client.FieldByName(Customer().LocalHotel());
    for (client.First(); !client.Eof(); client.Next()) {
        client.Edit();
        hotelNumber.Clear();
        if (localHotel.AsBoolean())
            localHotel.Clear();
        client.Post();
    }
    // Rows are posted one at a time in the loop and applied together in this single call.
    client.ApplyUpdates(0);
}

void TCustomerFX::HotelsOnlyAsStrings(TStrings& HotelList) {
    HotelList.Clear();
    TCustomerFX hotels(nullptr);
    hotels.SelectHotelsOnly();
    TBasicClient& client = *hotels.Client();
    client.Open();
    // Each entry reads "First, Last", with the hotel number stored as its object.
    for (client.First(); !client.Eof(); client.Next())
        HotelList.AddObject(hotels.Properties->FIRSTNAME() + ", " + hotels.Properties->LASTNAME(),
                            IntegerToObject(hotels.Properties->HotelNumber()));
}

int TCustomerFX::GetBonusPaymentNumber(int aCustomerNumber, int /*aHotelNumber*/) {
    // The first call builds the query, sets a customer number and prepares it; later calls close
    // it and reuse it.
    if (!BonusPaymentQuery) {
        auto query = std::make_unique<TCustomerFX>(nullptr);
        query->SelectBonusPayment();
        // A number is present when the SQL is built, and it is set again below on every call.
        query->Properties->SetCustomerNumber(aCustomerNumber);
        query->SelectPrepared();
        BonusPaymentQuery = std::move(query);
    } else {
        BonusPaymentQuery->Close();
    }
    TCustomerFX& query = *BonusPaymentQuery;
    query.Properties->SetCustomerNumber(aCustomerNumber);
    query.Open();
    const std::string column = Customer().BonusPaymentNumber();
    // Returns 0 when no row matches or the column is absent from the result.
    if (query.Eof() || query.FindField(column) == nullptr)
        return 0;
    return query.FieldByName(column).AsInteger();
}

std::string TCustomerFX::GetLocalHotelName() {
    // The first customer with LocalHotel set; first and last names are joined without a space.
    return FirstCustomer<std::string>([](TCustomerAccess& A) { A.SetLocalHotel(true); },
                                      [](TCustomerAccess& A) { return Trim(A.FIRSTNAME() + A.LASTNAME()); },
                                      "");
}

int TCustomerFX::GetHotelNumberFromLastName(const std::string& ALastName) {
    TExtSQLQuery query(nullptr);
    query.SQL().Add("SELECT HotelNumber");
    query.SQL().Add("FROM Customer WITH (NOLOCK)");
    query.SQL().Add("WHERE LastName = :pLastName");
    // Only sales-channel customers; the last name is bound as a parameter, and 0 means no match.
    query.SQL().Add("AND CustomerTypeNumber = " + Num(ctSalesChannel));
    query.Params().ParamByName("pLastName").SetAsString(ALastName);
    query.Open();
    return query.Eof() ? 0 : query.Fields()[0].AsInteger();
}

bool TCustomerFX::CustomerHasSignatureFile(int aCustomerNumber) {
    // The file group of signatures.
    constexpr int SignatureFileGroup = 7;
    TExtSQLQuery query(nullptr);
    query.SQL().Add("SELECT COUNT(*)");
    query.SQL().Add("FROM Attachment WITH (NOLOCK)");
    query.SQL().Add("INNER JOIN CustomerAttachmentXTab WITH (NOLOCK) ON Attachment.AttachmentNumber = "
                    "CustomerAttachmentXTab.AttachmentNumber");
    query.SQL().Add("WHERE CustomerAttachmentXTab.CustomerNumber = :pCustomerNumber");
    query.SQL().Add("  AND Attachment.FileGroup = :pFileGroup");
    query.Params().ParamByName("pCustomerNumber").SetAsInteger(aCustomerNumber);
    query.Params().ParamByName("pFileGroup").SetAsInteger(SignatureFileGroup);
    query.Open();
    // The count always returns a row; the result is true only when the count is above 0.
    return !query.Eof() && query.Fields()[0].AsInteger() > 0;
}

TColor TCustomerFX::CustomerColor(int ANumber, TCustomerColorNumber ACustomerColorNumber) {
    return FirstCustomer<TColor>(
        [&](TCustomerAccess& A) {
            // ccnHotelNumber filters by hotel number and any other value by customer number;
            // clActiveCaption is returned when nothing matches.
            if (ACustomerColorNumber == ccnHotelNumber)
                A.SetHotelNumber(ANumber);
            else
                A.SetCustomerNumber(ANumber);
        },
        [](TCustomerAccess& A) { return static_cast<TColor>(A.ColourSetting()); }, clActiveCaption);
}

void TCustomerFX::CopyAttachments(TXState* aState, int aBaseCustomer, int aTargetCustomer) {
    // Both input parameters are created here before ExecProc runs the procedure on aState.
    TExtStoredProc proc(nullptr, "CopyAttachments", aState, false);
    proc.Params().CreateParam(ftInteger, "OldCustomerNumber", ptInput).SetAsInteger(aBaseCustomer);
    proc.Params().CreateParam(ftInteger, "NewCustomerNumber", ptInput).SetAsInteger(aTargetCustomer);
    proc.ExecProc();
}

TDeleteInfo TCustomerFX::DeleteOldCustomers(TXState* aState, TProgramPart DeletedBy) {
    TExtStoredProc proc(nullptr, "DeleteOldCustomers", aState, false);
    // Uses Open rather than ExecProc because the procedure returns the result row that
    // ReadDeleteInfo reads.
    proc.Params().CreateParam(ftInteger, "DeletedFrom", ptInput).SetAsInteger(DeletedBy);
    proc.Open();
    return ReadDeleteInfo(proc);
}

TDeleteInfo TCustomerFX::DeleteInvalidCustomers(TXState* aState) {
    // Without a caller state, one is taken from TXState::Get and owned by this function.
    TXState* state =
        aState != nullptr ? aState : TXState::Get("TCustomerFX.DeleteInvalidCustomers", nullptr, true, false);
    const bool own = aState == nullptr;
    TDeleteInfo info;
    bool success = false;
    try {
        // A missing procedure is not an error: info stays default and an owned state is dropped
        // with success false.
        if (TStoredProcCL::StoredProcExists(state, "DeleteInvalidCustomers")) {
            TExtStoredProc proc(nullptr, "DeleteInvalidCustomers", state, false);
            proc.Open();
            info = ReadDeleteInfo(proc);
            success = true;
        }
    } catch (...) {
        if (own)
            TXState::Drop(state, false, false);
        throw;
    }
    if (own)
        TXState::Drop(state, success, false);
    return info;
}

TChosenType TCustomerFX::GetChosenType(int ANumber) {
    try {
        // ctDummy when no customer has the number; any exception during the lookup gives
        // ctNotDefined instead.
        return FirstCustomer<TChosenType>(
            ByNumber(ANumber),
            [](TCustomerAccess& A) { return static_cast<TChosenType>(A.CustomerTypeNumber()); }, ctDummy);
    } catch (...) {
        // Callers take an unreadable customer for one of no known kind.
        return ctNotDefined;
    }
}

bool TCustomerFX::GetPDFConversion(int ANumber) {
    return FirstCustomer<bool>(
        ByNumber(ANumber), [](TCustomerAccess& A) { return A.PDFConversion(); }, false);
}

bool TCustomerFX::AllowChangeOfStatus(int ANumber, bool IsMasterLogin) {
    // True for a customer without a positive hotel number, or for any found customer under
    // IsMasterLogin; false when the customer is not found.
    return FirstCustomer<bool>(
        ByNumber(ANumber),
        [IsMasterLogin](TCustomerAccess& A) { return A.HotelNumber() <= 0 || IsMasterLogin; }, false);
}

std::unique_ptr<TStringList> TCustomerFX::GetMemberCardSiblings(int aID, const std::string& aValue1,
                                                                const std::string& aValue2) {
    auto siblings = std::make_unique<TStringList>();
    // aValue1 is always searched, and aValue2 only when it is not empty.
    std::vector<std::string> cards{aValue1};
    if (!aValue2.empty())
        cards.push_back(aValue2);
    for (const std::string& card : cards) {
        TCustomerFX customers(nullptr);
        customers.Properties->SetMemberCardNumber(card);
        TBasicClient& client = *customers.Client();
        client.Open();
        for (client.First(); !client.Eof(); client.Next()) {
            const TCustomerAccess& row = *customers.Properties;
            // The customer aID itself is skipped.
            if (row.CustomerNumber() == aID)
                continue;
            const std::string first = row.FIRSTNAME();
            // Number 9, first "A" and last "B" give CustomerText() followed by " 9, A B"; a
            // customer holding both cards is listed once for each card.
            siblings->Add(CustomerText() + " " + Num(row.CustomerNumber()) + ", " + first +
                          (first.empty() ? "" : " ") + row.LASTNAME());
        }
    }
    // Returns nullptr rather than an empty list when no other customer holds either card.
    if (siblings->Count() == 0)
        return nullptr;
    return siblings;
}

int TCustomerFX::LinkNumber(int aCustomerNumber) {
    // Counts live links of type 0 in both directions: links the customer owns plus links that
    // point at it.
    const std::string n = Num(aCustomerNumber);
    TCustomerFX customers(nullptr);
    TStrings& sql = customers.SelectSQL();
    sql.Clear();
    sql.Add("SELECT");
    sql.Add(" (SELECT COUNT (*) ");
    sql.Add(
        "    FROM CustomerLinks WITH (NOLOCK) INNER JOIN Customer WITH (NOLOCK) ON Customer.CustomerNumber = "
        "CustomerLinks.CustomerLinkNumber");
    sql.Add("    WHERE CustomerLinks.LinkTypeNumber = 0 AND CustomerLinks.CustomerNumber = " + n);
    sql.Add("    AND Customer.MarkAsDeleted = 0) + ");
    sql.Add(" (SELECT COUNT (*) ");
    sql.Add(
        "    FROM CustomerLinks WITH (NOLOCK) INNER JOIN Customer WITH (NOLOCK) ON Customer.CustomerNumber = "
        "CustomerLinks.CustomerNumber");
    sql.Add("    WHERE CustomerLinks.LinkTypeNumber = 0 AND CustomerLinks.CustomerLinkNumber = " + n);
    sql.Add("    AND Customer.MarkAsDeleted = 0) NUMBER ");
    customers.Open();
    // The sum query always yields one row.
    return customers.Fields()[0].AsInteger();
}

int TCustomerFX::GetCompanyLinkNumber(int aCustomerNumber) {
    return FirstCustomer<int>(
        ByNumber(aCustomerNumber), [](TCustomerAccess& A) { return A.CompanyLinkNumber(); }, 0);
}

int TCustomerFX::GetCustomerNumberFromCVRNumber(const std::string& ACVRNumber, TChosenType ACustomerType) {
    const std::string cvr = Trim(ACVRNumber);
    // Uses the trimmed CVR number plus the type filter; -1 when nothing matches.
    return CustomerNumberOfType([&](TCustomerAccess& A) { A.SetCOMPANYNUMBER(cvr); }, ACustomerType);
}

int TCustomerFX::GetCustomerNumberFromPhoneNumber(const std::string& APhonenumber,
                                                  TChosenType ACustomerType) {
    const std::string phone = Trim(APhonenumber);
    // Trimmed the same way, whereas the member card number in the next helper is used as given.
    return CustomerNumberOfType([&](TCustomerAccess& A) { A.SetPHONENUMBER(phone); }, ACustomerType);
}

int TCustomerFX::GetCustomerNumberFromMemberCardNumber(const std::string& ANumber,
                                                       TChosenType ACustomerType) {
    return CustomerNumberOfType([&](TCustomerAccess& A) { A.SetMemberCardNumber(ANumber); }, ACustomerType);
}

void TCustomerFX::GetSegmentAndPOS(int aCustomerNumber, int& ASegment, int& APOS) {
    TCustomerFX customers(nullptr);
    customers.Properties->SetCustomerNumber(aCustomerNumber);
    customers.Client()->Open();
    // Both outputs are 0 when the customer is not found.
    const bool found = !customers.Client()->Eof();
    ASegment = found ? customers.Properties->SegmentNumber() : 0;
    APOS = found ? customers.Properties->PointOfSaleNumber() : 0;
}

std::string TCustomerFX::GetHotelNameFromHotelNumber(int AHotelNumber) {
    // LastName of the first customer with that hotel number; empty when there is none.
    return FirstCustomer<std::string>([AHotelNumber](TCustomerAccess& A) { A.SetHotelNumber(AHotelNumber); },
                                      [](TCustomerAccess& A) { return A.LASTNAME(); }, "");
}

void TCustomerFXUnit::Initialization() {
    SharedHotelsInstance.Forget();
    BonusPaymentQuery.reset();
    // Registers the customer server routines, which Finalization unregisters.
    RegisterCustomerServerRoutines();
}

void TCustomerFXUnit::Finalization() {
    BonusPaymentQuery.reset();
    UnregisterCustomerServerRoutines();
}

TUnitInfo CustomerFXUnit() {
    // Packs the unit name and its two handlers for whoever registers the unit.
    return {"CustomerFX", TCustomerFXUnit::Initialization, TCustomerFXUnit::Finalization};
}
