/*
 * Keeps the three deprecated position spellings beside their current names; CurrentFieldName
 * searches the same table that DeprecatedFieldNames exposes, so the two always agree.
 */
#include "model/field_names.h"

#include <array>

namespace kx {
namespace {

constexpr std::array kAliases = {
    FieldAlias{"umd_postion", "umd_position"},
    FieldAlias{"audio_postion", "audio_position"},
    FieldAlias{"input_postion", "input_position"},
};

} // namespace

std::span<const FieldAlias> DeprecatedFieldNames() {
    return kAliases;
}

std::string_view CurrentFieldName(std::string_view name) {
    for (const FieldAlias& a : kAliases)
        if (a.old_name == name)
            return a.name;
    return name;
}

} // namespace kx
