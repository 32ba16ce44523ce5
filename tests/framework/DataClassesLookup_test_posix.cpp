/*
 * Covers AddLookup on a table definition against a SQLite file in a temporary folder. The lookup
 * attribute takes its data type and size from the result column of the open lookup dataset. It
 * keeps the key and result names, is marked with the table name "virtuel", and points at that
 * dataset. A result column the dataset lacks raises an Exception.
 */
#include "support/SqliteFile.h"
#include <gtest/gtest.h>

#include "framework/data/DataClasses.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

TEST(TTableDefLookup, TakesTheResultColumnsTypeAndSize) {
    TTempDir folder;
    CreateDatabaseFile(folder.Path() / "lookup.db");
    TSQLConnection connection;
    connection.SetDriverName("sqlite");
    connection.Params().SetValues("Database", (folder.Path() / "lookup.db").string());
    connection.Open();
    connection.ExecuteDirect("CREATE TABLE Countries (CountryCode VARCHAR(3), Name VARCHAR(40))");
    TSQLQuery countries;
    countries.SetSQLConnection(&connection);
    countries.SQL().Add("SELECT CountryCode, Name FROM Countries");
    countries.Open();

    TTableDef customer;
    customer.Add("CountryCode", ftString, 3, false, true, false, 0, 0, "", "", "", "");
    TAttribute& lookup = customer.AddLookup("CountryName", countries, "CountryCode", "CountryCode", "Name");
    // The added attribute is found again by its name in lower case.
    EXPECT_EQ(&lookup, &customer.Item("countryname"));
    EXPECT_EQ(lookup.DataType, countries.FieldByName("Name").DataType());
    EXPECT_EQ(lookup.FieldSize, countries.FieldByName("Name").Size());
    EXPECT_EQ(lookup.FTableName, "virtuel");
    EXPECT_EQ(lookup.ResultField, "Name");
    EXPECT_EQ(lookup.KeyNames, "CountryCode");
    EXPECT_EQ(lookup.BasicTab, &countries);
    EXPECT_TRUE(lookup.Visible);
    EXPECT_FALSE(lookup.Original || lookup.Required || lookup.KeyField);
    // NoSuchColumn is not a field of the open dataset, so adding the lookup fails.
    EXPECT_THROW(customer.AddLookup("X", countries, "CountryCode", "CountryCode", "NoSuchColumn"), Exception);
}
