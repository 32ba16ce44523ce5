#pragma once
// A real SQLite database with some of the catalogue's tables, created from the generated DDL, on
// the framework's unit start-up and state pool (see DbStateFixture.h). POSIX only.

#include <initializer_list>
#include <string>
#include <string_view>

#include "../framework/DbStateFixture.h"
#include "platform/rtl/SysUtils.h"
#include "schema/SchemaDDL.h"

class DomainDbTest : public DbStateTest {
protected:
    // Creates the catalogue's tables ATables (names compared ignoring case, as the server does) as
    // the generated SQLite DDL defines them, except that
    // required columns accept NULL, so that a test's rows name only the columns it reads.
    void CreateTables(std::initializer_list<std::string_view> ATables) {
        for (std::string_view table : ATables) {
            const std::string head = "CREATE TABLE \"dbo\".\"" + std::string(table) + "\" (";
            bool found = false;
            for (std::string_view statement : SchemaDDL::SQLiteStatements()) {
                if (SameText(std::string(statement.substr(0, head.size())), head)) {
                    // The database file is the main schema here.
                    std::string body(statement.substr(head.size()));
                    for (size_t at = body.find(" NOT NULL"); at != std::string::npos;
                         at = body.find(" NOT NULL"))
                        body.erase(at, 9);
                    RunOnDatabase("CREATE TABLE \"" + std::string(table) + "\" (" + body);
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
