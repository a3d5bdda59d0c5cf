/*
 * Reads the service token from the first line of a file and compares guesses against it by looking
 * at every byte of the guess, whatever the bytes are.
 */
#include "service/token.h"

#include <fstream>

namespace kx::service {
namespace {

constexpr std::string_view kScheme = "Bearer ";
constexpr std::string_view kBlanks = " \t\r\n";

} // namespace

bool SameInConstantTime(std::string_view given, std::string_view secret) {
    // A length mismatch marks the result wrong at the start, but the loop still runs over every
    // byte of the guess.
    unsigned diff = given.size() == secret.size() ? 0u : 1u;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const auto a = static_cast<unsigned char>(given[i]);
        // Wrapping the index lets a guess longer than the secret be compared in full without
        // reading past the secret's end.
        const auto b = static_cast<unsigned char>(secret[i % secret.size()]);
        diff |= static_cast<unsigned>(a ^ b);
    }
    return diff == 0;
}

std::optional<std::string> LoadToken(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // getline stops at '\n'. A '\r' left at the end is removed below, because kBlanks includes it.
    if (!in || !std::getline(in, line)) {
        error = "--token-file " + path.string() + ": cannot be read or is empty";
        return std::nullopt;
    }
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        error = "--token-file " + path.string() + ": the first line holds no token";
        return std::nullopt;
    }
    // Trims blanks at both ends. For example, "  abc \r" becomes "abc".
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

bool AuthorizationMatches(std::string_view header, std::string_view token) {
    // An empty token is refused here, since SameInConstantTime needs a secret that is not empty.
    if (!header.starts_with(kScheme) || token.empty())
        return false;
    header.remove_prefix(kScheme.size());
    return SameInConstantTime(header, token);
}

} // namespace kx::service
