/*
 * Tests the shared handler list of TranslationTL. ChangeLanguage calls Reload on every registered
 * handler in the order added, and a shutdown of the unit sequence empties the list, so a later
 * startup begins with none. TRecordingHandler records its name in a vector the test owns.
 */
#include <gtest/gtest.h>

#include "framework/util/TranslationTL.h"
#include "framework/util/UnitController.h"
#include "support/TestUnits.h"

namespace {

class TRecordingHandler : public TRessourceArrayHandler {
public:
    TRecordingHandler(std::vector<std::string>& ACalls, std::string AName)
        : FCalls(ACalls), FName(std::move(AName)) {}
    void Reload() override { FCalls.push_back(FName); }

private:
    // This is a reference, so the vector must outlive the handler; in the test it stays in scope
    // until Shutdown.
    std::vector<std::string>& FCalls;
    std::string FName;
};

TEST(TranslationTL, ChangeLanguageReloadsEveryHandlerInRegistrationOrder) {
    TestUnits().Startup();
    std::vector<std::string> calls;
    // With no handlers registered, a language change calls nothing.
    TRessourceHandlerList::ChangeLanguage();
    EXPECT_TRUE(calls.empty());
    TRessourceHandlerList::Shared().Add(std::make_unique<TRecordingHandler>(calls, "Folio"));
    TRessourceHandlerList::Shared().Add(std::make_unique<TRecordingHandler>(calls, "Customer"));
    TRessourceHandlerList::ChangeLanguage();
    EXPECT_EQ(calls, (std::vector<std::string>{"Folio", "Customer"}));
    TestUnits().Shutdown();

    TestUnits().Startup();
    EXPECT_EQ(TRessourceHandlerList::Shared().Count(), 0) << "unload freed the handlers";
    TestUnits().Shutdown();
}

TEST(TranslationTL, TheRecordKindsAreNamed) {
    // Only the first and last names are pinned, guarding both ends of the table.
    EXPECT_STREQ(TranslatableRecordKindNames.front(), "Undefined");
    EXPECT_STREQ(TranslatableRecordKindNames.back(), "Product Group");
}

} // namespace
