/*
 * Registers the domain layer's units with the sequence in the order they start.
 */
#include "domain/units/DomainUnits.h"

#include "domain/entities/CashBoxFX.h"
#include "domain/entities/CountryFX.h"
#include "domain/entities/CustomerFX.h"
#include "domain/entities/CustomerKL.h"
#include "domain/entities/DepartmentFX.h"
#include "domain/entities/FolioKL.h"
#include "domain/entities/IdentityFX.h"
#include "domain/entities/ProjectCodesFX.h"
#include "domain/entities/ReportAutomationKL.h"
#include "domain/entities/TerminalFX.h"
#include "domain/session/LoginSMXShutdown.h"
#include "domain/session/NotificationSMX.h"
#include "domain/session/PersonelAccessFX.h"
#include "domain/session/PersonelKL.h"
#include "domain/session/PersonnelFX.h"
#include "domain/settings/HotelSetupFX.h"
#include "domain/settings/HotelSetupKL.h"
#include "domain/settings/HotelSetupMX.h"
#include "framework/util/UnitController.h"

void AddDomainUnits(TUnitSequence& AUnits) {
    // The settings constants unit comes first, ahead of every other domain unit that may read
    // settings during its own start-up.
    AUnits.Register(HotelSetupKLUnit());
    // The remaining seventeen units follow in alphabetical order of their unit names. A new unit
    // keeps that order unless it must start before one of them.
    AUnits.Register(CashBoxFXUnit());
    AUnits.Register(CountryFXUnit());
    AUnits.Register(CustomerFXUnit());
    AUnits.Register(CustomerKLUnit());
    AUnits.Register(DepartmentFXUnit());
    AUnits.Register(FolioKLUnit());
    AUnits.Register(HotelSetupFXUnit());
    AUnits.Register(HotelSetupMXUnit());
    AUnits.Register(IdentityFXUnit());
    AUnits.Register(LoginSMXShutdownUnit());
    AUnits.Register(NotificationSMXUnit());
    AUnits.Register(PersonelAccessFXUnit());
    AUnits.Register(PersonelKLUnit());
    AUnits.Register(PersonnelFXUnit());
    AUnits.Register(ProjectCodesFXUnit());
    AUnits.Register(ReportAutomationKLUnit());
    AUnits.Register(TerminalFXUnit());
}
