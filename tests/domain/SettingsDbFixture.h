#pragma once
// The settings tables on a real SQLite database, with a reader of single values that uses a
// connection of its own (another workstation's view). POSIX only.

#include <sqlite3.h>

#include <string>

#include "DomainDbFixture.h"

class SettingsDbTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"HotelSetup", "HotelSetupValue", "HotelSetupValueXTab", "HotelSetupLog", "LogCorvane",
                      "HotelSetup_DefaultValues", "System"});
    }

    // The first column of the first row as text; "<none>" without a row, "<null>" for NULL.
    std::string Scalar(const std::string& ASql) const {
        sqlite3* db = nullptr;
        sqlite3_open(FDatabase.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        std::string result = "<error>";
        if (sqlite3_prepare_v2(db, ASql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            if (sqlite3_step(stmt) != SQLITE_ROW)
                result = "<none>";
            else if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
                result = "<null>";
            else
                result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return result;
    }

    // A HotelSetup row; its number.
    int AddSetupRow(const std::string& ASearchKey, const std::string& AKeyValue) {
        RunOnDatabase("INSERT INTO HotelSetup (SEARCHKEY, KeyValue, LabelName, TextValue) VALUES ('" +
                      ASearchKey + "', '" + AKeyValue + "', 'label', 'text')");
        return std::stoi(Scalar("SELECT max(HotelSetUpNumber) FROM HotelSetup"));
    }

    // A per-hotel value of setting row ANumber for hotel ACustomer.
    void AddHotelValue(int ANumber, int ACustomer, const std::string& AValue) {
        RunOnDatabase("INSERT INTO HotelSetupValue (KeyValue) VALUES ('" + AValue + "')");
        RunOnDatabase(
            "INSERT INTO HotelSetupValueXTab (HotelSetupNumber, CustomerNumber, FK_ValueNumber) VALUES (" +
            std::to_string(ANumber) + ", " + std::to_string(ACustomer) +
            ", (SELECT max(PK_ValueNumber) FROM HotelSetupValue))");
    }
};
