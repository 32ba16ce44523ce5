/*
 * Keeps the process-wide handler list behind a function-local pointer that Shared fills on first
 * use. ChangeLanguage only reads that pointer, so a language change before any registration
 * creates nothing.
 */
#include "framework/util/TranslationTL.h"

#include "framework/util/UnitController.h"

namespace {

std::unique_ptr<TRessourceHandlerList>& RessourceHandlerListInstance() {
    static std::unique_ptr<TRessourceHandlerList> instance;
    return instance;
}

void Initialization() {
    // Start-up drops any list left over from before.
    RessourceHandlerListInstance().reset();
}

// The reference is cleared before the list and its handlers go.
void Finalization() {
    // Moving the list out first leaves the shared pointer null while the list and its handlers are
    // destroyed, so ChangeLanguage called meanwhile finds no list.
    const std::unique_ptr<TRessourceHandlerList> list = std::move(RessourceHandlerListInstance());
}

} // namespace

TRessourceHandlerList& TRessourceHandlerList::Shared() {
    std::unique_ptr<TRessourceHandlerList>& instance = RessourceHandlerListInstance();
    if (!instance)
        instance = std::make_unique<TRessourceHandlerList>();
    return *instance;
}

void TRessourceHandlerList::ChangeLanguage() {
    if (TRessourceHandlerList* list = RessourceHandlerListInstance().get()) {
        for (const std::unique_ptr<TRessourceArrayHandler>& handler : list->FHandlers)
            handler->Reload();
    }
}

void TRessourceHandlerList::Add(std::unique_ptr<TRessourceArrayHandler> AHandler) {
    FHandlers.push_back(std::move(AHandler));
}

TUnitInfo TranslationTLUnit() {
    return {"TranslationTL", Initialization, Finalization};
}
