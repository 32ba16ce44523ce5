/*
 * Writes and lists the change history of the settings. A change is stored in two inserts on the
 * caller's state. TLogCorvaneFX::Log adds the general log line and returns its number, then
 * THotelSetupLogFX::Log adds the change record that points at it. SelectForHotelSearchLog joins
 * both with the setting row, the user and the hotel.
 */
#include "domain/settings/HotelSetupLogFX.h"

void THotelSetupLogFX::Log(TXState* AState, int AHotelSetupNumber, int ACustomerNumber, int ALogNumber,
                           const std::string& AOldKeyValue) {
    if (AHotelSetupNumber < 0)
        return;
    THotelSetupLogFX query(nullptr, AState);
    query.Insert();
    query.Properties->SetHotelSetupNumber(AHotelSetupNumber);
    query.Properties->SetCustomerNumber(ACustomerNumber);
    query.Properties->SetLogNumber(ALogNumber);
    query.Properties->SetOldKeyValue(AOldKeyValue);
    query.ExecSQL(false, true);
}

void THotelSetupLogFX::SelectForHotelSearchLog() {
    SelectSQL().Clear();
    // The inner joins keep only lines that have a change record, a setting row and a user. The
    // left join keeps changes whose customer number matches no customer, as for the global changes
    // logged with -1.
    SelectSQL().Add(
        "/*THotelSetupLogFX.SelectForHotelSearchLog*/SELECT LogCorvane.DateStamp, Personel.UserIdCode, "
        "LogCorvane.Text, Customer.LastName, HotelSetup.HotelSetupNumber");
    SelectSQL().Add("FROM LogCorvane  WITH (NOLOCK)");
    SelectSQL().Add(
        "INNER JOIN HotelSetupLog  WITH (NOLOCK) ON HotelSetupLog.LogNumber = LogCorvane.LogNumber");
    SelectSQL().Add("INNER JOIN HotelSetup WITH (NOLOCK) ON HotelSetup.HotelSetupNumber = "
                    "HotelSetupLog.HotelSetupNumber");
    SelectSQL().Add("INNER JOIN Personel WITH (NOLOCK) ON Personel.UserIdNumber = LogCorvane.UserIdNumber");
    SelectSQL().Add(
        "LEFT OUTER JOIN Customer WITH (NOLOCK) ON Customer.CustomerNumber = HotelSetupLog.CustomerNumber");
}

int TLogCorvaneFX::Log(TXState* AState, int AUserIDNumber, TDateTime ADateTime, const std::string& AText) {
    TLogCorvaneFX query(nullptr, AState);
    query.Insert();
    query.Properties->SetDateStamp(ADateTime);
    query.Properties->SetUserIdNumber(AUserIDNumber);
    query.Properties->SetText(AText);
    query.ExecSQL(false, true);
    int identity = 0;
    // The identity is read from the same query right after its insert.
    query.GetIdentity(identity);
    return identity;
}
