/*
 * Reads and selects the departments table. It converts between a department's key (PK_Department)
 * and its one-character department number, checks department strings against DepartmentLetters,
 * builds several selections, and reads per-department flags. Most static lookups go through
 * Shared(), a lazily opened instance limited to active departments, and they leave its client on
 * the row they found. SharedInclDisabled opens a second instance without that limit, and unit
 * shut-down releases both. RefreshOrder and GetNextValid each call MatchCount before reading
 * FClone, which is why they may dereference it directly.
 */
#include "domain/entities/DepartmentFX.h"

#include "domain/entities/IntegerList.h"
#include "domain/entities/SharedInstance.h"
#include "framework/data/DataComponentsClient.h"
#include "framework/util/StringCL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSharedInstance<TDepartmentFX> SharedDepartmentsInstance("TDepartmentFX", "Shared");
// Created and opened at the first SharedInclDisabled call. Unlike Shared, no SelectOnlyActive is
// added to it.
std::unique_ptr<TDepartmentFX> SharedInclDisabledInstance;

const TDepartmentsDef& Departments() {
    return CorvaneDef()->Departments();
}

// The client of Shared at the department's row; nil when it is not there.
TDataSet* SharedRow(int APK_Department) {
    TDataSet* client = TDepartmentFX::Shared()->Client();
    return client->Locate(Departments().PK_Department(), Variant(APK_Department)) ? client : nullptr;
}

// False both when the department is missing and when the flag is off. A successful lookup leaves
// Shared's client on that department.
bool SharedFlag(int APK_Department, const std::string& AFieldName) {
    TDataSet* row = SharedRow(APK_Department);
    return row != nullptr && row->FieldByName(AFieldName).AsBoolean();
}

} // namespace

TDepartmentFX::~TDepartmentFX() {
    FClone.reset();
}

TClientDataSet& TDepartmentFX::Clone() {
    if (FClone == nullptr)
        FClone = std::make_unique<TClientDataSet>(nullptr);
    // Made anew on every use: a clone of an earlier opening would see that opening's rows.
    FClone->CloneCursor(*Client());
    return *FClone;
}

void TDepartmentFX::SetHotelNumbers(const std::string& Value) {
    FHotelNumbers = IntegerCSV(Value);
}

// Maps each comma-separated 1-based key to the character at that position of DepartmentLetters, in
// list order. Example: "1, 3" gives DepartmentLetters[0] followed by DepartmentLetters[2]. An
// empty input gives an empty result; a key below 1 or beyond the letters raises ERangeError.
std::string TDepartmentFX::DepartmentStrList(const std::string& APK_Departments) {
    std::string result;
    if (APK_Departments.empty())
        return result;
    size_t start = 0;
    while (true) {
        const size_t comma = APK_Departments.find(',', start);
        const int number = StrToInt(Trim(APK_Departments.substr(start, comma - start)));
        if (number < 1 || number > static_cast<int>(DepartmentLetters.size()))
            throw ERangeError("Range check error");
        result += DepartmentLetters[static_cast<size_t>(number - 1)];
        if (comma == std::string::npos)
            return result;
        start = comma + 1;
    }
}

// A hotel number of 0 or more must match as well; a negative one looks the key up in any hotel.
// When nothing is found the result is an empty string.
std::string TDepartmentFX::PK_DepartmentToDepartmentNumber(int APK_Department, int AHotelNumber) {
    TDataSet& client = *Shared()->Client();
    const bool found =
        AHotelNumber >= 0
            ? client.Locate(Departments().PK_Department() + ";" + Departments().HotelNumber(),
                            std::vector<Variant>{Variant(APK_Department), Variant(AHotelNumber)})
            : client.Locate(Departments().PK_Department(), Variant(APK_Department));
    return found ? client.FieldByName(Departments().DepartmentNumber()).AsString() : std::string();
}

// Follows the same hotel rules as PK_DepartmentToDepartmentNumber, in the other direction; when
// nothing is found the result is 0.
int TDepartmentFX::DepartmentNumberToPK_Department(const std::string& ADepartmentNumber, int AHotelNumber) {
    TDataSet& client = *Shared()->Client();
    const bool found =
        AHotelNumber >= 0
            ? client.Locate(Departments().DepartmentNumber() + ";" + Departments().HotelNumber(),
                            std::vector<Variant>{Variant(ADepartmentNumber), Variant(AHotelNumber)})
            : client.Locate(Departments().DepartmentNumber(), Variant(ADepartmentNumber));
    return found ? client.FieldByName(Departments().PK_Department()).AsInteger() : 0;
}

