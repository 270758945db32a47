// Cutting text into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorozod {

// Takes the lines of a text one after another. Lines end at CR LF, at a lone
// CR and at a lone LF; the breaks are not part of the lines. A break at the
// very end adds no empty line, and a NUL byte ends the text. The views point
// into the text.
class LineReader {
public:
    explicit LineReader(std::string_view text);
    // The next line, or false when the text is used up.
    bool next(std::string_view& line) {
        if (start_ >= text_.size()) return false;
        line = LineAt(text_, start_);
        return true;
    }

    // The line that begins at `start` of a text that has no NUL byte there,
    // by the rules above; `start` moves to the next line's beginning.
    static std::string_view LineAt(std::string_view text, std::size_t& start) {
        const std::size_t n = text.size();
        const char* const data = text.data();
        std::size_t end = start;
        // One comparison a byte: only a byte up to CR can end the line.
        while (end < n && (static_cast<unsigned char>(data[end]) > '\r' || (data[end] != '\r' && data[end] != '\n')))
            ++end;
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (end < n && data[end] == '\r' && start < n && data[start] == '\n') ++start;
        return line;
    }

private:
    std::string_view text_;
    std::size_t start_ = 0;
};

// Whether the first bytes of a text hold its whole first line (ended by a
// line break or a NUL, by the rules of LineReader) and that line is not
// `line`: what a reader that wants `line` first needs to know of the rest.
bool FirstLineIsNot(std::string_view firstBytes, std::string_view line);

// All lines of a text, by the rules of LineReader.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace zorozod
