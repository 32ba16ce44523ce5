/*
 * Makes a vtString record, cutting text longer than 255 bytes.
 */
#include "platform/rtl/VarRec.h"

TVarRec TVarRec::ShortString(std::string value) {
    if (value.size() > 255)
        value.resize(255);
    return TVarRec(vtString, std::move(value));
}
