#include "capture/frame_hash_set.h"

#include <algorithm>
#include <utility>

namespace quorvane {
namespace {

// FNV-1a over the bytes and the length, then a finaliser that spreads the bits, since the table
// is indexed by the low bits.
std::uint64_t FrameHash(std::span<const std::uint8_t> frame) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const std::uint8_t byte : frame) {
    hash ^= byte;
    hash *= 0x100000001B3ULL;
  }
  hash ^= frame.size();
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ULL;
  hash ^= hash >> 33;
  return hash == 0 ? 1 : hash;
}

}  // namespace

bool FrameHashSet::Insert(std::span<const std::uint8_t> frame) {
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), 0);
    used_ = 0;
    for (const std::uint64_t hash : old) {
      if (hash != 0) InsertHash(hash);
    }
  }
  return InsertHash(FrameHash(frame));
}

bool FrameHashSet::InsertHash(std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == hash) return false;
    if (slots_[slot] == 0) {
      slots_[slot] = hash;
      ++used_;
      return true;
    }
  }
}

}  // namespace quorvane
