#include "capture/recent_frame_set.h"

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

bool RecentFrameSet::Insert(std::chrono::sys_seconds time, std::span<const std::uint8_t> frame) {
  while (!queue_.empty()) {
    const Seen& oldest = queue_.front();
    if (queue_.size() < kMaxRecentFrames && time - oldest.time <= kWindow) break;
    Forget(oldest);
    queue_.pop_front();
  }
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const std::uint64_t hash = FrameHash(frame);
  Seen& slot = slots_[SlotOf(hash)];
  const bool isNew = slot.hash == 0;
  if (isNew) ++used_;
  slot = {hash, time};
  queue_.push_back({hash, time});
  return isNew;
}

// The slot holding `hash`, or the free slot where it goes.
std::size_t RecentFrameSet::SlotOf(std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot].hash != 0 && slots_[slot].hash != hash) slot = (slot + 1) & mask;
  return slot;
}

// A queue entry whose frame was seen again since keeps the frame; otherwise its slot is freed
// and the entries after it in their probe chain move up to keep every chain unbroken.
void RecentFrameSet::Forget(const Seen& oldest) {
  std::size_t slot = SlotOf(oldest.hash);
  if (slots_[slot].hash != oldest.hash || slots_[slot].time != oldest.time) return;
  const std::size_t mask = slots_.size() - 1;
  slots_[slot] = {};
  --used_;
  for (std::size_t next = (slot + 1) & mask; slots_[next].hash != 0; next = (next + 1) & mask) {
    const std::size_t home = slots_[next].hash & mask;
    // Moves up unless its home lies cyclically in (slot, next].
    const bool stays = slot <= next ? (slot < home && home <= next) : (slot < home || home <= next);
    if (stays) continue;
    slots_[slot] = slots_[next];
    slots_[next] = {};
    slot = next;
  }
}

void RecentFrameSet::Grow() {
  std::vector<Seen> old =
      std::exchange(slots_, std::vector<Seen>(std::max<std::size_t>(64, 2 * slots_.size())));
  for (const Seen& seen : old) {
    if (seen.hash != 0) slots_[SlotOf(seen.hash)] = seen;
  }
}

}  // namespace quorvane
