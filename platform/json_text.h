#pragma once
// Checks on JSON text from outside, made before it reaches the parser: the
// parser's values are printed and compared by recursion, so stored text
// must have its depth bounded first.

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// Deepest nesting of objects and arrays outside strings. Stops counting past
// limit, so a huge text costs one pass and no memory.
int JsonNesting(std::string_view text, int limit);

// Why stored text may not reach the parser (larger than maxBytes, holding a
// NUL byte, nested deeper than maxNesting); empty when it may.
std::string JsonTextProblem(std::string_view text, std::size_t maxBytes, int maxNesting);

} // namespace Platform
