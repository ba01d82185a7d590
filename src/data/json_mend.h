#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A second look at JSON text the fast parser refused. Damage that loses nothing worth
// keeping is mended: numbers that do not fit a double or a 64-bit integer, and the
// non-JSON words NaN and Infinity, become null; a lone UTF-16 surrogate escape becomes
// U+FFFD; malformed UTF-8 is replaced. Anything else (a truncated end, a stray character,
// nesting deeper than the parser takes) is reported with the place where it starts.
namespace JsonMend {

// The parser's own nesting limit, so that what passes here also passes there.
inline constexpr std::size_t MaxDepth = 1024;

struct Result {
    bool ok = false;            // the text (or mended) is well-formed JSON
    std::string mended;         // the mended text; empty when nothing needed mending
    std::size_t errorAt = 0;    // byte offset of the first fault, when not ok
    int line = 0, column = 0;   // the same place, 1-based; the column counts characters
};

Result mend(std::string_view text);

// Drops a leading UTF-8 byte-order mark.
std::string_view withoutBom(std::string_view text);

} // namespace JsonMend
