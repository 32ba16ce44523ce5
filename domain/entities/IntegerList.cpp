#include "domain/entities/IntegerList.h"

#include "platform/rtl/SysUtils.h"

std::string IntegerCSV(const std::string& ACSV) {
    if (ACSV.empty())
        return {};
    std::string result;
    for (size_t start = 0;;) {
        const size_t comma = ACSV.find(',', start);
        // Up to the end when there is no further comma.
        result += std::to_string(StrToInt(Trim(ACSV.substr(start, comma - start))));
        if (comma == std::string::npos)
            return result;
        result += ",";
        start = comma + 1;
    }
}
