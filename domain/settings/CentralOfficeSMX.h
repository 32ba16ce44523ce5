#pragma once
// How the installation is organised: one hotel, or a multi-property installation (central booking
// type cotMPMS) whose hotels are rows of table Customer. Settings come through THotelSetupTX.

#include "framework/util/SystemTL.h"

class TCentralOfficeSMX {
public:
    // Global settings: a customer number above 0 raises the store's per-hotel message.
    static bool BookkeepingPerHotel(int ACustomerNumber);
    static bool CentralBookingRefreshPlansOnActivate(int ACustomerNumber);
    static bool CentralOfficeSeperateResSeries(int ACustomerNumber);
    static bool ExportOnDomino(int ACustomerNumber);
    // The stored ordinal; one outside the type is cotNone.
    static TCentralOfficeType CentralBookingType();
    // The hotel number of the local hotel of a multi-property installation; 0 otherwise or when
    // none is local.
    static int HotelNumberLocal();
};
