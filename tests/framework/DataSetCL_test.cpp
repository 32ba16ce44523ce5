/*
 * Checks the dataset helpers of TTDataSet against in-memory rows datasets. They cover
 * case-insensitive field checks, filling string lists with texts and keys, CSV export, reordering
 * a list by a dataset, concatenating field values, blob transfers through streams, and the
 * field-exists cache. Most tests share the three-room table the fixture opens, whose odd values
 * (an empty code, a Null floor, a non-ASCII code and a four-digit floor) drive the edge cases.
 * List results are compared as text and object pairs, so the stored keys are checked along with
 * the shown text.
 */
#include <gtest/gtest.h>

#include "framework/data/DataSetCL.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceStrings.h"
#include "tests/framework/RowsDataSet.h"

namespace {

// One list line, with its object pointer read back as an integer, so expected lists can be written
// as literals and compared with the defaulted equality.
struct TEntry {
    std::string Text;
    intptr_t Object;
    bool operator==(const TEntry&) const = default;
};

// Reads every line of a list in order, turning each line's object into an integer.
std::vector<TEntry> EntriesOf(const TStrings& AList) {
    std::vector<TEntry> entries;
    for (int i = 0; i < AList.Count(); ++i)
        entries.push_back({AList[i], ObjectToInteger(AList.Objects(i))});
    return entries;
}

// Lets gtest print an entry as its text and number.
void PrintTo(const TEntry& AEntry, std::ostream* os) {
    *os << "{" << AEntry.Text << ", " << AEntry.Object << "}";
}

// Rooms: Id, Code, Name, Floor.
class DataSetCL : public ::testing::Test {
protected:
    // Opens the rooms in the constructor, so every test starts on the first row.
    DataSetCL()
        : rooms({{"Id", ftInteger}, {"Code", ftString}, {"Name", ftString}, {"Floor", ftSmallint}},
                {{10, "S", "Single", 7}, {20, "", "Double", Null()}, {30, "ÆB", "Suite", 1234}}) {
        rooms.Open();
    }

