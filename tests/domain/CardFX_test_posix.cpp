// Cards and the personnel's card links on a real SQLite database, and the texts they send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/entities/CardFX.h"

namespace {

// Fixture over SQLite with the five tables that the card functions read. It seeds three users and
// three cards whose links cover a live login card, a card of a disabled type and a deleted link.
class CardFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"Card", "CardType", "CardTypeXTab", "PersonnelCardXTab", "Personel"});
        // Card 1 is user 7's login card, card 2 user 8's card of a disabled type, card 3 user 9's
        // by a deleted link.
        RunOnDatabase(
            "INSERT INTO Personel (UserIDNumber, UserIDCode, Passwd) VALUES (7, 'anna', 'secret'), "
            "(8, 'bo', 'x'), (9, 'carl', 'y');"
            "INSERT INTO Card (PK_Card, CardString, LogNumber) VALUES (1, 'LOGIN-1', 10), "
            "(2, 'LOGIN-2', 11), (3, 'LOGIN-3', 12);"
            "INSERT INTO CardType (PK_CardType, Type, Enabled) VALUES (1, 4, 1), (2, 4, 0);"
            "INSERT INTO CardTypeXTab (FK_Card, FK_CardType) VALUES (1, 1), (2, 2), (3, 1);"
            "INSERT INTO PersonnelCardXTab (FK_Card, UserIDNumber, LogNumberCreate, LogNumberDelete) "
            "VALUES (1, 7, 10, NULL), (2, 8, 11, NULL), (3, 9, 12, 13)");
    }

    // The links as "user/card:create/delete;" in key order.
    std::string Links() {
        // Reads through the writer's state, the one the tests write through. IFNULL turns a NULL
        // delete number into '-', so a live link reads like 7/1:10/-;.
        TExtQuery query(nullptr, Writer());
        query.SQL().SetText("SELECT UserIDNumber, FK_Card, LogNumberCreate, IFNULL(LogNumberDelete, '-') "
                            "FROM PersonnelCardXTab ORDER BY UserIDNumber, FK_Card");
        query.Open();
        std::string rows;
        for (; !query.Eof(); query.Next())
            rows += query.Fields()[0].AsString() + "/" + query.Fields()[1].AsString() + ":" +
                    query.Fields()[2].AsString() + "/" + query.Fields()[3].AsString() + ";";
        return rows;
    }
};

TEST_F(CardFXTest, CardsAreAddedFoundAndChanged) {
    // A new card gets a key above the three seeded ones, and CardExist finds it by its text.
    const int key = TCardFX::CardAdd(Writer(), "NEW CARD", 20);
    EXPECT_GT(key, 3);
    int found = -1;
    EXPECT_TRUE(TCardFX::CardExist("NEW CARD", found));
    EXPECT_EQ(found, key);
    TCardFX::CardUpdate(Writer(), key, "CHANGED");
    std::string text = "stale";
    EXPECT_TRUE(TCardFX::GetCardString(key, text));
    EXPECT_EQ(text, "CHANGED");
    // Once the text has changed, the old text no longer matches and found is reset to 0; an
    // unknown key empties the text.
    EXPECT_FALSE(TCardFX::CardExist("NEW CARD", found));
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(TCardFX::GetCardString(99, text));
    EXPECT_EQ(text, "");
}

TEST_F(CardFXTest, ACardIsNotWrittenOnTheReadOnlyState) {
    // The default state is read-only, so CardAdd must throw rather than return normally, and no
    // card X may be stored.
    EXPECT_NE(MessageOf([] { TCardFX::CardAdd(TXState::GetDefaultState(), "X", 1); }), "no exception");
    int found = -1;
    EXPECT_FALSE(TCardFX::CardExist("X", found));
}

