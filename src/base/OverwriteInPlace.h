// Writing new content over an open file's old content, for the platforms'
// writers: the old bytes are kept until the new ones are all in place.
#pragma once

#include "base/Error.h"

#include <functional>
#include <string>
#include <string_view>

namespace zorozod {

// What writing in place needs of an open file.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    // The whole content, from the start.
    virtual bool readAll(std::string& bytes) = 0;
    // Room on disk for `size` bytes from the start; may make the file longer.
    virtual bool reserve(std::size_t size) = 0;
    virtual bool writeFromStart(std::string_view bytes) = 0;
    virtual bool truncate(std::size_t size) = 0;
    virtual bool flush() = 0;
};

// Writes `bytes` over the content of `file`. The old content is read first
// (what cannot be kept is not overwritten) and handed to `keep`, which may
// keep it where a killed write can be undone from; the room for the new content
// is taken before a byte of the old is touched, so that a full disk or a size
// limit fails with the old file as it was; should the write itself fail, the
// old bytes are put back. Throws ZoroZodError "Cannot create file <path>"
// or "Stream write error".
inline void OverwriteInPlace(OpenFile& file, const std::string& path, std::string_view bytes,
                             const std::function<void(std::string_view old)>& keep = {}) {
    std::string old;
    if (!file.readAll(old)) throw ZoroZodError("Cannot create file " + path, SystemReason());
    if (keep) keep(old);
    if (bytes.size() > old.size() && !file.reserve(bytes.size())) {
        const std::string reason = SystemReason();
        file.truncate(old.size());
        file.flush();
        throw ZoroZodError("Stream write error", reason);
    }
    if (file.writeFromStart(bytes) && file.truncate(bytes.size()) && file.flush()) return;
    const std::string reason = SystemReason();
    file.writeFromStart(old);
    file.truncate(old.size());
    file.flush();
    throw ZoroZodError("Stream write error", reason);
}

}  // namespace zorozod
