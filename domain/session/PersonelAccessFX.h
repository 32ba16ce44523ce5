#pragma once
// Table PersonelAccess: the access level of each function of each program part, per user. One
// user's rows are loaded at a time; a function without a row may be read and written.

#include "domain/entities/CustomerTL.h"
#include "domain/session/PersonelAccessTL.h"
#include "framework/util/SystemTL.h"
#include "schema/BasePersonelAccessFX.h"

#include <string>

class TPersonelAccessFX : public TBasePersonelAccessFX {
public:
    explicit TPersonelAccessFX(TComponent* AOwner) : TPersonelAccessFX(AOwner, nullptr) {}
    TPersonelAccessFX(TComponent* AOwner, TXState* AState) : TBasePersonelAccessFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TPersonelAccessFX"; }

    // The process's instance on the default state, made on first use.
    static TPersonelAccessFX* Shared();

    // Loads the user's rows; the rows already loaded for the same user are kept unless
    // AForceReload, which reads rights changed since.
    void LoadAccessForUser(int AUserIDNumber, bool AForceReload = false);
    // The loaded user's level; alReadWrite without a row. Raises when nothing is loaded.
    TAccessLevel HasAccess(int AAreaFunctionNumber, TProgramPart AAreaNumber);
    TAccessLevel HasAccess(int AAreaFunctionNumber, TSelectorAreaFunctions AAreaNumber);

    // The caption of the function; empty for a program part without captions and for a number
    // outside its table.
    static std::string GetAreaFunctionName(int AAreaFunctionNumber, TProgramPart AAreaNumber);
    void SelectMaxAreaFunctionNumber(int AAreaNumber, int AUserID);
    static TProgramPart SelectorAreaToProgramPart(TSelectorAreaFunctions AArea);
    static TSelectorAreaFunctions ProgramPartToSelectorArea(TProgramPart AArea);
    // The shared instance's marketing right on the customer kind's function; loads nothing.
    static TAccessLevel CheckAccessCustomerForm(TChosenType aGuestType);

private:
    int FUserIDNumber = -1;
};

struct TPersonelAccessFXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo PersonelAccessFXUnit();
