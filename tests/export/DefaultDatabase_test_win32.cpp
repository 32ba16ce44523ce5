// The database of the library's default state on Windows: a folder with UserId.Sys, named by
// CORVANE_HOME, whose database SQLite's ODBC driver (registered as "SQLite3") holds.

#include "ExportFixture.h"
#include "platform/os/FileSystem.h"

#include "platform/db/SqlConnection.h"

#include <cstdlib>

namespace {

class TDefaultDatabase : public ::testing::Environment {
public:
    void SetUp() override {
        Temp = std::make_unique<TTempDir>("ledrix-default-");
        Dir = Temp->Path();
        const std::string file = HostFileName((Dir / "Default.db").string());
        std::ofstream settings(Dir / "UserId.Sys", std::ios::binary);
        settings << "[Database]\r\nDriver=odbc\r\nOdbcDriver=SQLite3\r\nServerName=(local)\r\nDatabaseName="
                 << file << "\r\n";
        settings.close();
        TSQLConnection connection;
        connection.SetDriverName("odbc");
        connection.Params().SetValues("OdbcDriver", "SQLite3");
        connection.Params().SetValues("Database", file);
        connection.ExecuteDirect(kTransactionsTable);
        connection.Close();
        ASSERT_EQ(_putenv_s("CORVANE_HOME", Dir.string().c_str()), 0);
    }
    void TearDown() override { Temp.reset(); }

    std::unique_ptr<TTempDir> Temp;
    std::filesystem::path Dir;
};

[[maybe_unused]] ::testing::Environment* const DefaultDatabase =
    ::testing::AddGlobalTestEnvironment(new TDefaultDatabase);

} // namespace
