/*
 * Builds the ErrorLog queries. One selects rows by a set of states, one selects the pending rows
 * oldest first with an optional TOP, and one counts the pending rows. Each setup clears and
 * rewrites the select and where parts. Only GetNotMailedErrorLogCount opens the query.
 */
#include "domain/errors/ErrorLogFX.h"

void TErrorLogFX::SelectErrorLogs(const TErrorLogStateSet& AErrorLogState) {
    SelectSQL().Clear();
    SelectSQL().Add("/*TErrorLogFX.SelectErrorLogs*/SELECT ErrorLogNumber, Date, Note, State ");
    SelectSQL().Add("FROM ErrorLog " + GetTableHintSQL());
    WhereSQL().Clear();
    // "IN()" is no valid condition: no state asked for, no row.
    WhereSQL().Add(AErrorLogState.IsEmpty() ? std::string("AND 1 = 0")
                                            : "AND State IN(" + ErrorLogStatesToCSV(AErrorLogState) + ")");
}

void TErrorLogFX::SelectNotMailedErrorLogs(int AMaxCount) {
    SetupNotMailedErrorLogSQL(true, AMaxCount);
}

int TErrorLogFX::GetNotMailedErrorLogCount() {
    Close();
    SetupNotMailedErrorLogSQL(false, 0);
    Open();
    return FieldByName("LogCount").AsInteger();
}

void TErrorLogFX::SetupNotMailedErrorLogSQL(bool ARows, int AMaxCount) {
    // For example, ARows with AMaxCount 10 gives "TOP 10 ErrorLog.*"; AMaxCount 0 gives "
    // ErrorLog.*" with no limit.
    const std::string columns =
        ARows ? (AMaxCount > 0 ? "TOP " + std::to_string(AMaxCount) : std::string()) + " ErrorLog.*"
              : std::string("Count(*) AS LogCount");
    SelectSQL().Clear();
    SelectSQL().Add("/*TErrorLogFX.SetupNotMailedErrorLogSQL*/SELECT " + columns + " FROM ErrorLog" +
                    GetTableHintSQL());
    WhereSQL().Clear();
    // Pending rows only: eltPending's ordinal, 1.
    WhereSQL().Add("AND State = " + std::to_string(int{eltPending}));
    // The server refuses an ORDER BY beside the count.
    SetOrderBySQL(ARows ? "ORDER BY Date" : "");
}

// For example, {eltNone, eltSendt} gives "0,2"; an empty set gives "".
std::string TErrorLogFX::ErrorLogStatesToCSV(const TErrorLogStateSet& AErrorLogState) {
    std::string csv;
    for (TErrorLogState state : {eltNone, eltPending, eltSendt})
        if (AErrorLogState.Contains(state))
            csv += std::to_string(int{state}) + ",";
    // Removes the trailing comma only when something was added.
    if (!csv.empty())
        csv.pop_back();
    return csv;
}
