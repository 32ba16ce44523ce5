#pragma once
// The crash reports of table ErrorLog: selections for whoever mails them, and the count of those
// that wait.

#include "domain/errors/ErrorLogTL.h"
#include "schema/BaseErrorLogFX.h"

#include <string>

class TErrorLogFX : public TBaseErrorLogFX {
public:
    explicit TErrorLogFX(TComponent* AOwner) : TErrorLogFX(AOwner, nullptr) {}
    TErrorLogFX(TComponent* AOwner, TXState* AState) : TBaseErrorLogFX(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TErrorLogFX"; }

    // Number, date, note and state of the rows in one of the states; an empty set selects no row.
    // Does not open.
    void SelectErrorLogs(const TErrorLogStateSet& AErrorLogState);
    // Every column of the pending rows, oldest first; at most AMaxCount when it is above 0. Does
    // not open.
    void SelectNotMailedErrorLogs(int AMaxCount);
    // Closes, selects the count of the pending rows, opens and gives it; the selection stays.
    int GetNotMailedErrorLogCount();

private:
    void SetupNotMailedErrorLogSQL(bool ARows, int AMaxCount);
    // The ordinals of the set's members, ascending, joined by ",".
    static std::string ErrorLogStatesToCSV(const TErrorLogStateSet& AErrorLogState);
};
