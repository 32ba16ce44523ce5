#pragma once
// Table HotelSetup_DefaultValues: a copy of every setting's built-in default, for tools that read
// the database.

#include "schema/BaseHotelSetup_DefaultValuesFX.h"

#include <string>

class THotelSetup_DefaultValuesFX : public TBaseHotelSetup_DefaultValuesFX {
public:
    explicit THotelSetup_DefaultValuesFX(TComponent* AOwner) : THotelSetup_DefaultValuesFX(AOwner, nullptr) {}
    THotelSetup_DefaultValuesFX(TComponent* AOwner, TXState* AState)
        : TBaseHotelSetup_DefaultValuesFX(AOwner, AState) {
        SetName("HotelSetup_DefaultValues");
    }
    std::string ClassName() const override { return "THotelSetup_DefaultValuesFX"; }

    // Rewrites the table, in a transaction of its own, unless it holds exactly the catalogue's
    // rows from ordinal 1 on (number, member name without "hs", default) in the order the
    // database returns them. The table is unchanged when it fails.
    static void StoreDefaultValues();

private:
    // Whether the open query's rows, in their order, are the catalogue's.
    static bool HoldsCatalogue(THotelSetup_DefaultValuesFX& AQuery);
};
