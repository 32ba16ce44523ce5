/*
 * Turns a database file into a driver choice, then either opens a connection with it or writes it
 * to a settings file. DemoConnection makes the choice, and Connect and WriteConnectionSettings
 * both read its result, so a program's own connection and the plug-in's default state reach the
 * same database.
 */
#include "DemoConnection.h"

#include "platform/os/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Demo {

std::string DemoDatabaseFile(const std::string& Folder) {
    return (std::filesystem::path(Folder) / "Demo.db").string();
}

TDemoConnection DemoConnection(const std::string& DatabaseFile, const std::string& OdbcDriver) {
    // Made absolute so the connection does not depend on the working directory at the time it is
    // opened.
    const std::string file = std::filesystem::absolute(DatabaseFile).string();
#ifdef _WIN32
    // On Windows an empty argument falls back to kDemoOdbcDriver, so the sqlite branch below is
    // never taken there.
    const std::string driver = OdbcDriver.empty() ? kDemoOdbcDriver : OdbcDriver;
#else
    const std::string& driver = OdbcDriver;
#endif
    if (driver.empty()) {
        return {"sqlite", "", file};
    }
    // The ODBC driver gets the path as HostFileName gives it, while SQLite's own driver gets the
    // absolute path unchanged.
    return {"odbc", driver, HostFileName(file)};
}

void Connect(TSQLConnection& Target, const TDemoConnection& Connection) {
    Target.SetDriverName(Connection.DriverName);
    // The OdbcDriver parameter is set only for ODBC connections; for "sqlite" only the driver name
    // and Database are set.
    if (!Connection.OdbcDriver.empty()) {
        Target.Params().SetValues("OdbcDriver", Connection.OdbcDriver);
    }
    Target.Params().SetValues("Database", Connection.Database);
    Target.Open();
}

void WriteConnectionSettings(const std::string& Folder, const TDemoConnection& Connection) {
    const std::filesystem::path path = std::filesystem::path(Folder) / "UserId.Sys";
    // Binary mode keeps the CRLF line ends exactly as written, and trunc replaces any earlier
    // settings.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "[Database]\r\n"
         << "Driver=" << Connection.DriverName << "\r\n";
    if (!Connection.OdbcDriver.empty()) {
        file << "OdbcDriver=" << Connection.OdbcDriver << "\r\n";
    }
    file << "ServerName=(local)\r\n"
         << "DatabaseName=" << Connection.Database << "\r\n";
    // Checked once after all the writes, so a failure to open the file and a failure to write it
    // both end here.
    if (!file) {
        throw std::runtime_error("Cannot write " + path.string());
    }
}

} // namespace Demo
