#pragma once
// The vocabulary of the customer windows: titles, status and search names, label fields, the
// default name format and the columns of the customer grid (captions loaded at start-up, field
// names from the schema).

#include "framework/util/SystemTL.h"

#include <array>
#include <string>

inline constexpr std::array<const char*, 7> CustomerTitles = {"Hr.",  "Fru", "Frk.", "Mr.",
                                                              "Mrs.", "Ms.", "Miss"};
inline constexpr const char* CustomerNameFormat = "L, F";
inline constexpr std::array<const char*, 16> CustomerLabelFields = {
    "Customer Nr.", "FirstName",    "LastName", "Full name", "Title", "Address 1", "Address 2", "Address 3",
    "Country code", "Country name", "Zipcode",  "City",      "Phone", "Email",     "WebSite",   "[Blank]"};

// By the value of CustomerStatus.
extern std::array<std::string, 6> CustomerStatusNames;
extern std::array<std::string, 12> CustomerSearchNames;
inline constexpr int CustomerColumnCount = 39;
extern std::array<TColumnProperty, CustomerColumnCount> CustomerColumns;

// The text "Customer" in the current language, read at each call.
std::string CustomerText();

struct TCustomerKLUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo CustomerKLUnit();
