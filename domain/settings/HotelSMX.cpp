/*
 * Answers per-hotel master data in two modes, chosen on every call by IsMPMS. On a one-hotel
 * installation the global settings are returned and the hotel number is ignored. With cotMPMS the
 * shared hotels dataset is positioned on the hotel's row, and a field or per-customer setting of
 * that row is read. HotelText serves text values and HotelFigure serves whole numbers. HotelNames
 * walks the whole shared dataset and leaves its cursor past the last row.
 */
#include "domain/settings/HotelSMX.h"

#include "domain/entities/CountryFX.h"
#include "domain/entities/CustomerFX.h"
#include "domain/entities/MailAddressesFX.h"
#include "domain/settings/HotelSetupTX.h"
#include "platform/rtl/SysUtils.h"

#include <functional>

namespace {

bool IsMPMS() {
    return TCentralOfficeSMX::CentralBookingType() == cotMPMS;
}

std::string Text(TSetting ASetting) {
    return THotelSetupTX::Setting(ASetting, 0, {});
}

// Of a multi-property installation the located hotel's AValue, empty when not located; otherwise
// the setting.
std::string HotelText(int AHotelNumber, TSetting ASetting,
                      const std::function<std::string(TCustomerFX&)>& AValue) {
    // One-hotel path: the global setting (customer 0) is returned whatever AHotelNumber is.
    if (!IsMPMS())
        return Text(ASetting);
    TCustomerFX& hotels = *TCustomerFX::SharedHotels();
    // AValue runs only after a successful locate, so it reads the located hotel's row.
    return hotels.LocateHotel(AHotelNumber) ? AValue(hotels) : std::string();
}

bool HotelFigure(int AHotelNumber, TSetting ASetting, int& AValue) {
    if (!IsMPMS()) {
        // SettingInt's result is taken as is, so the one-hotel path always reports success.
        AValue = THotelSetupTX::SettingInt(ASetting, 0);
        return true;
    }
    TCustomerFX& hotels = *TCustomerFX::SharedHotels();
    // The hotel row is found by its HotelNumber field, and the setting is then read for that row's
    // customer number. No match gives an empty text, which fails the conversion below.
    const std::string text =
        hotels.Client()->Locate(CorvaneDef()->Customer().HotelNumber(), Variant(AHotelNumber))
            ? THotelSetupTX::Setting(ASetting, hotels.Properties->CustomerNumber(), {})
            : std::string();
    int32_t value = 0;
    // For example "120" sets AValue to 120 and returns true. "" or "12.5" return false and leave
    // the caller's AValue unchanged.
    if (!TryStrToInt(text, value))
        return false;
    AValue = value;
    return true;
}

} // namespace

std::string THotelSMX::HotelName(int AHotelNumber, bool ARelaxed) {
    const std::string name = HotelText(AHotelNumber, hsHotelName,
                                       [](TCustomerFX& AHotel) { return AHotel.Properties->LASTNAME(); });
    // With ARelaxed, an empty name (hotel not found or blank) becomes every hotel's name joined,
    // e.g. "A / B".
    return ARelaxed && name.empty() ? HotelNames(" / ") : name;
}

std::string THotelSMX::HotelNames(const std::string& ADelimiter) {
    if (!IsMPMS())
        return Text(hsHotelName);
    std::string names;
    TCustomerFX& hotels = *TCustomerFX::SharedHotels();
    for (hotels.Client()->First(); !hotels.Client()->Eof(); hotels.Client()->Next()) {
        // The delimiter goes only between names, so one hotel yields just its name and none yields
        // an empty text.
        if (!names.empty())
            names += ADelimiter;
        names += hotels.Properties->LASTNAME();
    }
    return names;
}

std::string THotelSMX::Address(int AHotelNumber) {
    return HotelText(AHotelNumber, hsAddress,
                     [](TCustomerFX& AHotel) { return AHotel.Properties->ADDRESS1(); });
}

std::string THotelSMX::ZipCode(int AHotelNumber) {
    return HotelText(AHotelNumber, hsZipCode,
                     [](TCustomerFX& AHotel) { return AHotel.Properties->ZipCodeOverwrite(); });
}

