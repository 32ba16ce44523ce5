/*
 * Serves GetNextNumber for the embedded engine. The callback uses the caller's connection when a
 * transaction is open, otherwise a second connection to the same main database file. Draw then
 * advances and reads the counter with one UPDATE … RETURNING. Values are read by position in the
 * registered order: 0 name, 1 increase, 2 identity, 3 hotel, 4 department.
 */
#include "domain/entities/IdentityServerRoutines.h"

#include "platform/db/DbServerRoutines.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

#include <memory>
#include <string>

namespace {

// The draw on AConnection, in its transaction when one is open.
void Draw(IDbDriverConnection& AConnection, TDbProcedureCall& call) {
    const Variant& department = call.Values[4];
    // A NULL or non-positive department selects the row whose department is NULL or at most 0. A
    // positive one binds a fourth value.
    const bool ownDepartment = !department.IsNull() && department.AsInteger() > 0;
    auto draw = AConnection.Prepare(
        std::string("UPDATE IdentityFields SET IdentityField = IFNULL(IdentityField, 0) + ? WHERE rowid = "
                    "(SELECT rowid FROM IdentityFields WHERE RTRIM(DBTableName) = RTRIM(?) COLLATE NOCASE "
                    "AND HotelCustomerNumber = ? AND ") +
        (ownDepartment ? "FkDepartment = ?" : "IFNULL(FkDepartment, -1) <= 0") +
        " ORDER BY rowid LIMIT 1) RETURNING IdentityField");
    // A NULL Increase counts as 0, which reads the counter without advancing it.
    const Variant increase(call.Values[1].IsNull() ? 0 : call.Values[1].AsInteger());
    draw->BindParam(0, increase, ftInteger);
    draw->BindParam(1, call.Values[0], ftString);
    draw->BindParam(2, call.Values[3], ftInteger);
    if (ownDepartment)
        draw->BindParam(3, department, ftInteger);
    draw->Execute();
    // No updated row means there is no series for the name and hotel (and department).
    if (!draw->Fetch())
        throw Exception("GetNextNumber: there is no number series " + call.Values[0].AsString() + " for " +
                        call.Values[3].AsString() + ".");
    // RETURNING gives the value after the increase, so subtracting the increase gives the number
    // handed out.
    call.Values[2] = Variant(static_cast<int>(draw->GetInt64(0)) - increase.AsInteger());
    // Fetches until no row is left, so the statement is stepped to its end.
    while (draw->Fetch()) {
    }
}

// Outside a transaction the draw runs on a connection of its own to the same file, as the server
// runs its procedure with its own rights: the caller's may be the read-only one.
void GetNextNumber(TDbProcedureCall& call) {
    if (call.Connection.InTransaction()) {
        Draw(call.Connection, call);
        return;
    }
    std::string file;
    {
        // The caller's connection names the file, and the second connection opens it with the
        // sqlite driver.
        auto main = call.Connection.Prepare("SELECT file FROM pragma_database_list WHERE name = 'main'");
        main->Execute();
        if (main->Fetch())
            file = std::string(main->GetText(0));
    }
    TStringList params;
    params.Add("Database=" + file);
    std::unique_ptr<IDbDriverConnection> own = CreateDbDriver("sqlite");
    own->Open(params);
    Draw(*own, call);
    own->Close();
}

} // namespace

void RegisterIdentityServerRoutines() {
    RegisterServerProcedure("GetNextNumber",
                            {{"TableName", ftString},
                             {"Increase", ftInteger},
                             {"Identity", ftInteger, ptOutput},
                             {"HotelCustomerNumber", ftInteger},
                             {"LoginPkDepartment", ftInteger},
                             {"AChangeDate", ftString}},
                            GetNextNumber);
}

void UnregisterIdentityServerRoutines() {
    UnregisterServerRoutine("GetNextNumber");
}
