#pragma once
// The registry through which constant units whose texts are translatable reload them when the
// user interface's language changes: each such unit registers a TRessourceArrayHandler with the
// process-wide TRessourceHandlerList, and ChangeLanguage asks every handler to reload.

#include "platform/rtl/Classes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Reloads the translatable texts of one constant unit.
class TRessourceArrayHandler : public TObject {
public:
    std::string ClassName() const override { return "TRessourceArrayHandler"; }
    virtual void Reload() = 0;
};

// Owns its handlers; one process-wide list, created on first use and freed at unload.
class TRessourceHandlerList : public TObject {
public:
    std::string ClassName() const override { return "TRessourceHandlerList"; }

    // The process-wide list, created on first call.
    static TRessourceHandlerList& Shared();
    // Reloads every registered handler, first registered first; nothing before any registered.
    static void ChangeLanguage();

    void Add(std::unique_ptr<TRessourceArrayHandler> AHandler);
    int Count() const { return static_cast<int>(FHandlers.size()); }

private:
    std::vector<std::unique_ptr<TRessourceArrayHandler>> FHandlers;
};

// The kinds of translatable records.
inline constexpr std::array<const char*, 10> TranslatableRecordKindNames = {
    "Undefined",    "Wares",      "Products",  "Room subtypes", "Halls",
    "Table setups", "Hall types", "Countries", "Currencies",    "Product Group"};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo TranslationTLUnit();
