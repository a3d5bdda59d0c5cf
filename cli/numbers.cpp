/*
 * Turns command-line text into bounded numbers. `ParseDigits` does the digit accumulation for
 * every public parser and stops as soon as the value passes its limit, so long input cannot
 * overflow. `ParseUnsigned` adds the 0x prefix and the range check, `ParseNumber` narrows the
 * result to a byte, `ParseSeconds` splits at a dot into whole seconds and up to three millisecond
 * digits, and `ParseDottedQuad` checks four decimal parts. A failing parser writes one message
 * naming `what` into `error` and returns nothing; on success `error` is left untouched.
 */
#include "cli/numbers.h"

#include <cctype>

namespace kx::cli {
namespace {

// Digits of the given base only; nothing when empty, not a digit, or above `limit`.
std::optional<unsigned> ParseDigits(std::string_view digits, unsigned base, unsigned limit) {
    // Empty digits are refused, so "" and a bare decimal point or dot-separated empty part never
    // count as zero.
    if (digits.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char ch : digits) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned d = 0;
        // Decimal digits are checked first in either base; in base 10 a letter falls through to
        // the refusal.
        if (std::isdigit(c))
            d = c - '0';
        else if (base == 16 && std::isxdigit(c))
            d = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        else
            return std::nullopt;
        value = value * base + d;
        // Checking after each digit keeps value at most limit*base+base-1, which fits in unsigned
        // while limit stays below 2^27. Stopping early means "300abc" with limit 255 returns 256
        // at the third digit and is reported out of range, not as a non-number.
        if (value > limit)
            return limit + 1; // out of range, but a number: reported as such
    }
    return value;
}

std::string RangeText(unsigned lo, unsigned hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

// "0.1", "10": milliseconds as seconds, without trailing zeros.
std::string SecondsText(unsigned ms) {
    // 1500 gives "1" and then "1.5"; 50 gives "0" and then "0.05".
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 == 0)
        return text;
    // Adding 1000 before converting keeps leading zeros: 50 becomes "1050", then "050".
    std::string decimals = std::to_string(ms % 1000 + 1000).substr(1);
    while (decimals.back() == '0')
        decimals.pop_back();
    return text + "." + decimals;
}

} // namespace

std::optional<unsigned> ParseUnsigned(std::string_view text, unsigned lo, unsigned hi,
                                      std::string_view what, std::string& error) {
    // The prefix counts only with at least one digit after it, so "0x" alone goes the decimal way
    // and fails on 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const auto value = hex ? ParseDigits(text.substr(2), 16, hi) : ParseDigits(text, 10, hi);
    if (!value) {
        error =
            std::string(what) + ": '" + std::string(text) + "' is not a number (decimal or 0x-hex)";
        return std::nullopt;
    }
    // An over-limit result from `ParseDigits` arrives as hi+1, so it is caught here together with
    // values below lo.
    if (*value < lo || *value > hi) {
        error =
            std::string(what) + ": " + std::string(text) + " is out of range " + RangeText(lo, hi);
        return std::nullopt;
    }
    return *value;
}

std::optional<std::uint8_t> ParseNumber(std::string_view text, unsigned lo, unsigned hi,
                                        std::string_view what, std::string& error) {
    const auto value = ParseUnsigned(text, lo, hi, what, error);
    if (!value)
        return std::nullopt;
    // The result is the low byte of the checked value, which is the value itself whenever hi is at
    // most 255.
    return static_cast<std::uint8_t>(*value);
}

std::optional<unsigned> ParseSeconds(std::string_view text, unsigned lo_ms, unsigned hi_ms,
                                     std::string_view what, std::string& error) {
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    // No dot leaves decimals empty. "1.2.3" keeps "2.3" as decimals, which fails on its dot in the
    // digit parse.
    std::string decimals(dot == std::string_view::npos ? "" : text.substr(dot + 1));
    // "2." and ".5" are refused here: a dot needs digits on both sides, and at most three decimals
    // are allowed.
    const bool shaped = !whole.empty() && decimals.size() <= 3 &&
                        (dot == std::string_view::npos || !decimals.empty());
    // Pads to milliseconds: "2.5" gives "500", so 2500 ms.
    decimals.resize(3, '0');
    // Capping the whole seconds at hi_ms/1000+1 bounds the product below, e.g. hi 60000 caps "99"
    // to 62, which then fails the range check as 62000+.
    const auto seconds = shaped ? ParseDigits(whole, 10, hi_ms / 1000 + 1) : std::nullopt;
    const auto ms = seconds ? ParseDigits(decimals, 10, 999) : std::nullopt;
    if (!ms) {
        error = std::string(what) + ": '" + std::string(text) +
                "' is not a number of seconds (at most three decimals)";
        return std::nullopt;
    }
    const unsigned value = *seconds * 1000 + *ms;
    if (value < lo_ms || value > hi_ms) {
        error = std::string(what) + ": " + std::string(text) + " is out of range " +
                SecondsText(lo_ms) + ".." + SecondsText(hi_ms);
        return std::nullopt;
    }
    return value;
}

// Always two upper-case digits: 10 gives "0x0A".
std::string HexByte(std::uint8_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[value >> 4] + kDigits[value & 0x0F];
}

std::optional<Quad> ParseDottedQuad(std::string_view text, std::string_view what,
                                    std::string& error) {
    Quad quad{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        // Only the last part takes all that remains, so "1.2.3.4.5" leaves "4.5" as the last part,
        // which fails. Too few dots make find return npos, which is refused.
        const std::size_t dot = i + 1 < quad.size() ? rest.find('.') : rest.size();
        const std::string_view part = rest.substr(0, dot);
        // At most three characters and no leading zero except "0" itself, so "010" is refused.
        const auto value = part.size() <= 3 && !(part.size() > 1 && part[0] == '0')
                               ? ParseDigits(part, 10, 255)
                               : std::nullopt;
        // "300" comes back from `ParseDigits` as 256 and is refused here.
        if (dot == std::string_view::npos || !value || *value > 255) {
            error = std::string(what) + ": '" + std::string(text) +
                    "' is not a dotted-quad IPv4 address";
            return std::nullopt;
        }
        quad[i] = static_cast<std::uint8_t>(*value);
        // Moves past the dot; after the last part, rest becomes empty.
        rest = dot < rest.size() ? rest.substr(dot + 1) : std::string_view{};
    }
    return quad;
}

} // namespace kx::cli
