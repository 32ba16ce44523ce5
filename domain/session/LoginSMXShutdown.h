#pragma once
// While set, the login session's accessor makes no new session. Cleared at load; nothing in this
// library sets it.

extern bool LoginSMXShutdown;
