// How the platform writes a path: the separators it takes between folders,
// and the one it writes.
#pragma once

#include <string_view>

namespace zorozod {

#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "\\/";
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr std::string_view kPathSeparators = "/";
inline constexpr char kPathSeparator = '/';
#endif

}  // namespace zorozod