TEST_F(CardFXTest, TheNewestCardHoldingTheNumberIsFound) {
    // The card texts embed numbers among punctuation, LIKE wildcards, the escape character and
    // brackets, so a search by number must match these characters literally.
    RunOnDatabase("INSERT INTO Card (CardString, LogNumber) VALUES "
                  "(' x^4711?y tpbc ', 30), (' a& 4711?b TPBC ', 31), (' x^4711?y ', 32), "
                  "(' x^12%3?y tpbc ', 33), (' x^1293?y tpbc ', 34), (' x^1_3?y tpbc ', 35), "
                  "(' x^1\\3?y tpbc ', 36), (' x^[9]?y tpbc ', 37)");
    struct TCase {
        std::string Number;
        bool Found;
        std::string Text;
    };
    // '12%3' must return its own row, log 33, and not the newer '1293'; '1_3' must likewise return
    // log 35 and not '1\3'. '1%' finds nothing. '4711' expects log 31 over 30, while the log 32
    // text without 'tpbc' is not returned.
    const std::vector<TCase> cases = {
        {"4711", true, " a& 4711?b TPBC "},
        {"12%3", true, " x^12%3?y tpbc "},
        {"1293", true, " x^1293?y tpbc "},
        {"1_3", true, " x^1_3?y tpbc "},
        {"1%", false, ""},
        {"1\\3", true, " x^1\\3?y tpbc "},
        {"[9]", true, " x^[9]?y tpbc "},
        {"0000", false, ""},
    };
    for (const TCase& c : cases) {
        std::string text = "stale";
        // A miss must also clear the text from 'stale' to empty.
        EXPECT_EQ(TCardFX::GetCardStringByCardNo(c.Number, text), c.Found) << c.Number;
        EXPECT_EQ(text, c.Text) << c.Number;
    }
}

// Checks the sent text: both LIKE alternatives carry ESCAPE '\' and the newest card comes first.
TEST_F(CardFXTest, TheCardSearchSendsItsPatternsWithAnEscapeCharacter) {
    TRecordingDriver& sent = RecordDefaultState();
    std::string text;
    TCardFX::GetCardStringByCardNo("1", text);
    EXPECT_EQ(sent.CountContaining("LIKE ? ESCAPE '\\') OR (CardString LIKE ? ESCAPE '\\')"), 1)
        << sent.Texts.back();
    EXPECT_EQ(sent.CountContaining("ORDER BY LogNumber DESC"), 1) << sent.Texts.back();
}

// The cases run in order, and each expected list includes the cases before it. Adding for user 9
// and card 3 revives the deleted row with create number 41 instead of inserting a row. A delete
// only stamps a live link; otherwise nothing changes.
TEST_F(CardFXTest, LinksAreAddedRevivedAndEnded) {
    struct TCase {
        const char* What;
        bool Add;
        int User;
        int Card;
        int Log;
        std::string Links;
    };
    const std::vector<TCase> cases = {
        {"a new link", true, 7, 3, 40, "7/1:10/-;7/3:40/-;8/2:11/-;9/3:12/13;"},
        {"a deleted link revived", true, 9, 3, 41, "7/1:10/-;7/3:40/-;8/2:11/-;9/3:41/-;"},
        {"a live link ended", false, 7, 1, 42, "7/1:10/42;7/3:40/-;8/2:11/-;9/3:41/-;"},
        {"no live link: nothing", false, 7, 1, 43, "7/1:10/42;7/3:40/-;8/2:11/-;9/3:41/-;"},
        {"no link: nothing", false, 8, 1, 44, "7/1:10/42;7/3:40/-;8/2:11/-;9/3:41/-;"},
    };
    for (const TCase& c : cases) {
        if (c.Add)
            TPersonnelCardXTabFX::PersonnelCardAdd(Writer(), c.User, c.Card, c.Log);
        else
            TPersonnelCardXTabFX::PersonnelCardDelete(Writer(), c.User, c.Card, c.Log);
        EXPECT_EQ(Links(), c.Links) << c.What;
    }
}