    TRowsDataSet rooms;
};

TEST_F(DataSetCL, FieldTestsIgnoreCase) {
    // Field names match regardless of case, whether looked up among the fields or among the field
    // definitions.
    EXPECT_TRUE(TTDataSet::CheckIfFieldExists("NAME", rooms));
    EXPECT_TRUE(TTDataSet::CheckIfFieldDefExists("floor", rooms));
    EXPECT_FALSE(TTDataSet::CheckIfFieldExists("Price", rooms));
    EXPECT_FALSE(TTDataSet::CheckIfFieldDefExists("Price", rooms));
}

// Without a key every object is 0. A character key stores a code's first character, and the room
// with an empty code gets no line at all. With a sort field the floor is right-aligned in three
// places and cut to three, so 7 gives "  7", 1234 gives "123" and the Null floor three blanks. The
// second field follows the name after a space.
TEST_F(DataSetCL, ToStringsFillsEntriesByKindOfKey) {
    const struct {
        const char* Name;
        std::string Key;
        bool CharKey;
        std::string Sort, Result2;
        std::vector<TEntry> Expected;
    } cases[] = {
        {"integer key", "Id", false, "", "", {{"Single", 10}, {"Double", 20}, {"Suite", 30}}},
        {"no key", "", false, "", "", {{"Single", 0}, {"Double", 0}, {"Suite", 0}}},
        {"character key", "Code", true, "", "", {{"Single", 'S'}, {"Suite", 0xC6}}},
        {"sort and second field",
         "Id",
         false,
         "Floor",
         "Code",
         {{"  7. Single S", 10}, {"   . Double ", 20}, {"123. Suite ÆB", 30}}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.Add("old");
        // With both flags set the old line is gone and the walk starts at the first row, even
        // though the previous case left the dataset at Eof.
        TTDataSet::ToStrings(rooms, c.Key, "Name", list, true, true, c.CharKey, c.Sort, c.Result2, {});
        EXPECT_EQ(EntriesOf(list), c.Expected) << c.Name;
        EXPECT_TRUE(rooms.Eof()) << c.Name;
    }
}

TEST_F(DataSetCL, ToStringsPutsSpecialEntriesFirstAndCanKeepTheList) {
    SetResourceTranslation("DataSetCL.All", "<Alle>");
    TStringList list;
    list.Add("old");
    rooms.Next();
    // With both flags off, the old line stays and the walk starts at the current row, the second,
    // so Single is missing. The special entries come first, None with -1 before All with -4,
    // whatever order they are passed in. Only All carries the translation set above.
    TTDataSet::ToStrings(rooms, "Id", "Name", list, false, false, false, "", "", {eqastAll, eqastNone});
    ClearResourceTranslations();
    EXPECT_EQ(
        EntriesOf(list),
        (std::vector<TEntry>{{"old", 0}, {"<None>", -1}, {"<Alle>", -4}, {"Double", 20}, {"Suite", 30}}));
    // The update bracket around the filling is balanced, so the list ends with no update pending.
    EXPECT_EQ(list.UpdateCount(), 0);

    // ToStringList hands the caller a new list. With its flag set it reads from the first row,
    // although the dataset was left at Eof.
    const std::unique_ptr<TStringList> all = TTDataSet::ToStringList(rooms, "Id", "Name", true);
    EXPECT_EQ(EntriesOf(*all), (std::vector<TEntry>{{"Single", 10}, {"Double", 20}, {"Suite", 30}}));
}

TEST_F(DataSetCL, ToStringsLeavesTheUpdateStateOnAnUnknownField) {
    TStringList list;
    // The unknown field raises only after the list has entered its update state, yet the count is
    // back at zero, so the error path closes the bracket too.
    EXPECT_THROW(TTDataSet::ToStrings(rooms, "Id", "Price", list, true, true, false, "", "", {}),
                 EDatabaseError);
    EXPECT_EQ(list.UpdateCount(), 0);
}

TEST_F(DataSetCL, ClosedDatasetsGiveNothing) {
    rooms.Close();
    TStringList list;
    // A closed dataset adds no lines, not even the requested All entry, and the text helpers give
    // an empty string.
    TTDataSet::ToStrings(rooms, "Id", "Name", list, true, true, false, "", "", {eqastAll});
    TTDataSet::ToCSVFieldStrings(rooms, list, ";");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(TTDataSet::ToString(rooms, "Name"), "");
    EXPECT_EQ(TTDataSet::ToStringByHelper(rooms, rooms, "Id", "Id", "Name"), "");
}

// Only the Id, Name, Active and Seats columns are exported; the memo and FMTBcd columns are left
// out. A Null boolean is written as False, a Null word as nothing, and a value holding the
// separator is written as it stands.
TEST(DataSetCLExport, ToCSVFieldStringsWritesTheExportedColumnsFromTheCurrentRow) {
    TRowsDataSet data(
        {{"Id", ftAutoInc},
         {"Name", ftWideString},
         {"Note", ftMemo},
         {"Active", ftBoolean},
         {"Price", ftFMTBcd},
         {"Seats", ftWord}},
        {{1, " Ann ", "x", true, 1, 2}, {2, "Bo;b", "y", Null(), 1, Null()}, {3, "C", "z", false, 1, 4}});
    data.Open();
    data.Next();
    TStringList list;
    list.Add("kept");
    // The header and the rows are appended after the kept line, starting at the current row, the
    // second.
    TTDataSet::ToCSVFieldStrings(data, list, ";");
    EXPECT_EQ(EntriesOf(list),
              (std::vector<TEntry>{
                  {"kept", 0}, {"Id;Name;Active;Seats", 0}, {"2;Bo;b;False;", 0}, {"3;C;False;4", 0}}));
    EXPECT_TRUE(data.Eof());

    // At Eof nothing is added, not even the header line.
    TTDataSet::ToCSVFieldStrings(data, list, ";");
    EXPECT_EQ(list.Count(), 4) << "nothing after the last row";
}

TEST_F(DataSetCL, SortByDatasetPutsTheRowsEntriesFirst) {
    TRowsDataSet order({{"RoomId", ftInteger}}, {{30}, {99}, {10}, {30}});
    TStringList list;
    list.AddObject("ten", IntegerToObject(10));
    list.AddObject("five", IntegerToObject(5));
    list.AddObject("thirty", IntegerToObject(30));
    list.AddObject("thirty again", IntegerToObject(30));
    list.AddObject("six", IntegerToObject(6));
    // The order dataset is opened by the call. Each row moves the first unplaced entry with its
    // key to the next front place: 30, then 10, then the second 30. Row 99 matches nothing, and
    // the unmatched entries keep their relative order behind.
    TTDataSet::SortByDataset(order, list, "RoomId");
    EXPECT_TRUE(order.Active());
    EXPECT_EQ(
        EntriesOf(list),
        (std::vector<TEntry>{{"thirty", 30}, {"ten", 10}, {"thirty again", 30}, {"five", 5}, {"six", 6}}));
}

TEST_F(DataSetCL, SortByDatasetKeepsPlacedEntriesWhenRowsRepeat) {
    TRowsDataSet order({{"RoomId", ftInteger}}, {{10}, {10}, {20}});
    TStringList list;
    list.AddObject("ten", IntegerToObject(10));
    list.AddObject("twenty", IntegerToObject(20));
    list.AddObject("thirty", IntegerToObject(30));
    // The second row 10 finds no entry still unplaced, so ten stays where the first row put it and
    // the list is unchanged.
    TTDataSet::SortByDataset(order, list, "RoomId");
    EXPECT_EQ(EntriesOf(list), (std::vector<TEntry>{{"ten", 10}, {"twenty", 20}, {"thirty", 30}}));
}

TEST_F(DataSetCL, ToStringConcatenatesFromTheFirstRow) {
    rooms.Last();
    // Concatenation starts from the first row despite Last and uses no separator, so S, the empty
    // code and ÆB give SÆB.
    EXPECT_EQ(TTDataSet::ToString(rooms, "Code"), "SÆB");
    EXPECT_TRUE(rooms.Eof());
    EXPECT_THROW(TTDataSet::ToString(rooms, "Price"), EDatabaseError);
}

TEST_F(DataSetCL, ToStringByHelperLooksEachRowUp) {
    TRowsDataSet bookings({{"RoomId", ftInteger}}, {{30}, {40}, {10}, {Null()}, {30}});
    bookings.Open();
    TRowsDataSet withNullKey({{"Id", ftInteger}, {"Name", ftString}}, {{Null(), "nobody"}, {10, "ten"}});
    withNullKey.Open();
    // Each booking's RoomId is looked up by Id in rooms: 30 gives Suite, 40 and the Null key give
    // nothing, 10 gives Single and 30 Suite again.
    EXPECT_EQ(TTDataSet::ToStringByHelper(bookings, rooms, "RoomId", "Id", "Name"), "SuiteSingleSuite");
    EXPECT_EQ(rooms.FieldByName("Id").AsInteger(), 30) << "the helper stays on the last match";
    // The Null key matches no row, not even one whose Id is Null as well.
    EXPECT_EQ(TTDataSet::ToStringByHelper(bookings, withNullKey, "RoomId", "Id", "Name"), "ten")
        << "a Null key matches no row";
}

TEST(DataSetCLBlob, TextRoundTripThroughAStream) {
    TRowsDataSet notes({{"Body", ftMemo}, {"Copy", ftBlob}, {"Id", ftInteger}},
                       {{"Bøf\r\nmed løg", Null(), 1}});
    notes.Open();
    TField& body = notes.FieldByName("Body");
    TField& copy = notes.FieldByName("Copy");

    TMemoryStream stream;
    // A null field or a null stream makes either direction answer false.
    EXPECT_FALSE(TTDataSet::LoadFromBlob(nullptr, &stream));
    EXPECT_FALSE(TTDataSet::LoadFromBlob(&body, nullptr));
    EXPECT_FALSE(TTDataSet::SaveToBlob(nullptr, &body));
    EXPECT_FALSE(TTDataSet::SaveToBlob(&stream, nullptr));

    // The field's text is written into the stream as UTF-8 bytes, and the stream is rewound to 0.
    ASSERT_TRUE(TTDataSet::LoadFromBlob(&body, &stream));
    EXPECT_EQ(stream.Position(), 0u);
    EXPECT_EQ(stream.Size(), std::string("Bøf\r\nmed løg").size());
    body.SetAsString("changed");
    stream.SetPosition(5);
    // The save reads the stream from its start whatever its position, so the whole text comes back
    // rather than the part after byte 5.
    ASSERT_TRUE(TTDataSet::SaveToBlob(&stream, &body));
    EXPECT_EQ(body.AsString(), "Bøf\r\nmed løg") << "the whole stream is read";

    EXPECT_TRUE(TTDataSet::CopyBlob(body, copy));
    EXPECT_EQ(copy.AsString(), "Bøf\r\nmed løg");
    // Copying to or from a non-blob field raises EInvalidCast in either direction.
    EXPECT_THROW(TTDataSet::CopyBlob(body, notes.FieldByName("Id")), EInvalidCast);
    EXPECT_THROW(TTDataSet::CopyBlob(notes.FieldByName("Id"), copy), EInvalidCast);
}

TEST(FieldExistsSQLCache, FirstEntryAnswersIgnoringCase) {
    TTDataSet::TFieldExistsSQLCache cache;
    // Before any AddField, every pair answers fessNotInCache.
    EXPECT_EQ(cache.Check("Name", "Rooms"), TTDataSet::fessNotInCache);
    cache.AddField("Name", "Rooms", true);
    cache.AddField("Gæst", "Rooms", false);
    // The first entry for a pair wins regardless of case, so this later false entry for Name in
    // Rooms is ignored.
    cache.AddField("NAME", "rooms", false);
    EXPECT_EQ(cache.Check("name", "ROOMS"), TTDataSet::fessAlive);
    // The case-insensitive match reaches the non-ASCII letter as well.
    EXPECT_EQ(cache.Check("GÆST", "rooms"), TTDataSet::fessDead);
    EXPECT_EQ(cache.Check("Name", "Guests"), TTDataSet::fessNotInCache);
    // Field and table are not interchangeable: the swapped pair is a miss.
    EXPECT_EQ(cache.Check("Rooms", "Name"), TTDataSet::fessNotInCache);
}

} // namespace
