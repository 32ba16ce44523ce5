#pragma once
// Table IdentityFields: the number series (the next bill number, reservation number, project-code
// key and so on), one row per series name and hotel. The server's procedure GetNextNumber hands
// out the numbers and advances the series; the system never computes a number itself.

#include "framework/data/DataComponentsProc.h"
#include "framework/util/SystemTL.h"
#include "platform/rtl/DateTime.h"
#include "schema/BaseIdentityFieldsFX.h"

#include <string>

class TIdentityFX : public TBaseIdentityFieldsFX {
public:
    explicit TIdentityFX(TComponent* AOwner) : TIdentityFX(AOwner, nullptr) {}
    TIdentityFX(TComponent* AOwner, TXState* AState);
    std::string ClassName() const override { return "TIdentityFX"; }

    // The query and its procedure object always run on the same state.
    void SetState(TXState* Value) override;
    TExtStoredProc* NextSP() const { return FNextSP; }
    // How many of the procedure's input values the call prepared by SelectNext passes.
    int NextParamCount() const { return FNextParamCount; }

    // The next number of the series; ALoginPkDepartment and AChangeDate are not passed on (the
    // procedure receives today's date). AState nil: the default state.
    static int GetNext(TIdentityType AIdentityType, int AIncrease, int AHotelCustomerNumber,
                       int ALoginPkDepartment, TDateTime AChangeDate, TXState* AState);
    // Draws through the process-wide procedure object, bound to AState (the default state when
    // nil) for this call.
    static int NightAuditGetNextNumber(TXState* AState, TIdentityType TheTable, int Increase,
                                       int AHotelCustomerNumber);
    // The next number, the series being created with start value 1 when it is missing.
    static int GetNextAutoCreate(TIdentityType AIdentityType, int AHotelCustomerNumber, TXState* AState);
    static bool IdentityExists(TIdentityType AIdentityType, int AHotelCustomerNumber);
    // Inserts the series row on AState, or on a pooled state of its own when nil.
    static void CreateIdentity(TIdentityType AIdentityType, int AHotelCustomerNumber, int AStartFrom,
                               TXState* AState);
    // The departments with a bill-number series of their own, joined by ","; empty for a
    // multi-property installation or when the economy is not separated by staff department. The
    // series rows are read once per process; AIdentityType does not change the result.
    static std::string SeriesCSV(TIdentityType AIdentityType);

    // Prepares the GetNextNumber call as a statement batch whose one column is the drawn number:
    // with the department (SepEcoDep), with the hotel (Domino), or with neither.
    void SelectNext(bool SepEcoDep, bool Domino);
    // Prepares the listing of the bill, invoice, cancellation, reservation and gift-certificate
    // series per hotel; the set does not change the statement.
    void SelectIdentity(const TIdentityTypeSet& AIdentityTypeSet);

private:
    TExtStoredProc* FNextSP = nullptr;
    int FNextParamCount = 0;
};

struct TIdentityFXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo IdentityFXUnit();
