#include "domain/session/LoginSMXShutdown.h"

#include "framework/util/UnitController.h"

bool LoginSMXShutdown = false;

namespace {

const TUnitRegistration Registration(
    "LoginSMXShutdown", TUnitRank::urDomain, 0, [] { LoginSMXShutdown = false; }, [] {});

} // namespace
