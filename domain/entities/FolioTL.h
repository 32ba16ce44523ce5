#pragma once
// The kinds of folio.

#include "platform/rtl/EnumSet.h"

enum TFolioType { ftNotDefined, ftSales, ftInvoice, ftRoom, ftHall, ftTable, ftMain };
using TFolioTypeSet = TEnumSet<TFolioType, 7>;
