#pragma once
// The vocabulary of the folio windows: folio type names, the folio messages and the columns of the
// folio grid. Messages and captions follow a change of language (TFolioRAH).

#include "domain/entities/FolioTL.h"
#include "framework/util/SystemTL.h"
#include "framework/util/TranslationTL.h"

#include <array>
#include <string>

inline constexpr std::array<const char*, 7> FolioTypeNames = {"None", "Sales", "Invoice", "Room",
                                                              "Hall", "Table", "Main"};

inline constexpr int FolioMessageCount = 73;
extern std::array<std::string, FolioMessageCount> FolioMessages;
inline constexpr int FolioColumnCount = 26;
extern std::array<TColumnProperty, FolioColumnCount> FolioColumns;

// Reloads the folio messages and the captions of the folio columns.
class TFolioRAH : public TRessourceArrayHandler {
public:
    std::string ClassName() const override { return "TFolioRAH"; }
    void Reload() override;
};

struct TFolioKLUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo FolioKLUnit();
