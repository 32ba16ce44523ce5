#pragma once
// While set, the login session's accessor makes no new session. Cleared at load; nothing in this
// library sets it.

extern bool LoginSMXShutdown;

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo LoginSMXShutdownUnit();
