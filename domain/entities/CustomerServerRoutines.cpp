/*
 * Implements the routines the header lists and registers each one by name, together with its
 * parameter names and types. Unregistering drops the same four names, so a routine added here must
 * go into both lists.
 */
#include "domain/entities/CustomerServerRoutines.h"

#include "platform/db/DbServerRoutines.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <string>
#include <vector>

namespace {

// A null argument gives 0. The list is split at commas and each element is trimmed; an element
// that is no integer is skipped rather than raised. Example: hotel 3 with list "1, 3,x" skips 1,
// matches " 3" and returns 1. An empty list tries one empty element and returns 0.
Variant IsHotelInHotelList(const std::vector<Variant>& args) {
    if (args[0].IsNull() || args[1].IsNull())
        return Variant(0);
    const int hotel = args[0].AsInteger();
    const std::string list = args[1].AsString();
    for (size_t start = 0;;) {
        // When no comma follows, npos minus start wraps around, and substr then takes the rest of
        // the list.
        const size_t comma = list.find(',', start);
        int element = 0;
        if (TryStrToInt(Trim(list.substr(start, comma - start)), element) && element == hotel)
            return Variant(1);
        if (comma == std::string::npos)
            return Variant(0);
        start = comma + 1;
    }
}

void CopyAttachments(TDbProcedureCall& call) {
    auto copy = call.Connection.Prepare("INSERT INTO CustomerAttachmentXTab (CustomerNumber, "
                                        "AttachmentNumber) SELECT ?, AttachmentNumber FROM "
                                        "CustomerAttachmentXTab WHERE CustomerNumber = ?");
    // The first placeholder receives the new customer and the second filters by the old one.
    // Swapping these binds would copy the links the other way.
    copy->BindParam(0, call.Values[1], ftInteger);
    copy->BindParam(1, call.Values[0], ftInteger);
    copy->Execute();
    call.RowsAffected = copy->RowsAffected();
}

// Deletes the customers ACondition selects and answers with the clean-up's row.
void DeleteCustomers(TDbProcedureCall& call, const std::string& ACondition) {
    const TDateTime started = Now();
    auto remove = call.Connection.Prepare("DELETE FROM Customer WHERE " + ACondition);
    remove->Execute();
    const Variant deleted(static_cast<int>(remove->RowsAffected()));
    const TDateTime spent = Now() - started;
    // Deleted and TotalRowsAffected carry the same count. TimeSpent is clamped to 0 if the clock
    // steps back during the delete.
    call.ResultSet = call.Connection.Prepare("SELECT ? AS Deleted, ? AS TotalRowsAffected, ? AS TimeSpent");
    call.ResultSet->BindParam(0, deleted, ftInteger);
    call.ResultSet->BindParam(1, deleted, ftInteger);
    call.ResultSet->BindParam(2, Variant::FromDate(spent < 0 ? 0 : spent), ftTimeStamp);
}

} // namespace

void RegisterCustomerServerRoutines() {
    RegisterServerFunction("IsHotelInHotelList", {{"HotelNumber", ftInteger}, {"HotelList", ftString}},
                           IsHotelInHotelList);
    RegisterServerProcedure("CopyAttachments",
                            {{"OldCustomerNumber", ftInteger}, {"NewCustomerNumber", ftInteger}},
                            CopyAttachments);
    RegisterServerProcedure("DeleteOldCustomers", {{"DeletedFrom", ftInteger}}, [](TDbProcedureCall& call) {
        DeleteCustomers(call, "IFNULL(MarkAsDeleted, 0) <> 0");
    });
    RegisterServerProcedure("DeleteInvalidCustomers", {}, [](TDbProcedureCall& call) {
        // Type numbers 0 to 9 are the TChosenType values ctDummy to ctNotDefined; NULL or any
        // number outside that range counts as invalid.
        DeleteCustomers(call, "CustomerTypeNumber IS NULL OR CustomerTypeNumber NOT BETWEEN 0 AND 9");
    });
}

void UnregisterCustomerServerRoutines() {
    for (const char* name :
         {"IsHotelInHotelList", "CopyAttachments", "DeleteOldCustomers", "DeleteInvalidCustomers"})
        UnregisterServerRoutine(name);
}
