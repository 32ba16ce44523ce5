#pragma once
// The change records of the settings (HotelSetupLog, each pointing at its line of the general log)
// and the general log LogCorvane. The class functions insert with a temporary query on the given
// state.

#include "platform/rtl/DateTime.h"
#include "schema/BaseHotelSetupLogFX.h"
#include "schema/BaseLogCorvaneFX.h"

#include <string>

class THotelSetupLogFX : public TBaseHotelSetupLogFX {
public:
    explicit THotelSetupLogFX(TComponent* AOwner) : THotelSetupLogFX(AOwner, nullptr) {}
    THotelSetupLogFX(TComponent* AOwner, TXState* AState) : TBaseHotelSetupLogFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "THotelSetupLogFX"; }

    // Inserts one change record; nothing for a setting row number below 0.
    static void Log(TXState* AState, int AHotelSetupNumber, int ACustomerNumber, int ALogNumber,
                    const std::string& AOldKeyValue);
    // The change list of the setup screen. Does not open.
    void SelectForHotelSearchLog();
};

class TLogCorvaneFX : public TBaseLogCorvaneFX {
public:
    explicit TLogCorvaneFX(TComponent* AOwner) : TLogCorvaneFX(AOwner, nullptr) {}
    TLogCorvaneFX(TComponent* AOwner, TXState* AState) : TBaseLogCorvaneFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TLogCorvaneFX"; }

    // Inserts one log line; its new LogNumber.
    static int Log(TXState* AState, int AUserIDNumber, TDateTime ADateTime, const std::string& AText);
};