// An empty value raises, and more than one character is never valid. The check is case-sensitive,
// and an empty valid list falls back to DepartmentLetters.
bool TDepartmentFX::Validate(const std::string& AValue, const std::string& AValidDepartments) {
    if (AValue.empty())
        throw ERangeError("Range check error");
    if (AValue.size() > 1)
        return false;
    const std::string& valid = AValidDepartments.empty() ? DepartmentLetters : AValidDepartments;
    return valid.find(AValue[0]) != std::string::npos;
}

// Uppercases both strings, keeps only the valid characters in Departments, and returns a code for
// the last character only: -1 for empty input, 0 when kept, 2 when outside a given valid list, 1
// when DepartmentLetters rejects it (possible only when no valid list is given). Example: "ab"
// with valid "A" leaves "A" and returns 2, because B came last.
int TDepartmentFX::ValidateStr(std::string& Departments, std::string AValidDepartments) {
    int result = -1;
    std::string cleaned;
    const std::string upper = UpperCase(Departments);
    AValidDepartments = UpperCase(AValidDepartments);
    for (char c : upper) {
        if (!AValidDepartments.empty() && AValidDepartments.find(c) == std::string::npos) {
            result = 2;
        } else if (Validate(std::string(1, c), AValidDepartments)) {
            cleaned += c;
            result = 0;
        } else {
            result = 1;
        }
    }
    if (cleaned != Departments)
        Departments = cleaned;
    return result;
}

// A department whose HotelNumber is NULL counts as being in every hotel. Both values reach the
// database as parameters.
bool TDepartmentFX::IsDepartmentInHotel(const std::string& ADepartmentNumber, int AHotelNumber) {
    TExtSQLQuery query(nullptr);
    query.SQL().Add("SELECT Count(*) FROM Departments WITH (NOLOCK)");
    query.SQL().Add("WHERE Departmentnumber = :pDepartmentnumber AND ((HotelNumber = :pHotelNumber) OR "
                    "(HotelNumber IS NULL))");
    query.Params().ParamByName("pDepartmentnumber").SetAsString(ADepartmentNumber);
    query.Params().ParamByName("pHotelNumber").SetAsInteger(AHotelNumber);
    query.Open();
    return !query.Eof() && query.Fields()[0].AsInteger() > 0;
}

namespace {

// The key of the first department of the character (in the hotel, when one is given), appended
// to AList after a comma unless AList is blank.
void AppendDepartmentKey(std::string& AList, char ADepartment, const int* AHotelNumber) {
    TExtSQLQuery query(nullptr);
    query.SQL().Add(
        "/*TDepartmentFX.PKDepartmentStrList*/ SELECT PK_Department FROM Departments WITH (NOLOCK)");
    query.SQL().Add(AHotelNumber != nullptr
                        ? "WHERE DepartmentNumber = :pDepartmentNumber AND HotelNumber = :pHotelNumber"
                        : "WHERE DepartmentNumber = :pDepartmentNumber");
    query.Params().ParamByName("pDepartmentNumber").SetAsString(std::string(1, ADepartment));
    if (AHotelNumber != nullptr)
        query.Params().ParamByName("pHotelNumber").SetAsInteger(*AHotelNumber);
    query.Open();
    if (!Trim(AList).empty())
        AList += ",";
    if (!query.Eof())
        AList += std::to_string(query.Fields()[0].AsInteger());
}

} // namespace

