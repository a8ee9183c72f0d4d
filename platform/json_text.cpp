#include "platform/json_text.h"

#include <algorithm>

namespace Platform {

int JsonNesting(std::string_view text, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                return deepest;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

std::string JsonTextProblem(std::string_view text, std::size_t maxBytes, int maxNesting)
{
    if (text.size() > maxBytes) {
        return "larger than " + std::to_string(maxBytes / 1024) + " KB";
    }
    // The parser takes a NUL for the end of the text, so junk after one
    // would pass unseen; JSON text never holds a raw NUL.
    if (text.find('\0') != std::string_view::npos) {
        return "contains a NUL byte";
    }
    if (JsonNesting(text, maxNesting) > maxNesting) {
        return "nested more than " + std::to_string(maxNesting) + " deep";
    }
    return {};
}

} // namespace Platform
