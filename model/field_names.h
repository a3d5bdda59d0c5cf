#pragma once
// Spellings a configuration field was once exposed under. Scripts written against them keep
// working: the JSON reader, the tool and the service's setting routes still take them, but
// nothing prints them. The settings file keeps its own keys and is not concerned.
#include <span>
#include <string_view>

namespace kx {

struct FieldAlias {
    std::string_view old_name;
    std::string_view name;
};

std::span<const FieldAlias> DeprecatedFieldNames();

// The current name for a deprecated spelling; any other name comes back unchanged.
std::string_view CurrentFieldName(std::string_view name);

} // namespace kx
