// The hotel and central-office facades on a real SQLite database: a one-hotel installation reads
// settings, a multi-property one its hotels' Customer rows and per-hotel values.

#include <gtest/gtest.h>

#include <string>

#include "SettingsDbFixture.h"
#include "domain/settings/HotelSMX.h"

namespace {

// Customer 12 has hotel number 0 and stands for no hotel. Hotel 30's country 47 has no Countries
// row.
class HotelSMXTest : public SettingsDbTest {
protected:
    void SetUp() override {
        SettingsDbTest::SetUp();
        CreateTables({"Customer", "MailAddresses", "Countries"});
        // Hotels 10 (customer 100) and 20 (200); the local hotel 30 (300).
        RunOnDatabase(
            "INSERT INTO Customer (CustomerNumber, HotelNumber, LocalHotel, MARKASDELETED, LASTNAME, "
            "ADDRESS1, CountryNumber) VALUES (100, 10, 0, 0, 'North', 'Nordvej 1', 45), "
            "(200, 20, 0, 0, 'South', 'Sydvej 2', 46), (300, 30, 1, 0, 'Inn', '', 47), "
            "(12, 0, 0, 0, 'Guest', '', 45)");
        RunOnDatabase("INSERT INTO Countries (CountryNumber, CountryCode, CountryName, MarkAsDeleted) VALUES "
                      "(45, 'DK', 'Denmark', 0), (46, 'S', 'Sweden', 0)");
        AddSetupRow("HotelName", "Strand");
    }
    // The CentralBookingType setting 7 makes the installation cotMPMS.
    void MakeMPMS() { AddSetupRow("CentralBookingType", "7"); }
};

TEST_F(HotelSMXTest, AOneHotelInstallationAnswersFromTheSettings) {
    // Without a booking type, every hotel number gets the HotelName setting and the address is
    // empty. No local hotel is taken from Customer, and with no NoOfStars row the star count
    // defaults to 1.
    EXPECT_EQ(THotelSMX::HotelName(10, false), "Strand");
    EXPECT_EQ(THotelSMX::HotelName(99, true), "Strand");
    EXPECT_EQ(THotelSMX::Address(10), "");
    EXPECT_EQ(TCentralOfficeSMX::HotelNumberLocal(), 0) << "whatever the Customer rows hold";
    int stars = 0;
    EXPECT_TRUE(THotelSMX::GetNumberOfStars(10, stars));
    EXPECT_EQ(stars, 1);
}

TEST_F(HotelSMXTest, AMultiPropertyInstallationAnswersFromItsHotels) {
    MakeMPMS();
    EXPECT_EQ(TCentralOfficeSMX::CentralBookingType(), cotMPMS);
    // Names now come from each hotel's LASTNAME. An unknown hotel gives "" unless the second
    // argument asks for all the names joined by " / ".
    EXPECT_EQ(THotelSMX::HotelName(20, false), "South");
    EXPECT_EQ(THotelSMX::HotelName(99, false), "");
    EXPECT_EQ(THotelSMX::HotelName(99, true), "North / South / Inn");
    EXPECT_EQ(THotelSMX::Address(10), "Nordvej 1");
    // Country codes are found through the hotel's CountryNumber in Countries.
    EXPECT_EQ(THotelSMX::CountryCode(20), "S");
    EXPECT_EQ(THotelSMX::CountryCode(30), "") << "no such country";
    EXPECT_EQ(TCentralOfficeSMX::HotelNumberLocal(), 30);
}

TEST_F(HotelSMXTest, AHotelsFigureIsItsOwnElseTheGlobalOne) {
    MakeMPMS();
    // AddSetupRow returns the setting's number, under which customer 200, that is hotel 20, gets
    // its own value.
    const int stars = AddSetupRow("NoOfStars", "1");
    AddHotelValue(stars, 200, "4");
    struct TCase {
        int Hotel;
        bool Found;
        int Value;
    };
    // Hotel 10 falls back to the global 1 and hotel 20 has its own 4. The unknown hotel 99 answers
    // false and leaves the value untouched.
    for (const TCase& c : {TCase{10, true, 1}, TCase{20, true, 4}, TCase{99, false, -5}}) {
        int value = -5;
        EXPECT_EQ(THotelSMX::GetNumberOfStars(c.Hotel, value), c.Found) << c.Hotel;
        EXPECT_EQ(value, c.Value) << c.Hotel;
    }
}

TEST_F(HotelSMXTest, CurrencyAndTheBookingType) {
    AddSetupRow("CountryCode", "45");
    EXPECT_EQ(THotelSMX::Currency(), 45) << "the hotel currency's default -1";
    EXPECT_EQ(THotelSMX::CountryCode(10), "DK");
    AddSetupRow("CentralBookingType", "9");
    // The unknown booking type 9 reads as cotNone.
    EXPECT_EQ(TCentralOfficeSMX::CentralBookingType(), cotNone) << "no such type";
    // BookkeepingPerHotel(7) raises an error whose message contains "is called per hotel".
    EXPECT_NE(MessageOf([] { TCentralOfficeSMX::BookkeepingPerHotel(7); }).find("is called per hotel"),
              std::string::npos);
}

} // namespace
