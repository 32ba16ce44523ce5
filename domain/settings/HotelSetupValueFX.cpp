/*
 * Reads and writes the value rows behind per-hotel settings. A row in HotelSetupValue holds the
 * text, and a row in HotelSetupValueXTab links it to a setting number and a customer number. Reads
 * build their SQL from the schema definitions and take the first field of the first row. Writes
 * use the query's Insert or Edit and then ExecSQL on the caller's state. A new value is added with
 * the value table's AppendValue, and the identity it returns is then linked with the link table's
 * AppendValue.
 */
#include "domain/settings/HotelSetupValueFX.h"

#include "schema/CorvaneDefFX.h"

namespace {

// The first field of the query's first row as text; false without a row.
bool FirstValue(TExtQuery& AQuery, const std::string& ASelect, std::string& AValue) {
    AQuery.SelectSQL().SetText(ASelect);
    AQuery.Open();
    if (AQuery.Eof())
        return false;
    AValue = AQuery.Fields()[0].AsString();
    return true;
}

} // namespace

// Joins a value row to its link row and filters on both numbers, which are put into the text as
// decimals rather than passed as parameters. For example, setting 12 and customer 3 end with "…=12
// AND …=3".
std::string THotelSetupValueFX::PerHotelJoinSQL(int AHotelSetupNumber, int ACustomerNumber) {
    const auto& value = CorvaneDef()->HotelSetupValue();
    const auto& link = CorvaneDef()->HotelSetupValueXTab();
    return " FROM " + value.TableName() + "  WITH (NOLOCK) " + "INNER JOIN " + link.TableName() +
           "  WITH (NOLOCK) ON " + value.PK_ValueNumber() + "=" + link.FK_ValueNumber() + " " + "AND " +
           link.HotelSetupNumber() + "=" + std::to_string(AHotelSetupNumber) + " AND " +
           link.CustomerNumber() + "=" + std::to_string(ACustomerNumber);
}

bool THotelSetupValueFX::GetValue(TXState* AState, int AHotelSetupNumber, int ACustomerNumber,
                                  std::string& Value) {
    THotelSetupValueFX query(nullptr, AState);
    std::string select = "/*" + query.ClassName() + ".GetValue*/SELECT ";
    // Customer numbers of 0 and below read the global KeyValue from HotelSetup itself. Numbers
    // above 0 read the hotel's own value through the link table.
    if (ACustomerNumber <= 0) {
        const auto& setup = CorvaneDef()->HotelSetup();
        select += setup.KeyValue() + " FROM " + setup.TableName() + "  WITH (NOLOCK) " + "WHERE " +
                  setup.HotelSetUpNumber() + "=" + std::to_string(AHotelSetupNumber);
    } else {
        select +=
            CorvaneDef()->HotelSetupValue().KeyValue() + PerHotelJoinSQL(AHotelSetupNumber, ACustomerNumber);
    }
    // False when there is no row, for example for a hotel without its own value; Value is then
    // left unchanged.
    return FirstValue(query, select, Value);
}

bool THotelSetupValueFX::GetValueNumber(TXState* AState, int AHotelSetupNumber, int ACustomerNumber,
                                        int& ValueNumber) {
    THotelSetupValueFX query(nullptr, AState);
    std::string number;
    if (!FirstValue(query,
                    "/*" + query.ClassName() + ".GetValueNumber*/SELECT " +
                        CorvaneDef()->HotelSetupValue().PK_ValueNumber() +
                        PerHotelJoinSQL(AHotelSetupNumber, ACustomerNumber),
                    number))
        return false;
    // The same field is read again as an integer from the query, which is still open after
    // FirstValue.
    ValueNumber = query.Fields()[0].AsInteger();
    return true;
}

int THotelSetupValueFX::AppendValue(TXState* AState, const std::string& AKeyValue) {
    THotelSetupValueFX query(nullptr, AState);
    query.Insert();
    query.Properties->SetKeyValue(AKeyValue);
    query.ExecSQL(false, true);
    int identity = 0;
    // identity starts at 0, and that is what is returned unless GetIdentity sets it.
    query.GetIdentity(identity);
    return identity;
}

bool THotelSetupValueFX::EditValue(TXState* AState, int AValueNumber, const std::string& AKeyValue) {
    THotelSetupValueFX query(nullptr, AState);
    query.Properties->SetPK_ValueNumber(AValueNumber);
    query.Edit();
    query.Properties->SetKeyValue(AKeyValue);
    query.ExecSQL(false, true);
    int rows = 0;
    query.GetRowCount(rows);
    // True only when the update touched a row, so a value number that matches no row gives false.
    return rows > 0;
}

void THotelSetupValueXTabFX::AppendValue(TXState* AState, int AHotelSetupNumber, int ACustomerNumber,
                                         int AValueNumber) {
    THotelSetupValueXTabFX query(nullptr, AState);
    query.Insert();
    query.Properties->SetHotelSetupNumber(AHotelSetupNumber);
    query.Properties->SetCustomerNumber(ACustomerNumber);
    query.Properties->SetFK_ValueNumber(AValueNumber);
    query.ExecSQL(false, true);
}

// Lists every per-hotel value with the hotel's last name and the setting number, ordered by the
// customer's HotelNumber. No WHERE clause is set here, so any narrowing is left to the caller.
void THotelSetupValueXTabFX::SelectForHotelSearchDetail() {
    SelectSQL().Clear();
    SelectSQL().Add(
        "/*THotelSetupFX.SelectForHotelSearchDetail*/SELECT HotelSetupValue.KeyValue, Customer.LastName, "
        "HotelSetup.HotelSetupNumber");
    SelectSQL().Add("FROM HotelSetupValueXTab WITH (NOLOCK)");
    SelectSQL().Add("INNER JOIN HotelSetupValue WITH (NOLOCK) ON HotelSetupValue.PK_ValueNumber = "
                    "HotelSetupValueXTab.FK_ValueNumber");
    SelectSQL().Add("INNER JOIN HotelSetup WITH (NOLOCK) ON HotelSetup.HotelSetupNumber = "
                    "HotelSetupValueXTab.HotelSetupNumber");
    SelectSQL().Add(
        "INNER JOIN Customer WITH (NOLOCK) ON Customer.CustomerNumber = HotelSetupValueXTab.CustomerNumber");
    SetOrderBySQL("ORDER BY Customer.HotelNumber");
}
