#pragma once
// Table Countries: selections of countries, shared open country lists for fast lookups, the
// current and the historical rate of a currency (a country number also identifies its currency)
// and the countries for which a kind of object has translations. Rates are CurrencyProduct; a
// currency that is not found has the rate 100.

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "schema/BaseCountriesFX.h"

#include <string>

class TCountryFX : public TBaseCountriesFX {
public:
    explicit TCountryFX(TComponent* AOwner) : TCountryFX(AOwner, nullptr) {}
    TCountryFX(TComponent* AOwner, TXState* AState) : TBaseCountriesFX(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TCountryFX"; }

    // Selections; none opens.
    void SelectOnlyActive();
    void SelectActive();
    void SelectWithoutMemberOfEUMoney();
    void SelectOnlyWithCurrencyCode();
    void SelectOnlyWithCurrencyProduct();
    void SelectOrderBySortNumber();
    void SelectAllCountries();
    // The live countries among the numbers of the comma-separated list (none for an empty list),
    // by name; an element that is no integer raises EConvertError.
    void SelectWithCSV(const std::string& ACountryNumberCSV);
    // The countries (currencies) for which a payment ware exists.
    void SelectPayments();
    // The live countries with the codes GB, D and I, by name.
    void SelectDefaultCountries();

    // The CountryNumber of the client's rows from the first, joined by ",".
    std::string GetCSVKeys();

    // Shared open instances on the default state: all countries by sort number and name, the
    // live ones in the same order, and all by country code.
    static TCountryFX* Shared();
    static TCountryFX* SharedActive();
    static TCountryFX* SharedByCode();

    // Lookups of one country; empty text or 0 when there is none.
    static std::string CountryCode(int aCountryNumber);
    static int CountryNumber(const std::string& ACountryCode);
    static std::string CurrencyCode(int ACountryNumber);
    static std::string CountryName(int ACountryNumber);

    // Through the shared list: the rate of the currency code (any letter case), 100 when none; the
    // country of the code, 0 when none; the current rate of a country, 100 when none (AState is
    // not used).
    static Currency GetCurrencyFromCurrencyCode(const std::string& ACurrencyCode);
    static int GetCountryIDFromCurrencyCode(const std::string& ACurrencyCode);
    static Currency GetCurrencyLatest(TXState* AState, int ACountryNumber);
    // The rate in force at ADateStamp on AState; without the date condition for a date of -1 or
    // less; 0 when no rate applies.
    static Currency GetCurrencyWithHistory(TXState* AState, int ACountryNumber, TDateTime ADateStamp);
    // The same on the default state through a prepared query kept for reuse; the date condition
    // always applies.
    static Currency GetCurrencyWithHistory(int ACountryNumber, TDateTime ADateStamp);

    // The countries with translations of one kind of object, joined by ",".
    static std::string GetCSVKeysForWareGroup(TXState* AXState, int AWareGroupNumber);
    static std::string GetCSVKeysForProducts(TXState* AXState);
    static std::string GetCSVKeysForProductGroup(TXState* AXState);
    static std::string GetCSVKeysForRoomSubTypes(TXState* AXState);
    static std::string GetCSVKeysForHalls(TXState* AXState);
    static std::string GetCSVKeysForHallTypes(TXState* AXState);
    static std::string GetCSVKeysForTableSetups(TXState* AXState);
};

struct TCountryFXUnit {
    static void Initialization();
    static void Finalization();
};
