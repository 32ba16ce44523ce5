/*
 * Names field types by expanding the same type list the enumeration uses, so names and ordinals
 * stay in step.
 */
#include "platform/db/FieldTypes.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array kFieldTypeNames = {
#define CORVANE_FIELD_TYPE_NAME(Name) #Name,
    CORVANE_FIELD_TYPES(CORVANE_FIELD_TYPE_NAME)
#undef CORVANE_FIELD_TYPE_NAME
};

} // namespace

const char* FieldTypeName(TFieldType AType) {
    const auto index = static_cast<std::size_t>(AType);
    return index < kFieldTypeNames.size() ? kFieldTypeNames[index] : "Unknown";
}
