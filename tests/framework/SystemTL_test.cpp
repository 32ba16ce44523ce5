/*
 * Checks ECorvaneException, whose message reads "Class.Method: text". CreateFmt formats class,
 * method and text as one format with the arguments. Catching and rethrowing stacks each place in
 * front, and ClassName follows the thrown type. The last test pins enumeration ordinals and basic
 * set operations.
 */
#include "framework/util/SystemTL.h"

#include <gtest/gtest.h>

namespace {

TEST(ECorvaneException, MessageIsClassPointMethodColonText) {
    // The constructor uses the text as given: "%d" stays literal, and all-empty parts still give
    // ".: ".
    const struct {
        const char* Class;
        const char* Method;
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"TPool", "Create", "TPool implementation is singleton. Only one instance permited.",
         "TPool.Create: TPool implementation is singleton. Only one instance permited."},
        {"TX", "Run", "100%d done %s", "TX.Run: 100%d done %s"},
        {"", "", "", ".: "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ECorvaneException(c.Class, c.Method, c.Text).Message(), c.Expected);
}

TEST(ECorvaneException, CreateFmtFormatsTheWholeText) {
    // CreateFmt applies the arguments to the whole text: "100%d" with 7 becomes "1007".
    EXPECT_EQ(ECorvaneException::CreateFmt("TX", "Run", "100%d done %s", {7, "now"}).Message(),
              "TX.Run: 1007 done now");
    // Without placeholders and arguments it reads as Create.
    EXPECT_EQ(ECorvaneException::CreateFmt("TPool", "Create", "plain", {}).Message(),
              ECorvaneException("TPool", "Create", "plain").Message());
    // The names are part of the format.
    EXPECT_EQ(ECorvaneException::CreateFmt("T%s", "Run", "x", {"Y"}).Message(), "TY.Run: x");
    // Too few arguments for the placeholders make CreateFmt itself raise EConvertError instead of
    // returning an exception.
    EXPECT_THROW(ECorvaneException::CreateFmt("TX", "Run", "%d", {}), EConvertError);
    // The derived class keeps the form.
    EXPECT_EQ(EBrokenConnectionException("TS", "Commit", "%d", std::vector<Variant>{3}).Message(),
              "TS.Commit: 3");
}

// Each layer builds its message from the caught one, so the innermost place ends up last. The
// rethrown object has the outer type, which ClassName reports.
TEST(ECorvaneException, ReRaisingLayersPutTheirPlaceInFront) {
    try {
        try {
            throw EBrokenConnectionException("TPSQLConnection", "Commit", "Connection is dead");
        } catch (const Exception& e) {
            throw ECorvaneException("TXState", "Drop", e.Message());
        }
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message(), "TXState.Drop: TPSQLConnection.Commit: Connection is dead");
        EXPECT_EQ(e.ClassName(), "ECorvaneException");
    }
    EXPECT_EQ(EBrokenConnectionException("A", "B", "C").ClassName(), "EBrokenConnectionException");
}

TEST(SystemTL, OrdinalsFollowDeclarationOrder) {
    // The ordinals are pinned because SystemKL tables are indexed by these values; inserting an
    // enumerator in the middle shifts them.
    EXPECT_EQ(static_cast<int>(ppNightAuditStub), 16);
    EXPECT_EQ(static_cast<int>(idtCashBoxXReportPrint), 36);
    EXPECT_EQ(static_cast<int>(dotNotSalable), 15);
    EXPECT_EQ(static_cast<int>(cotMPMS), 7);
    TIdentityTypeSet set = {idtBill, idtInvoice};
    EXPECT_TRUE(set.Contains(idtInvoice));
    EXPECT_FALSE(set.Contains(idtFolio));
    EXPECT_EQ((set - TIdentityTypeSet{idtBill}).Size(), 1u);
}

} // namespace
