#include "base/SafeFile.h"

namespace zorozod {

FileStamp ReplaceFileSafely(const std::string& path, std::string_view bytes, WriteTargets targets) {
    return WriteTarget(path).replace(bytes, targets);
}

}  // namespace zorozod
