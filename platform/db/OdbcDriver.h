#pragma once
// The ODBC driver: texts go to the server unchanged. Params: "OdbcDriver" (the ODBC driver's name
// or library path), "HostName", "Database", "User_Name", "Password"; a value that holds any
// character with a meaning in connection strings is braced, so that no value can add attributes.
// "OdbcConnectionString", when set, is used as it stands (a configured string, never user input).

#include <memory>
#include <string>

#include "platform/db/DbDriver.h"
#include "platform/rtl/Classes.h"

std::unique_ptr<IDbDriverConnection> CreateOdbcDriver();

// The connection string for the params: the driver as {name}, other values as they are or, when
// they hold one of []{}(),;?*=!@ or surrounding blanks, as {value} with "}" doubled.
std::string BuildOdbcConnectionString(const TStrings& params);