std::string THotelSMX::City(int AHotelNumber) {
    return HotelText(AHotelNumber, hsCityName,
                     [](TCustomerFX& AHotel) { return AHotel.Properties->CityOverWrite(); });
}

std::string THotelSMX::EmailAddress(int AHotelNumber, bool ARelaxed) {
    if (!IsMPMS())
        return Text(hsEMail);
    const std::string address = HotelText(AHotelNumber, hsEMail, [](TCustomerFX& AHotel) {
        return TMailAddressesFX::GetMailAddress(AHotel.Properties->CustomerNumber(), maDefaultMail);
    });
    // A hotel that is not found, or has no default mail address, falls back to the global address
    // only when ARelaxed is set.
    return address.empty() && ARelaxed ? Text(hsEMail) : address;
}

std::string THotelSMX::PhoneNumber(int AHotelNumber) {
    return HotelText(AHotelNumber, hsTelephone,
                     [](TCustomerFX& AHotel) { return AHotel.Properties->PHONENUMBER(); });
}

std::string THotelSMX::CVRNumber(int AHotelNumber) {
    return HotelText(AHotelNumber, hsSENo,
                     [](TCustomerFX& AHotel) { return AHotel.Properties->COMPANYNUMBER(); });
}

std::string THotelSMX::JournalNumber(int AHotelNumber) {
    return HotelText(AHotelNumber, hsJournalNo, [](TCustomerFX& AHotel) {
        // Journal numbers are stored per customer, so the located hotel's customer number selects
        // its own value instead of the global one.
        return THotelSetupTX::Setting(hsJournalNo, AHotel.Properties->CustomerNumber(), {});
    });
}

int THotelSMX::CountryNumber(int AHotelNumber) {
    if (!IsMPMS())
        return THotelSetupTX::SettingInt(hsCountryCode, 0);
    TCustomerFX& hotels = *TCustomerFX::SharedHotels();
    return hotels.LocateHotel(AHotelNumber) ? hotels.Properties->CountryNumber() : 0;
}

std::string THotelSMX::CountryCode(int AHotelNumber) {
    const int number = CountryNumber(AHotelNumber);
    const auto& countries = CorvaneDef()->Countries();
    const Variant code = TCountryFX::SharedByCode()->Client()->Lookup(
        countries.CountryNumber(), Variant(number), countries.CountryCode());
    return code.IsNull() || code.IsEmpty() ? std::string() : code.AsString();
}

int THotelSMX::NumberOfBeds(int AHotelNumber) {
    int beds = 0;
    // Failure is reported as 0, so a missing or non-numeric figure looks the same as zero beds.
    return GetNumberOfBeds(AHotelNumber, beds) ? beds : 0;
}

bool THotelSMX::GetNumberOfBeds(int AHotelNumber, int& AValue) {
    return HotelFigure(AHotelNumber, hsNoOfBeds, AValue);
}

bool THotelSMX::GetNumberOfConferenceRooms(int AHotelNumber, int& AValue) {
    return HotelFigure(AHotelNumber, hsNoOfConferenceRooms, AValue);
}

bool THotelSMX::GetNumberOfConferenceSquareMeters(int AHotelNumber, int& AValue) {
    return HotelFigure(AHotelNumber, hsNoOfConferenceSquareMeters, AValue);
}

bool THotelSMX::GetNumberOfConferenceParticipants(int AHotelNumber, int& AValue) {
    return HotelFigure(AHotelNumber, hsNoOfConferenceParticipants, AValue);
}

bool THotelSMX::GetNumberOfStars(int AHotelNumber, int& AValue) {
    return HotelFigure(AHotelNumber, hsNoOfStars, AValue);
}

int THotelSMX::Currency() {
    const int currency = THotelSetupTX::SettingInt(hsHotelCurrency, 0);
    // -1 means no currency of its own; the country-code setting is used instead. For example, a
    // currency of -1 with country code 45 returns 45. The hotel is never consulted.
    return currency == -1 ? THotelSetupTX::SettingInt(hsCountryCode, 0) : currency;
}
