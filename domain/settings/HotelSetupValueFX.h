#pragma once
// The per-hotel values of the settings: a value row of HotelSetupValue, tied to the setting's
// HotelSetup row and one hotel (a customer number) by a row of HotelSetupValueXTab. Each class
// function does its task with a temporary query on the given state (nil: the default state).

#include "schema/BaseHotelSetupValueFX.h"
#include "schema/BaseHotelSetupValueXTabFX.h"

#include <string>

class THotelSetupValueFX : public TBaseHotelSetupValueFX {
public:
    explicit THotelSetupValueFX(TComponent* AOwner) : THotelSetupValueFX(AOwner, nullptr) {}
    THotelSetupValueFX(TComponent* AOwner, TXState* AState) : TBaseHotelSetupValueFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "THotelSetupValueFX"; }

    // The value that applies to setting row AHotelSetupNumber: the global KeyValue for a customer
    // number of 0 or less, the hotel's own value otherwise. False, Value unchanged, when there is
    // no such row.
    static bool GetValue(TXState* AState, int AHotelSetupNumber, int ACustomerNumber, std::string& Value);
    // The PK_ValueNumber of the hotel's own value of the setting; False when it has none.
    static bool GetValueNumber(TXState* AState, int AHotelSetupNumber, int ACustomerNumber, int& ValueNumber);
    // Inserts a value row; its new PK_ValueNumber.
    static int AppendValue(TXState* AState, const std::string& AKeyValue);
    // True when a row was changed.
    static bool EditValue(TXState* AState, int AValueNumber, const std::string& AKeyValue);

private:
    // The hotel's link of the setting, joined to its value row.
    static std::string PerHotelJoinSQL(int AHotelSetupNumber, int ACustomerNumber);
};

class THotelSetupValueXTabFX : public TBaseHotelSetupValueXTabFX {
public:
    explicit THotelSetupValueXTabFX(TComponent* AOwner) : THotelSetupValueXTabFX(AOwner, nullptr) {}
    THotelSetupValueXTabFX(TComponent* AOwner, TXState* AState) : TBaseHotelSetupValueXTabFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "THotelSetupValueXTabFX"; }

    // Inserts the link of value row AValueNumber to the setting row and the hotel.
    static void AppendValue(TXState* AState, int AHotelSetupNumber, int ACustomerNumber, int AValueNumber);
    // The per-hotel values list of the setup screen, by hotel number. Does not open.
    void SelectForHotelSearchDetail();
};
