/*
 * Computes a 64-bit digest of bytes given in any split: 32-byte blocks feed four lanes, a shorter
 * tail waits in a buffer, and value folds the length, lanes and tail together.
 */
#include "base/FileStamp.h"

#include <algorithm>
#include <cstring>

namespace zorozod {

namespace {

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

}  // namespace

void Digest::step(const char* p) {
    // Eight bytes a lane, four lanes: the digest costs little beside reading the file.
    for (std::uint64_t& lane : lanes_) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        lane = (lane ^ word) * 0x100000001b3ULL;
        lane = (lane << 31) | (lane >> 33);
        p += 8;
    }
}

void Digest::add(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    size_ += left;
    // A partly filled buffer is topped up first, so blocks start at the same offsets however the
    // bytes are split; for example, adds of 20 then 20 bytes step once on the first 32 bytes and
    // keep 8 pending.
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(left, sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        left -= take;
        if (pendingSize_ < sizeof pending_) return;
        step(pending_);
        pendingSize_ = 0;
    }
    for (; left >= sizeof pending_; left -= sizeof pending_, p += sizeof pending_) step(p);
    std::memcpy(pending_, p, left);
    pendingSize_ = left;
}

std::uint64_t Digest::value() const {
    std::uint64_t h = size_;
    for (const std::uint64_t lane : lanes_) h = Mix(h ^ lane);
    // Pending tail bytes are folded in one at a time, so a tail's length and content still change
    // the result.
    for (std::size_t i = 0; i < pendingSize_; ++i) h = (h ^ static_cast<unsigned char>(pending_[i])) * 0x100000001b3ULL;
    return Mix(h);
}

std::uint64_t DigestOf(std::string_view bytes) {
    Digest digest;
    digest.add(bytes);
    return digest.value();
}

}  // namespace zorozod
