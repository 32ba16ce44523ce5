// The cash register journal's statement: the period of whole days, one block per event, the
// filters of each list in the events it applies to, and lists refused before the statement is
// touched.

#include <gtest/gtest.h>

#include <string>

#include "DomainDbFixture.h"
#include "domain/entities/CashBoxFX.h"

namespace {

// Counts overlapping hits too, since each search restarts one character past the last hit.
size_t Occurrences(const std::string& AText, const std::string& APart) {
    size_t count = 0;
    for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1))
        ++count;
    return count;
}

class CashRegisterJournalTest : public DomainDbTest {};

// Each of the five lists filters a different share of the eleven UNION-ed event blocks, appearing
// in 11, 3, 4, 1 and 2 blocks. A single day runs from 00:00:00:000 to 23:59:59:997.
TEST_F(CashRegisterJournalTest, EachListFiltersTheEventsItAppliesTo) {
    TCashBoxFX journal(nullptr);
    const TDateTime day = EncodeDate(2026, 3, 5);
    journal.SelectForJournalReport(day, day, "12", "34", "56", "78", "90");
    const std::string text = journal.SelectSQL().Text();
    EXPECT_EQ(journal.SelectSQL()[0], "/*TCashBoxFX.SelectForJournalReport*/");
    EXPECT_EQ(Occurrences(text, "\r\nUNION\r\n"), 10u);
    EXPECT_EQ(Occurrences(text, "*/SELECT \r\n"), 11u);
    EXPECT_NE(text.find("BETWEEN CONVERT(DATETIME, '20260305 00:00:00:000') AND CONVERT(DATETIME, '20260305 "
                        "23:59:59:997')"),
              std::string::npos);
    struct TCase {
        std::string List;
        size_t Events;
    };
    for (const TCase& c : {TCase{"IN (12)", 11}, TCase{"IN (34)", 3}, TCase{"IN (56)", 4},
                           TCase{"IN (78)", 1}, TCase{"IN (90)", 2}})
        EXPECT_EQ(Occurrences(text, c.List), c.Events) << c.List;
    EXPECT_EQ(journal.SelectSQL()[journal.SelectSQL().Count() - 1],
              "ORDER BY LineDate, FolioNumber, BillNumber, Waregroup, TextOverwrite, CashRegisterMarking");

    // Empty lists add no IN filter, and an end date one day later moves the upper bound to
    // 20260306 23:59:59:997.
    journal.SelectForJournalReport(day, day + 1, "", "", "", "", "");
    const std::string unfiltered = journal.SelectSQL().Text();
    EXPECT_EQ(Occurrences(unfiltered, "CustomerNumber IN ("), 0u);
    EXPECT_EQ(Occurrences(unfiltered, "WareNumber IN ("), 0u);
    EXPECT_EQ(Occurrences(unfiltered, "ProductNumber IN ("), 0u);
    EXPECT_NE(unfiltered.find("'20260306 23:59:59:997'"), std::string::npos);
}

// For each list position in turn, an element that is not an integer throws EConvertError and
// leaves the earlier statement text untouched.
TEST_F(CashRegisterJournalTest, AListElementThatIsNoIntegerLeavesTheStatementAsItWas) {
    TCashBoxFX journal(nullptr);
    const TDateTime day = EncodeDate(2026, 3, 5);
    journal.SelectForJournalReport(day, day, "1", "", "", "", "");
    const std::string before = journal.SelectSQL().Text();
    for (int list = 0; list < 5; ++list) {
        std::string lists[5];
        lists[list] = "1,2) OR (1=1";
        EXPECT_THROW(
            journal.SelectForJournalReport(day, day, lists[0], lists[1], lists[2], lists[3], lists[4]),
            EConvertError)
            << list;
        EXPECT_EQ(journal.SelectSQL().Text(), before) << list;
    }
}

TEST_F(CashRegisterJournalTest, TheStatementIsSentAsBuilt) {
    TRecordingDriver& sent = RecordDefaultState();
    TCashBoxFX journal(nullptr);
    journal.SelectForJournalReport(EncodeDate(2026, 3, 5), EncodeDate(2026, 3, 5), "", "", "", "", "");
    try {
        journal.Open();
    } catch (const std::exception&) {
        // The server's functions and audit tables are not in this database.
    }
    // The statement counts as sent when any recorded text starts with the method's marker comment.
    bool found = false;
    for (const std::string& text : sent.Texts)
        found = found || text.rfind("/*TCashBoxFX.SelectForJournalReport*/", 0) == 0;
    EXPECT_TRUE(found);
}

} // namespace
