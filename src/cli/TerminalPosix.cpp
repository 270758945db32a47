#include "cli/Terminal.h"

#include "base/CodePage.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

namespace zorozod::tool {

namespace {

// The character set the user's locale gives the terminal (LC_ALL, LC_CTYPE,
// LANG); the tool's own locale stays "C", so nothing else it does changes.
struct Charset {
    locale_t locale = nullptr;
    bool utf8 = false;

    Charset() {
        locale = ::newlocale(LC_CTYPE_MASK, "", nullptr);
        if (!locale) locale = ::newlocale(LC_CTYPE_MASK, "C", nullptr);
        const char* codeset = locale ? ::nl_langinfo_l(CODESET, locale) : "";
        utf8 = std::strcmp(codeset, "UTF-8") == 0;
    }
};

const Charset& TheCharset() {
    static const Charset charset;
    return charset;
}

}  // namespace

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool AppendInTerminalCharset(char32_t c, std::string& out) {
    const Charset& charset = TheCharset();
    if (charset.utf8) {
        AppendUtf8(c, out);
        return true;
    }
    if (!charset.locale) return false;
    const locale_t previous = ::uselocale(charset.locale);
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
    ::uselocale(previous);
    if (n == static_cast<std::size_t>(-1)) return false;
    out.append(bytes, n);
    return true;
}

}  // namespace zorozod::tool
