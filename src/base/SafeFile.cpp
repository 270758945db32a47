/*
 * Wraps bytes at hand or a producer in a WriteContent for the platform's replaceWith, asking for a
 * digest only when targets is RegularOnly.
 */
#include "base/SafeFile.h"

namespace zorozod {

void WriteContent::into(ByteSink& sink) const {
    if (produce) (*produce)(sink);
    else sink.write(bytes);
}

std::string_view WriteContent::whole(std::string& held) const {
    if (!produce) return bytes;
    // Appends every produced piece to `held`, so the returned view stays valid only while `held`
    // lives and is unchanged.
    struct Gather final : ByteSink {
        std::string& text;
        explicit Gather(std::string& into) : text(into) {}
        void write(std::string_view piece) override { text.append(piece); }
    } gather(held);
    (*produce)(gather);
    return held;
}

FileStamp WriteTarget::replace(std::string_view bytes, WriteTargets targets) {
    return replaceWith(WriteContent{bytes, nullptr, targets == WriteTargets::RegularOnly}, targets);
}

FileStamp WriteTarget::replace(const ByteProducer& produce, WriteTargets targets) {
    // Only the producer's address is kept, which is valid because `produce` outlives this call.
    return replaceWith(WriteContent{{}, &produce, targets == WriteTargets::RegularOnly}, targets);
}

FileStamp ReplaceFileSafely(const std::string& path, std::string_view bytes, WriteTargets targets) {
    return WriteTarget(path).replace(bytes, targets);
}

}  // namespace zorozod
