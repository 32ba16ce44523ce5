#include "framework/util/SystemTL.h"

#include <gtest/gtest.h>

namespace {

TEST(ECorvaneException, MessageIsClassPointMethodColonText) {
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
