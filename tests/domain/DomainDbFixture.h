#pragma once
// A real SQLite database with some of the catalogue's tables, created from the generated DDL, on
// the framework's unit start-up and state pool (see DbStateFixture.h). POSIX only.

#include <initializer_list>
#include <string>
#include <string_view>

#include "../framework/DbStateFixture.h"
#include "schema/SchemaDDL.h"

class DomainDbTest : public DbStateTest {
protected:
    // Creates the catalogue's tables ATables as the generated SQLite DDL defines them.
    void CreateTables(std::initializer_list<std::string_view> ATables) {
        for (std::string_view table : ATables) {
            const std::string head = "CREATE TABLE \"dbo\".\"" + std::string(table) + "\" (";
            bool found = false;
            for (std::string_view statement : SchemaDDL::SQLiteStatements()) {
                if (statement.substr(0, head.size()) == head) {
                    // The database file is the main schema here.
                    RunOnDatabase("CREATE TABLE \"" + std::string(table) + "\" (" +
                                  std::string(statement.substr(head.size())));
                    found = true;
                }
            }
            ASSERT_TRUE(found) << table;
        }
    }

    // A writeable pooled state reserved for the test.
    TXState* Writer() {
        if (FWriter == nullptr)
            FWriter = TXState::Get("Writer", nullptr, false, true);
        return FWriter;
    }

    // Records what the default state's connection is sent from now on.
    TRecordingDriver& RecordDefaultState() {
        return TRecordingDriver::Install(*TXState::GetDefaultState()->SQLConnection());
    }

private:
    TXState* FWriter = nullptr;
};
