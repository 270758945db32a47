#include "file/LocaleDates.h"

namespace zorozod {

namespace {

// The letters that a pattern reads as fields; other text stands for itself.
bool IsPatternLetter(char c) {
    return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 'z' || c == 'A' ||
           c == 'a' || c == 'P' || c == 'p' || c == 't' || c == '\'';
}

// Appends text that is to stand for itself, quoted where it holds a letter
// a pattern would read.
void AppendText(std::string_view text, std::string& out) {
    bool quoted = false;
    for (const char c : text) {
        if (c == '\'') {
            out += "''";  // a doubled quote stands for one, within quotes or not
            continue;
        }
        if (IsPatternLetter(c) != quoted) {
            out += '\'';
            quoted = !quoted;
        }
        out += c;
    }
    if (quoted) out += '\'';
}

}  // namespace

std::string PatternOfTimeFormat(std::string_view format) {
    std::string out, text;
    auto field = [&](std::string_view pattern) {
        AppendText(text, out);
        text.clear();
        out += pattern;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            text += format[i];
            continue;
        }
        char c = format[++i];
        // Flags, widths and the E and O modifiers change nothing a save time shows.
        while ((c == '_' || c == '-' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O' ||
                (c >= '1' && c <= '9')) &&
               i + 1 < format.size())
            c = format[++i];
        switch (c) {
            case 'd': field("dd"); break;
            case 'e': field("d"); break;
            case 'a': field("ddd"); break;
            case 'A': field("dddd"); break;
            case 'm': field("MM"); break;
            case 'b':
            case 'h': field("MMM"); break;
            case 'B': field("MMMM"); break;
            case 'y': field("yy"); break;
            case 'Y':
            case 'G': field("yyyy"); break;
            case 'C': field("yy"); break;
            case 'H': field("HH"); break;
            case 'k': field("H"); break;
            case 'I': field("hh"); break;
            case 'l': field("h"); break;
            case 'M': field("mm"); break;
            case 'S': field("ss"); break;
            case 'p': field("AP"); break;
            case 'P': field("ap"); break;
            case 'D': field("MM/dd/yy"); break;
            case 'F': field("yyyy-MM-dd"); break;
            case 'T': field("HH:mm:ss"); break;
            case 'R': field("HH:mm"); break;
            case 'r': field("hh:mm:ss AP"); break;
            case 'n':
            case 't': text += ' '; break;
            case '%': text += '%'; break;
            default: break;  // a time zone, a week or day number: not in a save time
        }
    }
    AppendText(text, out);
    return out;
}

std::string PatternOfWindowsFormat(std::string_view format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\'') {
            // Quoted text goes over as it is, quotes and all.
            const std::size_t end = format.find('\'', i + 1);
            const std::size_t stop = end == std::string_view::npos ? format.size() : end + 1;
            out.append(format.substr(i, stop - i));
            i = stop - 1;
        } else if (c == 't') {
            // Windows' day half: tt "AM"/"PM", t "A"/"P".
            const bool two = i + 1 < format.size() && format[i + 1] == 't';
            out += two ? "AP" : "A";
            if (two) ++i;
        } else if (c == 'g') {
            while (i + 1 < format.size() && format[i + 1] == 'g') ++i;  // an era: not in a save time
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace zorozod