// By card the lookup yields the user (card 1 gives 7), and by user it yields the card (user 8
// gives 2). A deleted or missing link leaves result at -5.
TEST_F(CardFXTest, OnlyLiveLinksAssignACard) {
    struct TCase {
        bool ByCard;
        int Key;
        bool Found;
        int Result;
    };
    const std::vector<TCase> cases = {{true, 1, true, 7},
                                      {true, 3, false, -5},
                                      {true, 9, false, -5},
                                      {false, 8, true, 2},
                                      {false, 9, false, -5}};
    for (const TCase& c : cases) {
        int result = -5;
        const bool found = c.ByCard ? TPersonnelCardXTabFX::PersonnelCardAssigned(c.Key, result)
                                    : TPersonnelCardXTabFX::PersonnelCardExists(c.Key, result);
        EXPECT_EQ(found, c.Found) << c.Key;
        EXPECT_EQ(result, c.Result) << c.Key;
    }
}

// Only card 1 as a login card yields a user. As ctBonus it has the wrong type, card 2's type is
// disabled, card 3's link is deleted and card 9 is missing. A miss empties user, and no sent
// statement may name Passwd.
TEST_F(CardFXTest, TheUserOfALoginCardNeedsALiveLinkAndAnEnabledType) {
    struct TCase {
        int Card;
        TCardType Type;
        std::string User;
    };
    const std::vector<TCase> cases = {
        {1, ctLogin, "anna"}, {1, ctBonus, ""}, {2, ctLogin, ""}, {3, ctLogin, ""}, {9, ctLogin, ""}};
    for (const TCase& c : cases) {
        TRecordingDriver& sent = RecordDefaultState();
        std::string user = "stale";
        EXPECT_EQ(TPersonnelCardXTabFX::GetUserInfoFromCard(c.Card, c.Type, user), !c.User.empty()) << c.Card;
        EXPECT_EQ(user, c.User) << c.Card;
        EXPECT_EQ(sent.CountContaining("Passwd"), 0);
    }
}

// For users 7 and 9 only user 7's live link is returned, carrying the user code and card text but
// no Passwd column. The primary-key overload throws EAbstractError.
TEST_F(CardFXTest, TheLinksOfListedUsersCarryTheirCards) {
    TExtQuery users(nullptr, Writer());
    users.SQL().SetText("SELECT UserIDNumber FROM Personel WHERE UserIDNumber IN (7, 9)");
    users.Open();
    TPersonnelCardXTabFX links(nullptr);
    links.OpenByPrimaryKey(&users);
    std::string rows;
    for (links.Client()->First(); !links.Client()->Eof(); links.Client()->Next())
        rows += links.Client()->FieldByName("UserIDCode").AsString() + ":" +
                links.Client()->FieldByName("CardString").AsString() + ";";
    EXPECT_EQ(rows, "anna:LOGIN-1;");
    EXPECT_EQ(links.Client()->FindField("Passwd"), nullptr);
    EXPECT_THROW(links.OpenByPrimaryKey(TCardXTabPrimaryKeys{}), EAbstractError);
}

// LOGIN-1 gives its live link's user as key1 and ctLogin. A deleted link or an unknown text gives
// false, -1 and ctUnknown, and key2 is -1 in every case.
TEST_F(CardFXTest, ACardSearchGivesTheLinkOwnerAndTheCardType) {
    struct TCase {
        std::string Text;
        bool Found;
        int Key1;
        TCardType Type;
    };
    for (const TCase& c : std::vector<TCase>{{"LOGIN-1", true, 1, ctLogin},
                                             {"LOGIN-3", false, -1, ctUnknown},
                                             {"NONE", false, -1, ctUnknown}}) {
        int key1 = 0;
        int key2 = 0;
        TCardType type = ctBonus;
        EXPECT_EQ(TBaseCardXTabFX::FindByCardString<TPersonnelCardXTabFX>(c.Text, key1, key2, type), c.Found);
        EXPECT_EQ(key1, c.Key1) << c.Text;
        EXPECT_EQ(key2, -1) << c.Text;
        EXPECT_EQ(type, c.Type) << c.Text;
    }
}

} // namespace
