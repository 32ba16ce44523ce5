/*
 * Gives each database test a fresh SQLite file with an Items table, a settings file that points
 * the state pool at it, started units and a reconnect observer. TearDown removes these again in
 * reverse order. SetUp writes the database and the settings before Startup and the pool's Init,
 * since Init is given the settings file path. TRecordingDriver wraps a connection's driver so
 * tests can count the SQL texts it receives, and it can still inject faults.
 */
#pragma once
// A real SQLite database and a settings file in a temporary folder, a fresh unit start-up for
// each test, and an observer of message 40 that allows reconnects (as the product's terminal
// observer does while no night audit runs). For POSIX builds, where the embedded driver exists.

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/BaseX.h"
#include "framework/data/DBState.h"
#include "framework/data/Poolable.h"
#include "framework/data/PoolableState.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "framework/util/UnitController.h"
#include "platform/db/DbFaultInjector.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "support/Messages.h"
#include "support/Reconnects.h"
#include "support/TestUnits.h"

// A fault injector that also keeps every text sent to the database.
class TRecordingDriver : public TDbFaultInjector {
public:
    using TDbFaultInjector::TDbFaultInjector;

    // The returned reference points at the wrapper that the connection now owns through
    // WrapDriver. It stays valid only while that connection keeps the wrapper.
    static TRecordingDriver& Install(TSQLConnection& AConnection) {
        TRecordingDriver* installed = nullptr;
        AConnection.WrapDriver([&](std::unique_ptr<IDbDriverConnection> inner) {
            auto driver = std::make_unique<TRecordingDriver>(std::move(inner));
            installed = driver.get();
            return driver;
        });
        return *installed;
    }

    // Direct and prepared statements are both recorded, in the order sent, before being passed on
    // to the fault injector.
    int64_t ExecuteDirect(const std::string& sql) override {
        Texts.push_back(sql);
        return TDbFaultInjector::ExecuteDirect(sql);
    }
    std::unique_ptr<IDbDriverCommand> Prepare(const std::string& sql) override {
        Texts.push_back(sql);
        return TDbFaultInjector::Prepare(sql);
    }
    // Counts the texts that contain AText as a substring. A text that contains it twice still
    // counts once.
    int CountContaining(const std::string& AText) const {
        int n = 0;
        for (const std::string& t : Texts)
            if (t.find(AText) != std::string::npos)
                ++n;
        return n;
    }

    std::vector<std::string> Texts;
};

class DbStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        FTemp = std::make_unique<TTempDir>("corvane-state-");
        FFolder = FTemp->Path();
        FDatabase = (FFolder / "hotel.db").string();
        // The table is created before any pooled connection opens, so every state can see it.
        RunOnDatabase("CREATE TABLE Items (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)");
        FSettings = (FFolder / "UserId.Sys").string();
        WriteSettings("[Database]\nDriver=sqlite\nServerName=(local)\nDatabaseName=" + FDatabase +
                      "\nUserName=sa\nPassWord=pw\n[Export]\nFolder=C:\\Export\n");
        TestUnits().Startup();
        ASSERT_NE(GetStatePool(), nullptr);
        GetStatePool()->Init(TPoolType::ptNormal, FSettings, "");
        // The observer reads FReconnectAnswer each time it is asked, so a test may change the
        // answer after SetUp.
        FAllowReconnect = AnswerReconnects([this] { return FReconnectAnswer; });
    }

    void TearDown() override {
        // The observer is dropped before Shutdown, and the temporary folder is removed last, after
        // the units have stopped.
        FAllowReconnect.reset();
        TestUnits().Shutdown();
        ResetClock();
        FTemp.reset();
    }

    void WriteSettings(const std::string& AText) const {
        // Replaces the whole settings file with AText.
        std::ofstream(FSettings, std::ios::binary) << AText;
    }

    void RunOnDatabase(const std::string& ASql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(FDatabase.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, ASql.c_str(), nullptr, nullptr, &error);
        const std::string message = error == nullptr ? "" : error;
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    // Rows of Items as seen by another connection.
    int CountItems() const {
        sqlite3* db = nullptr;
        sqlite3_open(FDatabase.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Items", -1, &stmt, nullptr);
        // Returns -1 when the query yields no row, for instance when the open or prepare failed.
        const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return count;
    }

    static void SetTime(int AHour, int AMinute, int ASecond) {
        // Fixes the clock at the given time on a fixed day. TearDown undoes this through
        // ResetClock.
        const TDateTime at = EncodeDate(2026, 3, 2) + EncodeTime(AHour, AMinute, ASecond, 0);
        SetClock([at] { return at; });
    }

    std::unique_ptr<TTempDir> FTemp;
    std::filesystem::path FFolder;
    std::string FDatabase;
    std::string FSettings;
    bool FReconnectAnswer = true;
    std::unique_ptr<TzoObserver> FAllowReconnect;
};
