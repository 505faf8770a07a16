#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <string_view>

namespace quorvane {

// The temporary files a run has open, kept where a signal handler can reach them: fixed-size
// slots and lock-free flags, so that UnlinkAll may run inside a handler (it only calls unlink).
class TemporaryFileRegistry {
 public:
  static constexpr int kSlots = 16;
  static constexpr int kNoSlot = -1;

  // Returns the slot that holds `path`, or kNoSlot when every slot is taken or the path is too
  // long; such a file is still written, it is only not removed by UnlinkAll.
  int Track(std::string_view path);
  void Untrack(int slot);
  // Async-signal-safe. Returns how many files were removed.
  int UnlinkAll();
  int TrackedCount() const;

 private:
  struct Slot {
    std::atomic<bool> used{false};
    char path[PATH_MAX]{};
  };
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::array<Slot, kSlots> slots_;
};

}  // namespace quorvane
