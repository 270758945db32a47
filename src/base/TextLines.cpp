/*
 * Checks a text's first line against an expected one, and cuts a whole text into its lines by
 * LineReader's rules.
 */
#include "base/TextLines.h"

namespace zorozod {

bool FirstLineIsNot(std::string_view firstBytes, std::string_view line) {
    // The view has length 3 so that NUL is searched too; with no break in the bytes the line may
    // go on, so the answer is false.
    const std::size_t end = firstBytes.find_first_of(std::string_view("\r\n\0", 3));
    return end != std::string_view::npos && firstBytes.substr(0, end) != line;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) lines.push_back(line);
    return lines;
}

}  // namespace zorozod
