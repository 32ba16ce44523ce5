#pragma once
// The hotel's master data: of a one-hotel installation settings, of a multi-property installation
// (TCentralOfficeSMX) the hotel's row of table Customer, found by its hotel number in the shared
// hotels query. No state of its own.

#include "domain/settings/CentralOfficeSMX.h"
#include "platform/rtl/Classes.h"

#include <string>

class THotelSMX : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "THotelSMX"; }

    // Of a multi-property installation the hotel's own data, empty (0) when no hotel has the
    // number; otherwise the settings.
    static std::string HotelName(int AHotelNumber, bool ARelaxed);
    static std::string HotelNames(const std::string& ADelimiter);
    static std::string Address(int AHotelNumber);
    static std::string ZipCode(int AHotelNumber);
    static std::string City(int AHotelNumber);
    static std::string EmailAddress(int AHotelNumber, bool ARelaxed);
    static std::string PhoneNumber(int AHotelNumber);
    static std::string CVRNumber(int AHotelNumber);
    static std::string JournalNumber(int AHotelNumber);
    static int CountryNumber(int AHotelNumber);
    // The code of CountryNumber's country; empty when there is none.
    static std::string CountryCode(int AHotelNumber);
    static int NumberOfBeds(int AHotelNumber);
    // True when the hotel's figure (its own, else the global one) is a whole number.
    static bool GetNumberOfBeds(int AHotelNumber, int& AValue);
    static bool GetNumberOfConferenceRooms(int AHotelNumber, int& AValue);
    static bool GetNumberOfConferenceSquareMeters(int AHotelNumber, int& AValue);
    static bool GetNumberOfConferenceParticipants(int AHotelNumber, int& AValue);
    static bool GetNumberOfStars(int AHotelNumber, int& AValue);
    // The hotel's currency (a country number): the setting, else the country's.
    static int Currency();
};