// Walks the hotels in the outer loop and the department characters in the inner one, so keys come
// grouped by hotel. Example: "AB" with hotels "1,2" gives the keys of A and B in hotel 1, then
// those in hotel 2. An empty hotel list gives an empty result.
std::string TDepartmentFX::PKDepartmentStrList(const std::string& ADepartments,
                                               const std::string& AHotelCSV) {
    std::string result;
    const std::string hotels = IntegerCSV(AHotelCSV);
    size_t start = 0;
    while (!hotels.empty()) {
        const size_t comma = hotels.find(',', start);
        const int hotel = StrToInt(hotels.substr(start, comma - start));
        for (char department : ADepartments)
            AppendDepartmentKey(result, department, &hotel);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return result;
}

// Without a hotel, each character matches its department number in any hotel.
std::string TDepartmentFX::PKDepartmentStrList(const std::string& ADepartments) {
    std::string result;
    for (char department : ADepartments)
        AppendDepartmentKey(result, department, nullptr);
    return result;
}

// TOP 1 with a descending order selects the row with the highest department number.
void TDepartmentFX::SelectLast() {
    SelectSQL().Clear();
    SelectSQL().Add("SELECT TOP 1 * FROM " + Departments().TableName() + GetTableHintSQL());
    SetOrderBySQL("ORDER BY Departments.DepartmentNumber DESC");
}

void TDepartmentFX::SelectLoginDepartments() {
    SelectSQL().Clear();
    SelectSQL().Add("/*TDepartmentFX.SelectLoginDepartments*/");
    SelectSQL().Add("SELECT PK_Department, Name, HotelNumber FROM Departments" + GetTableHintSQL());
    SelectOnlyActive();
}

// The user number is written into the text as a decimal integer. The join's extra condition keeps
// only that user's link rows.
void TDepartmentFX::SelectUserRelated(int AUserNumber) {
    SelectSQL().Clear();
    SelectSQL().Add("SELECT * FROM Departments" + GetTableHintSQL());
    SelectSQL().Add("INNER JOIN PersonelDepartmentsXTab  WITH (NOLOCK) ON Departments.PK_Department = "
                    "PersonelDepartmentsXTab.FK_Department");
    SelectSQL().Add("AND PersonelDepartmentsXTab.UserIDNumber = " + std::to_string(AUserNumber));
}

// Adds to the current WHERE text rather than replacing it, so it narrows whatever selection is
// already built.
void TDepartmentFX::SelectWithUserIdNumber(int APK_UserIdNumber) {
    WhereSQL().Add("AND PK_Department IN (SELECT FK_Department FROM PersonelDepartmentsXtab WITH (NOLOCK) "
                   "WHERE UserIdNumber=" +
                   std::to_string(APK_UserIdNumber) + ")");
}

void TDepartmentFX::SelectWithWareDepartments(int AWareNumber) {
    WhereSQL().Add(
        "AND PK_Department IN (SELECT FK_Department FROM WareDepartmentsXtab WITH (NOLOCK) WHERE Type "
        "= 1 AND WareNumber=" +
        std::to_string(AWareNumber) + ")");
}

void TDepartmentFX::OrderByDepartmentNumber(bool Value) {
    SetOrderBySQL(Value ? "ORDER BY " + Departments().DepartmentNumber() : std::string());
}

// Every row starts with Checked 0, and the join adds the hotel's customer number and name. An
// empty list or "-1" adds no hotel filter, and an element that is no integer becomes -1. Example:
// "2,5" adds "AND (", "=2", " OR ", "=5" and ")". The last condition keeps only rows whose joined
// customer is a hotel. Any non-empty list, "-1" included, sorts by hotel and then by department
// number; otherwise rows sort by department number alone.
void TDepartmentFX::SelectWithHotels(const std::string& AhotelNumberList, bool AOnlyActive) {
    SelectSQL().Clear();
    SelectSQL().Add("SELECT CAST(0 AS BIT) AS Checked, Departments.*, CustomerNumber, Customer.LastName AS "
                    "HotelName FROM Departments" +
                    GetTableHintSQL());
    SelectSQL().Add("  LEFT JOIN Customer" + GetTableHintSQL() +
                    " ON Departments.HotelNumber = Customer.HotelNumber");
    WhereSQL().Clear();
    if (AOnlyActive) {
        SelectOnlyActive();
        WhereSQL().Add("AND ISNULL(Customer.MarkAsDeleted, 0) = 0");
    }
    if (!AhotelNumberList.empty() && AhotelNumberList != "-1") {
        WhereSQL().Add(" AND (");
        std::string rest = AhotelNumberList;
        while (!rest.empty()) {
            int hotel = -1;
            if (!TryStrToInt(Trim(TString::ResolveNextToken(rest, ',')), hotel))
                hotel = -1;
            WhereSQL().Add("Departments.HotelNumber =" + std::to_string(hotel));
            WhereSQL().Add(rest.empty() ? ")" : " OR ");
        }
    }
    WhereSQL().Add("AND (Customer.HotelNumber>0 OR Customer.LocalHotel=1)");
    ClearSortOrder();
    const bool byHotel = !AhotelNumberList.empty();
    for (int i = 0; i < TableDef()->Count(); ++i) {
        TAttribute& column = TableDef()->Items(i);
        if (byHotel && column.FieldName == Departments().HotelNumber())
            column.SortNumber = 1;
        else if (column.FieldName == Departments().DepartmentNumber())
            column.SortNumber = byHotel ? 2 : 1;
    }
}

// Concatenates the department numbers of the active dataset from first to last. The open client's
// row position is restored afterwards; a dataset without an open client is left at its end.
std::string TDepartmentFX::GetDepartmentList() {
    TDataSet& data = *ActiveDataset();
    TClientDataSet* client = HasClient() && Client()->Active() ? Client() : nullptr;
    const int row = client != nullptr ? client->RecNo() : 0;
    std::string list;
    for (data.First(); !data.Eof(); data.Next())
        list += data.FieldByName(Departments().DepartmentNumber()).AsString();
    if (row > 0)
        client->SetRecNo(row);
    return list;
}

// Filled only when still empty and the data is open, then kept, so later calls return the cached,
// uppercased text without rereading. A closed dataset gives an empty result that is not cached.
const std::string& TDepartmentFX::All() {
    TDataSet& data = *ActiveDataset();
    if (FAll.empty() && data.Active()) {
        for (data.First(); !data.Eof(); data.Next())
            FAll += data.FieldByName(Departments().DepartmentNumber()).AsString();
        FAll = UpperCase(FAll);
    }
    return FAll;
}

bool TDepartmentFX::FindName(const std::string& Value) {
    return Locate(Departments().Name(), Variant(Value), TLocateOptions{TLocateOption::loCaseInsensitive});
}

// Null when the dataset is closed or the key is missing; otherwise the dataset is moved to that
// row.
Variant TDepartmentFX::GetFieldValue(int ADepartmentId, const std::string& AFieldName) {
    TDataSet& data = *ActiveDataset();
    if (!data.Active() || !data.Locate(Departments().PK_Department(), Variant(ADepartmentId)))
        return Null();
    return data.FieldByName(AFieldName).Value();
}

// Runs a fresh query with the department number as its filter property, then closes it again. The
// instance therefore ends closed, whatever was open before.
bool TDepartmentFX::GetPK_Department(char ADepartmentNumber, int& APK_Department) {
    Close();
    Properties->SetDepartmentNumber(std::string(1, ADepartmentNumber));
    Open();
    const bool found = !Eof();
    if (found)
        APK_Department = Properties->PK_Department();
    Close();
    return found;
}

// An empty number, or one that starts with a blank, gives the null character.
char TDepartmentFX::DepartmentNumber() {
    const std::string number = Properties->DepartmentNumber();
    return number.empty() || number[0] == ' ' ? '\0' : number[0];
}

void TDepartmentFX::SetDepartmentNumber(char Value) {
    Properties->SetDepartmentNumber(std::string(1, Value));
}

// Reads the column as comma-separated TFolioType ordinals. Elements that are no integer, or are 0
// or below, are skipped; one above ftMain raises ERangeError. Example: "1, x,0,3" gives ordinals 1
// and 3. A database without the column gives an empty set.
TFolioTypeSet TDepartmentFX::BillPrintCorrOnlyTypeSet() {
    TFolioTypeSet types;
    if (!FieldExist(Departments().BillPrintCorrOnlyTypes()))
        return types;
    std::string rest = Properties->BillPrintCorrOnlyTypes();
    while (!rest.empty()) {
        int ordinal = 0;
        if (!TryStrToInt(Trim(TString::ResolveNextToken(rest, ',')), ordinal) || ordinal <= 0)
            continue;
        if (ordinal > static_cast<int>(ftMain))
            throw ERangeError("Range check error");
        types.Include(static_cast<TFolioType>(ordinal));
    }
    return types;
}

// For each hotel in the given dataset that has departments here, MatchCount leaves the clone
// filtered to that hotel. The clone's rows then get SortNumber 1, 2, 3 in their current order.
void TDepartmentFX::RefreshOrder(TDataSet& SharedHotelsDataset) {
    for (SharedHotelsDataset.First(); !SharedHotelsDataset.Eof(); SharedHotelsDataset.Next()) {
        const int hotel = SharedHotelsDataset.FieldByName(Departments().HotelNumber()).AsInteger();
        if (MatchCount(Departments().HotelNumber(), hotel) <= 0)
            continue;
        TClientDataSet& clone = *FClone;
        int sort = 0;
        for (clone.First(); !clone.Eof(); clone.Next()) {
            clone.Edit();
            clone.FieldByName(Departments().SortNumber()).SetAsInteger(++sort);
        }
        // Posts the row edited last before the next hotel refilters the clone.
        if (clone.State() == TDataSetState::dsEdit)
            clone.Post();
    }
}

char TDepartmentFX::DepartmentNumberById(int ADepartmentId) {
    TDataSet& client = *Shared()->Client();
    if (!client.Locate(Departments().PK_Department(), Variant(ADepartmentId)))
        return '\0';
    const std::string number = client.FieldByName(Departments().DepartmentNumber()).AsString();
    return number.empty() ? '\0' : number[0];
}

bool TDepartmentFX::FindDepartmentNumber(char Value) {
    return Client()->Locate(Departments().DepartmentNumber(), Variant(std::string(1, Value)),
                            TLocateOptions{TLocateOption::loCaseInsensitive});
}

bool TDepartmentFX::FindPKDepartmentNumber(int Value) {
    return Client()->Locate(Departments().PK_Department(), Variant(Value));
}

// False without an open client; both the hotel and the key must match.
bool TDepartmentFX::FindByHotel(int AHotelNumber, int APkDepartment) {
    if (!HasClient() || !Client()->Active())
        return false;
    return Client()->Locate(Departments().HotelNumber() + ";" + Departments().PK_Department(),
                            std::vector<Variant>{Variant(AHotelNumber), Variant(APkDepartment)});
}

// Rebuilds the clone from the current client and leaves it filtered to FieldName = KeyValue, then
// returns the filtered count. Callers read that filtered clone afterwards.
int TDepartmentFX::MatchCount(const std::string& FieldName, int KeyValue) {
    TClientDataSet& clone = Clone();
    clone.SetFilter(FieldName + " = " + std::to_string(KeyValue));
    clone.SetFiltered(true);
    return clone.RecordCount();
}

// While the client is in edit or insert state and its hotel is still null, LastHotelNumber stands
// in as the hotel. The answer is the character after that hotel's last department number in
// DepartmentLetters: if the last is DepartmentLetters[1], DepartmentLetters[2] comes back. A hotel
// with no department raises ERangeError, a last number outside DepartmentLetters gives '0', and
// the last letter of the sequence raises.
char TDepartmentFX::GetNextValid(int LastHotelNumber) {
    TBasicClient& client = *Client();
    const TField& hotelField = client.FieldByName(Departments().HotelNumber());
    const bool changing =
        client.State() == TDataSetState::dsEdit || client.State() == TDataSetState::dsInsert;
    const int hotel = changing && hotelField.IsNull() ? LastHotelNumber : hotelField.AsInteger();
    MatchCount(Departments().HotelNumber(), hotel);
    TClientDataSet& clone = *FClone;
    clone.Last();
    const std::string last = clone.FieldByName(Departments().DepartmentNumber()).AsString();
    if (last.empty())
        throw ERangeError("Range check error");
    const size_t at = DepartmentLetters.find(last[0]);
    if (at == std::string::npos)
        return '0';
    if (at + 1 == DepartmentLetters.size())
        throw Exception("TDepartmentFX.GetNextValid (Current department = " + std::string(1, last[0]) +
                        ")\r" + "Range check error");
    return DepartmentLetters[at + 1];
}

void TDepartmentFX::SelectOnlyActive() {
    WhereSQL().Add("AND IsNull(Departments.MarkAsDeleted, 0) = 0");
}

// An empty list becomes -1. Only hotels whose customer row is active with CustomerTypeNumber 7,
// which is ctSalesChannel in TChosenType, are joined, and every row starts with Selected 0.
void TDepartmentFX::SelectWithChecked(const std::string& AHotelCSV) {
    const std::string hotels = AHotelCSV.empty() ? std::string("-1") : IntegerCSV(AHotelCSV);
    TStrings& sql = SelectSQL();
    sql.Clear();
    sql.Add("/*" + ClassName() + ".SelectWithChecked*/SELECT CAST(0 AS Bit) AS Selected, PK_Department,");
    sql.Add("DepartmentNumber, Name, Customer.LastName AS HotelName");
    sql.Add("FROM Departments WITH (NOLOCK)");
    sql.Add("INNER JOIN Customer WITH (NOLOCK) ON Customer.HotelNumber = Departments.HotelNumber");
    sql.Add("  AND ISNULL(Customer.MarkAsDeleted, 0) = 0");
    sql.Add("  AND Customer.CustomerTypeNUmber = 7");
    WhereSQL().Clear();
    WhereSQL().Add("AND Departments.HotelNumber IN (" + hotels + ")");
}

bool TDepartmentFX::ForceUponOperator(int APK_Department) {
    return SharedFlag(APK_Department, Departments().ForceOnCashierID());
}

bool TDepartmentFX::UseQuickLogin(int APK_Department) {
    return SharedFlag(APK_Department, Departments().UseQuickLogin());
}

bool TDepartmentFX::QuickUserChange(int APK_Department) {
    return SharedFlag(APK_Department, Departments().QuickUserChange());
}

bool TDepartmentFX::UseOneClickPosting(int APK_Department) {
    return SharedFlag(APK_Department, Departments().OneClickPosting());
}

// -1 when the department is not in Shared.
int TDepartmentFX::TransferWareID(int APK_Department) {
    TDataSet* row = SharedRow(APK_Department);
    return row != nullptr ? row->FieldByName(Departments().TransferID()).AsInteger() : -1;
}

// Example: with AWorkAsUsual set, hotel 4 selects hotel 4's departments, hotel 0 selects those
// with no hotel, and a negative hotel adds no hotel condition. Without AWorkAsUsual, the hotel
// number is always used as given. The department with the lowest number wins, and the result is -1
// when none has Autocharge.
int TDepartmentFX::GetDefaultAutoChargeDepartment(int AHotelNumber, bool AWorkAsUsual) {
    TDepartmentFX departments(nullptr);
    departments.Properties->SetAutocharge(true);
    if (!AWorkAsUsual || AHotelNumber > 0)
        departments.Properties->SetHotelNumber(AHotelNumber);
    else if (AHotelNumber == 0)
        // Joined by AND: the department must also have Autocharge set and be active.
        departments.SetAsNULL(Departments().HotelNumber(), niwAND);
    departments.SelectOnlyActive();
    departments.SetOrderBySQL("ORDER BY Departments.DepartmentNumber");
    departments.Open();
    return departments.Eof() ? -1 : departments.Properties->PK_Department();
}

// ADefaultPayment stays -1 unless the department exists with a positive default payment. The
// connection is set only when one is given.
bool TDepartmentFX::GetDefaultPayment(TSQLConnection* ASQLConnection, int APK_Department,
                                      int& ADefaultPayment) {
    ADefaultPayment = -1;
    TDepartmentFX departments(nullptr);
    if (ASQLConnection != nullptr)
        departments.SetSQLConnection(ASQLConnection);
    departments.Properties->SetPK_Department(APK_Department);
    departments.Open();
    if (departments.Eof() || departments.Properties->DefaultPayment() <= 0)
        return false;
    ADefaultPayment = departments.Properties->DefaultPayment();
    return true;
}

// The callback adds the active-only condition, so departments marked as deleted are absent from
// lookups through Shared.
TDepartmentFX* TDepartmentFX::Shared() {
    return SharedDepartmentsInstance.Get([](TDepartmentFX& departments) { departments.SelectOnlyActive(); });
}

// Adds the hotel condition once, when opening with hotel numbers set. Checking both the "And" and
// "WHERE" forms keeps a reopen from adding it a second time.
void TDepartmentFX::SetActive(bool Value) {
    if (Value && !FHotelNumbers.empty()) {
        const std::string condition = "HotelNumber in (" + FHotelNumbers + ")";
        // A first line reads "WHERE" in place of "And" once the statement was built.
        if (WhereSQL().IndexOf("And " + condition) < 0 && WhereSQL().IndexOf("WHERE " + condition) < 0)
            WhereSQL().Add("And " + condition);
    }
    TBaseDepartmentsFX::SetActive(Value);
}

// The instance is stored only after its client has opened, so a failing open stores nothing and
// the next call tries again.
TDepartmentFX* TDepartmentFX::SharedInclDisabled() {
    if (SharedInclDisabledInstance == nullptr) {
        auto created = std::make_unique<TDepartmentFX>(nullptr, TXState::GetDefaultState());
        created->Client()->Open();
        SharedInclDisabledInstance = std::move(created);
    }
    return SharedInclDisabledInstance.get();
}

void TDepartmentFXUnit::Initialization() {
    SharedDepartmentsInstance.Forget();
}

void TDepartmentFXUnit::Finalization() {
    SharedDepartmentsInstance.Reset();
    SharedInclDisabledInstance.reset();
}

TUnitInfo DepartmentFXUnit() {
    return {"DepartmentFX", TDepartmentFXUnit::Initialization, TDepartmentFXUnit::Finalization};
}
