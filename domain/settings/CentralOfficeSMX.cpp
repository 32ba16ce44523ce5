/*
 * Reads central-office settings through THotelSetupTX. The four flags pass the caller's customer
 * number unchanged to SettingBool. The booking type is read as an integer and clamped to the enum.
 * HotelNumberLocal gives a value only for cotMPMS, taken from the shared hotels row marked local.
 */
#include "domain/settings/CentralOfficeSMX.h"

#include "domain/entities/CustomerFX.h"
#include "domain/settings/HotelSetupTX.h"

bool TCentralOfficeSMX::BookkeepingPerHotel(int ACustomerNumber) {
    return THotelSetupTX::SettingBool(hsBookkeepingPerHotel, ACustomerNumber, {});
}

bool TCentralOfficeSMX::CentralBookingRefreshPlansOnActivate(int ACustomerNumber) {
    return THotelSetupTX::SettingBool(hsCentralBookingRefreshPlansOnActivate, ACustomerNumber, {});
}

bool TCentralOfficeSMX::CentralOfficeSeperateResSeries(int ACustomerNumber) {
    return THotelSetupTX::SettingBool(hsCentralOfficeSeperateResSeries, ACustomerNumber, {});
}

bool TCentralOfficeSMX::ExportOnDomino(int ACustomerNumber) {
    return THotelSetupTX::SettingBool(hsExportOnDomino, ACustomerNumber, {});
}

TCentralOfficeType TCentralOfficeSMX::CentralBookingType() {
    const int ordinal = THotelSetupTX::SettingInt(hsCentralBookingType, 0);
    // A stored value outside cotNone..cotMPMS becomes cotNone, so callers never get an
    // out-of-range enum.
    return ordinal >= cotNone && ordinal <= cotMPMS ? static_cast<TCentralOfficeType>(ordinal) : cotNone;
}

int TCentralOfficeSMX::HotelNumberLocal() {
    if (CentralBookingType() != cotMPMS)
        return 0;
    const auto& customer = CorvaneDef()->Customer();
    // Finds a row whose LocalHotel field equals true and returns that row's HotelNumber field.
    const Variant number = TCustomerFX::SharedHotels()->Client()->Lookup(customer.LocalHotel(), Variant(true),
                                                                         customer.HotelNumber());
    // A null or empty result means no hotel is marked local, which gives 0.
    return number.IsNull() || number.IsEmpty() ? 0 : number.AsInteger();
}
