/*
 * Static helpers that each build a private query, run it and read the result; no rows are kept
 * between calls. GetDepartmentNumbers and GetHotelNumbersFromUserIDNumber write their own SQL,
 * while Exists and DepartmentBelongsToUser set Properties on the table's own selection before
 * Open.
 */
#include "domain/session/PersonelDepartmentsXtabFX.h"

bool TPersonelDepartmentsXtabFX::GetDepartmentNumbers(int AUserIDNumber, std::string& DepartmentNumbers) {
    // Cleared first, so a False result leaves it empty.
    DepartmentNumbers.clear();
    const TCorvaneDef& def = *CorvaneDef();
    // Column and table names come from the schema definition; the same column name reads the field
    // back below.
    const std::string number = def.Departments().DepartmentNumber();
    TPersonelDepartmentsXtabFX query(nullptr);
    query.SelectSQL().Clear();
    query.SelectSQL().Add("SELECT D." + number + " FROM " + def.Departments().TableName() +
                          " D  WITH (NOLOCK)");
    query.SelectSQL().Add("INNER JOIN " + def.PersonelDepartmentsXtab().TableName() +
                          " PDX ON PDX.FK_Department = D.PK_Department");
    query.SelectSQL().Add("INNER JOIN " + def.Personel().TableName() +
                          " P ON P.UserIDNumber = PDX.UserIDNumber");
    query.WhereSQL().Clear();
    query.WhereSQL().Add("AND P.UserIDNumber = " + std::to_string(AUserIDNumber));
    query.WhereSQL().Add("AND IsNull(D.MarkAsDeleted, 0) = 0");
    query.Open();
    bool found = false;
    for (; !query.Eof(); query.Next()) {
        // Appended with no separator, e.g. departments "A" and "B" give "AB".
        DepartmentNumbers += query.FieldByName(number).AsString();
        found = true;
    }
    return found;
}

bool TPersonelDepartmentsXtabFX::Exists(TSQLConnection* ASQLConnection, int AUserIDNumber,
                                        int APK_Department) {
    TPersonelDepartmentsXtabFX query(nullptr);
    // A null connection leaves the query's own.
    if (ASQLConnection != nullptr)
        query.SetSQLConnection(ASQLConnection);
    query.Properties->SetUserIDNumber(AUserIDNumber);
    // Zero or negative leaves the department unset, so any link of the user counts.
    if (APK_Department > 0)
        query.Properties->SetFK_Department(APK_Department);
    query.Open();
    return !query.Eof();
}

std::string TPersonelDepartmentsXtabFX::GetHotelNumbersFromUserIDNumber(int AUserIDNumber,
                                                                        bool IsHalmburyMaster) {
    TPersonelDepartmentsXtabFX query(nullptr);
    query.SelectSQL().Clear();
    query.SelectSQL().Add("/*" + query.ClassName() +
                          ".GetHotelNumbersFromUserIDNumber*/DECLARE @UserIdNumber INT SET @UserIdNumber = "
                          ":UserIDNumber");
    query.SelectSQL().Add(
        "SELECT DISTINCT C.HotelNumber FROM Personel P WITH (NOLOCK) INNER JOIN PersonelDepartmentsXTab PDX "
        "WITH (NOLOCK) ON PDX.UserIDNumber = P.UserIDNumber AND (@UserIdNumber = 0 OR P.UserIdNumber = "
        "@UserIdNumber)INNER JOIN Departments D WITH (NOLOCK) ON D.PK_Department = PDX.FK_Department INNER "
        "JOIN Customer C WITH (NOLOCK) ON C.CustomerTypeNumber = 7 AND  C.HotelNumber = D.HotelNumber");
    // Runs before ParamByName, so the :UserIDNumber parameter of the built text can be found.
    query.CreateSQL();
    // 0 stands for every user.
    query.Params().ParamByName("UserIDNumber").SetAsInteger(IsHalmburyMaster ? 0 : AUserIDNumber);
    TBasicClient& client = *query.Client();
    client.Open();
    std::string hotels;
    for (client.First(); !client.Eof(); client.Next())
        hotels += client.FieldByName("HotelNumber").AsString() + ",";
    // Drops the trailing comma: hotels 12 and 7 give "12,7," and return "12,7".
    if (!hotels.empty())
        hotels.pop_back();
    return hotels;
}

bool TPersonelDepartmentsXtabFX::DepartmentBelongsToUser(int APK_DepartmentNumber, int APK_UserIDNumber) {
    TPersonelDepartmentsXtabFX query(nullptr);
    // Same steps as Exists with a positive department, without a connection choice and with no
    // check on the department number.
    query.Properties->SetUserIDNumber(APK_UserIDNumber);
    query.Properties->SetFK_Department(APK_DepartmentNumber);
    query.Open();
    return !query.Eof();
}
