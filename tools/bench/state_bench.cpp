// Times the pooled connection states and the base query against the same work done directly on
// SQLite's C API, on one database in a temporary folder. Run by hand; prints figures per second.

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "framework/data/BaseX.h"
#include "framework/data/Poolable.h"
#include "framework/data/PoolableState.h"
#include "framework/units/FrameworkUnits.h"
#include "framework/util/UnitController.h"

namespace {

// Each row's Kind is its Id modulo kKinds, so every kind has 20 / 4 = 5 rows (kind 0 holds Ids 4,
// 8, 12, 16 and 20).
constexpr int kRows = 20;
constexpr int kKinds = 4;

// Runs the work AIterations times on the steady clock and divides the count by the elapsed
// seconds; for example, 20000 runs in 0.5 s give 40000 per second.
double PerSecond(int AIterations, const std::function<void()>& AWork) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < AIterations; ++i)
        AWork();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return AIterations / took.count();
}

void CreateDatabase(const std::string& APath) {
    sqlite3* db = nullptr;
    sqlite3_open(APath.c_str(), &db);
    std::string sql = "CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name TEXT, Kind INTEGER);";
    for (int i = 1; i <= kRows; ++i)
        sql += "INSERT INTO Items VALUES (" + std::to_string(i) + ", 'Item " + std::to_string(i) + "', " +
               std::to_string(i % kKinds) + ");";
    // All 21 statements run in one call on one connection; the connection is closed before the
    // framework opens the file.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Reads the rows of one kind through a query on the state.
long ReadThroughQuery(TBaseQuery& AQuery, int AKind) {
    // Closed first so the new Kind value takes effect when the query is opened again.
    AQuery.Close();
    AQuery.Params().ParamByName("Kind").SetAsInteger(AKind);
    AQuery.Open();
    long sum = 0;
    while (!AQuery.Eof()) {
        // Adding each Id and the length of each Name makes the rows' contents feed the printed
        // checksum, so the reads produce a result that is used.
        sum += AQuery.Fields()[0].AsInteger() + static_cast<long>(AQuery.Fields()[1].AsString().size());
        AQuery.Next();
    }
    return sum;
}

long ReadThroughSqlite(sqlite3_stmt* AStatement, int AKind) {
    sqlite3_bind_int(AStatement, 1, AKind);
    long sum = 0;
    while (sqlite3_step(AStatement) == SQLITE_ROW)
        sum += sqlite3_column_int(AStatement, 0) +
               static_cast<long>(
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(AStatement, 1))).size());
    // Reset makes the statement ready to run again; the next call rebinds parameter 1 before
    // stepping, so each call starts with its own kind.
    sqlite3_reset(AStatement);
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    // The first argument sets the iteration count for every phase; without it, each phase runs
    // 20000 times.
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvane-state-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string database = (folder / "bench.db").string();
    const std::string settings = (folder / "UserId.Sys").string();
    CreateDatabase(database);
    // The settings file names the database the state pool connects to, so it must exist before
    // Init is called below.
    std::ofstream(settings) << "[Database]\nDriver=sqlite\nServerName=(local)\nDatabaseName=" << database
                            << "\n";

    TUnitSequence units;
    AddFrameworkUtilityUnits(units);
    AddFrameworkQueryUnits(units);
    // The framework's units start before the pool is initialised and are shut down only after
    // every phase is done.
    units.Startup();
    GetStatePool()->Init(TPoolType::ptNormal, settings, "");
    const char* const select = "SELECT Id, Name FROM Items WHERE Kind = :Kind";

    long checksum = 0;
    // Times only getting a state and dropping it again, with no query.
    const double getDrop = PerSecond(iterations, [] {
        TXState* state = TXState::Get("Bench", nullptr, false, false);
        TXState::Drop(state, true, false);
    });

    TXState* state = TXState::Get("Bench", nullptr, false, false);
    // One query stays bound to one state for the whole phase, so this measures only reopening and
    // reading.
    TBaseQuery query(nullptr, state);
    query.SQL().SetText(select);
    // The kind counter runs on across all three reading phases, cycling through the four kinds in
    // each.
    int kind = 0;
    const double queryRate =
        PerSecond(iterations, [&] { checksum += ReadThroughQuery(query, kind++ % kKinds); });
    query.Close();
    TXState::Drop(state, true, false);

    // Each iteration repeats the whole path a caller takes: get a state, build and run a query,
    // close it and drop the state.
    const double wholeRoad = PerSecond(iterations, [&] {
        TXState* named = TXState::Get("Bench", nullptr, false, false);
        TBaseQuery perCall(nullptr, named);
        perCall.SQL().SetText(select);
        checksum += ReadThroughQuery(perCall, kind++ % kKinds);
        perCall.Close();
        TXState::Drop(named, true, false);
    });

    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    // The same select with a positional placeholder, prepared once for the whole phase, as the
    // baseline for the framework's figures.
    sqlite3_prepare_v2(db, "SELECT Id, Name FROM Items WHERE Kind = ?", -1, &statement, nullptr);
    const double rawRate =
        PerSecond(iterations, [&] { checksum += ReadThroughSqlite(statement, kind++ % kKinds); });
    sqlite3_finalize(statement);
    sqlite3_close(db);

    units.Shutdown();
    std::filesystem::remove_all(folder);

    std::printf("iterations                         %d (rows per query: %d)\n", iterations, kRows / kKinds);
    std::printf("state get + drop                   %12.0f /s\n", getDrop);
    std::printf("query open + read (bound state)    %12.0f /s\n", queryRate);
    std::printf("get + query + read + drop          %12.0f /s\n", wholeRoad);
    std::printf("SQLite C API prepare-once + read   %12.0f /s\n", rawRate);
    // Ratios above 1 mean the direct C API reads are that many times faster than the framework's
    // path.
    std::printf("ratio C API / query                %12.2f\n", rawRate / queryRate);
    std::printf("ratio C API / get+query+drop       %12.2f\n", rawRate / wholeRoad);
    std::printf("(checksum %ld)\n", checksum);
    return 0;
}
