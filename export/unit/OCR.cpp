#include "export/unit/OCR.h"

namespace Ledrix {

// Layouts 2 to 17 have no names here yet; their places stay empty.
const std::array<std::string_view, 19> OcrLayoutNames = {"<None>",
                                                         "1. Customer- & BillNumber. Length 21",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "18. Debtor & BillNumber 7/8 Length 15/16"};

} // namespace Ledrix
