// Free-form date and time entry: completion and reading must answer every text with a value
// or the failure result, and a completed text must read back.
#include <cstdlib>

#include "FuzzInput.h"
#include "framework/util/StringCL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzText(data, size);
    const TDateTime reference = EncodeDate(2014, 3, 15);

    const std::string date = TString::QualifyDate(reference, text, "");
    TDateTime value = 0;
    if (!date.empty() && !TryStrToDate(date, value))
        std::abort();

    const std::string time = TString::QualifyTime(text);
    if (!time.empty() && (Length(time) != 5 || TString::ToTime(time) < 0))
        std::abort();
    const TDateTime t = TString::ToTime(text);
    if (t != -1 && (t < 0 || t >= 1))
        std::abort();

    TString::QualifyDate(reference, text, "yyyymmdd");
    TString::QualifyYear(text);
    TString::QualifyDateTime(text);
    TString::ToDateTime(text);
    return 0;
}
